/*
 * Checks how the running program finds its own executable on disk, with variants of /proc/self/exe
 * written to a temporary directory. Recognition is tried on an exact copy and on copies whose ELF
 * headers were altered or cut, then the search is run over a colon-separated directory list and
 * through /proc. Each test builds its files first, because the results depend on which of them
 * exist and in what order the list names them.
 */
#include "platform/own_file.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_directory.h"
#include "support/working_directory.h"

namespace {

static_assert(sizeof(void*) == 8, "the cases below read a 64-bit ELF header");

// A file that cannot be opened gives an empty string, which the size assertion in the first test
// catches.
std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeProgram(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, so the file is flushed and closed before chmod and before anyone
  // examines it.
  std::ofstream(path, std::ios::binary) << bytes;
  chmod(path.c_str(), 0755);
}

TEST(OwnFile, OnlyAFileWithTheLoadedProgramHeadersIsTheOwnFile) {
  TempDirectory temp;
  std::string own = bytesOf("/proc/self/exe");
  Elf64_Ehdr header;
  ASSERT_GE(own.size(), sizeof header);
  std::memcpy(&header, own.data(), sizeof header);
  std::string changed = own;
  changed[header.e_phoff + 4] ^= 1;  // the flags of the first program header
  std::string fewer = own;
  // One bit of the count flips, so the number of headers is off by one: 13 becomes 12, and 12
  // becomes 13.
  fewer[offsetof(Elf64_Ehdr, e_phnum)] ^= 1;
  const struct {
    const char* name;
    std::string bytes;
    bool own;
  } cases[] = {
      {"copy", own, true},
      {"changed", changed, false},
      {"fewer", fewer, false},
      {"cut", own.substr(0, header.e_phoff + 8), false},
      {"script", "#!/bin/sh\n", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    writeProgram(temp.file(c.name), c.bytes);
    EXPECT_EQ(isOwnFile(temp.file(c.name).c_str()), c.own) << c.name;
  }
  EXPECT_TRUE(isOwnFile("/proc/self/exe"));
  EXPECT_FALSE(isOwnFile("/bin/sh"));
  EXPECT_FALSE(isOwnFile(temp.file("missing").c_str()));
}

TEST(OwnFile, PathSearchTakesTheFirstDirectoryThatHoldsTheOwnFile) {
  TempDirectory temp;
  std::string own = bytesOf("/proc/self/exe");
  for (const char* dir : {"other", "first", "second"})
    std::filesystem::create_directory(temp.file(dir));
  writeProgram(temp.file("other/doc"), bytesOf("/bin/sh"));  // another program of the name
  writeProgram(temp.file("first/doc"), own);
  writeProgram(temp.file("second/doc"), own);
  // This copy lies outside the listed directories and serves the empty-entry case at the end.
  writeProgram(temp.file("doc"), own);
  std::string list = temp.file("other") + ":" + temp.file("missing") + ":" + temp.file("first") +
                     ":" + temp.file("second");
  char found[4096];
  ASSERT_TRUE(findOnPath("doc", list.c_str(), found, sizeof found));
  EXPECT_EQ(found, temp.file("first/doc"));
  EXPECT_FALSE(findOnPath("doc", temp.file("other").c_str(), found, sizeof found));
  EXPECT_FALSE(findOnPath("doc", nullptr, found, sizeof found));
  // Eight bytes cannot hold the absolute path of the match, so the search has to fail instead of
  // returning a cut path.
  char tooShort[8];
  EXPECT_FALSE(findOnPath("doc", list.c_str(), tooShort, sizeof tooShort));

  // An empty directory in the list is the current one.
  WorkingDirectory inTemp(temp.path());
  ASSERT_TRUE(inTemp.entered());
  ASSERT_TRUE(findOnPath("doc", (temp.file("other") + "::").c_str(), found, sizeof found));
  EXPECT_STREQ(found, "doc");
}

TEST(OwnFile, FoundThroughProcWhereItIsMounted) {
  char found[64];
  ASSERT_TRUE(findOwnFile("no-such-program", found, sizeof found));
  EXPECT_STREQ(found, "/proc/self/exe");
}

}  // namespace
