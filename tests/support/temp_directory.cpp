/*
 * Gives a test its own directory on disk and moves whole files in and out as raw bytes. Failures
 * to create or write are reported to the running test without stopping it.
 */
#include "support/temp_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

TempDirectory::TempDirectory() {
  // mkdtemp fills in the X's in place, so the name has to be a writable array.
  char name[] = "/tmp/selfdoc-test-XXXXXX";
  if (mkdtemp(name) == nullptr) ADD_FAILURE() << "cannot make a temporary directory";
  path_ = name;
}

TempDirectory::~TempDirectory() {
  // The error_code overloads do not throw filesystem errors, which must not escape a destructor.
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDirectory::write(const std::string& name, std::string_view bytes) const {
  std::string path = file(name);
  writeFileBytes(path, bytes);
  return path;
}

std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error still shows in the check below.
  out.close();
  if (!out) ADD_FAILURE() << "cannot write " << path;
}
