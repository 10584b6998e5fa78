/*
 * Writes files through writeOutput into a temporary directory and checks what then stands on disk.
 * The fixture's write puts one piece of bytes into a named file, writeError turns a failed write
 * into its message, and entries counts what lies in the directory, so that a file left over from a
 * write shows as one too many.
 */
#include "files/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_directory.h"

namespace {

class OutputFileTest : public testing::Test {
 protected:
  void write(const std::string& name, std::string_view bytes, mode_t mode = 0644) {
    std::string_view pieces[] = {bytes};
    writeOutput(dir + "/" + name, pieces, mode);
  }
  // The message of the ToolError that writing bytes to path throws, empty for none.
  std::string writeError(const std::string& path) {
    std::string_view pieces[] = {"new"};
    try {
      writeOutput(path, pieces, 0644);
    } catch (const ToolError& error) {
      return formatDiagnostic(error.diagnostic());
    }
    return {};
  }
  long entries() const { return std::distance(std::filesystem::directory_iterator(dir), {}); }

  // Declared before dir, which is initialised from it: members are set up in the order they are
  // declared.
  TempDirectory temp;
  const std::string dir = temp.path();
};

TEST_F(OutputFileTest, ManyPiecesArriveInOrderWithTheMode) {
  std::vector<std::string> texts;
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    // Every seventh piece is empty; i = 8 gives eight times the letter i.
    texts.push_back(std::string(static_cast<size_t>(i % 7 == 0 ? 0 : i % 300),
                                static_cast<char>('a' + i % 26)));
    expected += texts.back();
  }
  // These views point into texts, which must not change from here on.
  std::vector<std::string_view> pieces(texts.begin(), texts.end());
  std::string path = dir + "/out";
  writeOutput(path, pieces, 0751);
  EXPECT_EQ(readWholeFile(path), expected);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0751u);
  EXPECT_EQ(entries(), 1);
}

TEST_F(OutputFileTest, ALinkKeepsItsPlaceAndItsTargetIsReplaced) {
  std::filesystem::create_directory(dir + "/real");
  write("real/target", "old");
  // The target is relative to the link's own directory, so it leads to dir/real/target.
  std::filesystem::create_symlink("real/target", dir + "/link");
  write("link", "new");
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link"));
  EXPECT_EQ(readWholeFile(dir + "/real/target"), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/real"), {}), 1);
}

TEST_F(OutputFileTest, ErrorsNameThePathAsGivenAndLeaveNothingBehind) {
  std::filesystem::create_directory(dir + "/out");
  write("file", "old");
  std::filesystem::create_symlink("nowhere", dir + "/dangling");
  struct Case {
    std::string path, message;
  } cases[] = {
      {dir + "/out", "is a directory"},
      {dir + "/out/", "is a directory"},
      {dir + "/file/", "Not a directory"},
      {dir + "/missing/x", "No such file or directory"},
      {dir + "/dangling", "a symbolic link to a file that does not exist"},
  };
  for (const Case& c : cases) EXPECT_EQ(writeError(c.path), c.path + ": error: " + c.message);
  EXPECT_EQ(readWholeFile(dir + "/file"), "old");
  // The three are out, file and dangling, all made above.
  EXPECT_EQ(entries(), 3);
  EXPECT_THROW(readWholeFile(dir + "/none"), ToolError);
}

TEST_F(OutputFileTest, SameFileWhateverTheSpelling) {
  write("a", "a");
  write("b", "b");
  ASSERT_EQ(link((dir + "/a").c_str(), (dir + "/hard").c_str()), 0);
  std::filesystem::create_symlink("a", dir + "/soft");
  // A hard link has another path and no target to follow, so neither comparing nor resolving paths
  // would tell that it is the same file.
  for (const char* same : {"/a", "/./a", "/hard", "/soft"})
    EXPECT_TRUE(sameFile(dir + "/a", dir + same)) << same;
  for (const char* other : {"/b", "/missing"})
    EXPECT_FALSE(sameFile(dir + "/a", dir + other)) << other;
}

}  // namespace
