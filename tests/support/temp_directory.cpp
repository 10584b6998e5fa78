#include "support/temp_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

TempDirectory::TempDirectory() {
  char name[] = "/tmp/selfdoc-test-XXXXXX";
  if (mkdtemp(name) == nullptr) ADD_FAILURE() << "cannot make a temporary directory";
  path_ = name;
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}
