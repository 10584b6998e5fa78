/*
 * Checks the file layer under the compiler: writing an output in pieces, reading files whole,
 * telling whether two paths are one file, and recognising viewer programs and their machines. The
 * fixture gives each test its own directory, and the tests count its entries to see that no helper
 * file stays behind. The viewer tests read programs from the build directory, so those must be
 * built first.
 */
#include "compiler/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "doc/format.h"
#include "support/temp_directory.h"

namespace {

class FilesTest : public testing::Test {
 protected:
  void write(const std::string& name, std::string_view bytes, mode_t mode = 0644) {
    std::string_view pieces[] = {bytes};
    writeOutput(dir + "/" + name, pieces, mode);
  }
  // The message of the ToolError that writing bytes to path throws, empty for none.
  std::string writeError(const std::string& path) {
    // The bytes are never expected to arrive; a successful write returns an empty string, which
    // matches none of the expected messages.
    std::string_view pieces[] = {"new"};
    try {
      writeOutput(path, pieces, 0644);
    } catch (const ToolError& error) {
      return formatDiagnostic(error.diagnostic());
    }
    return {};
  }
  // Counts direct children only: a file inside a subdirectory does not change the number.
  long entries() const { return std::distance(std::filesystem::directory_iterator(dir), {}); }

  // Must stay declared before dir, since members are initialised in order and dir takes its path
  // from here.
  TempDirectory temp;
  const std::string dir = temp.path();
};

TEST_F(FilesTest, ManyPiecesArriveInOrderWithTheMode) {
  std::vector<std::string> texts;
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    // Every seventh piece is empty and the others have up to 299 bytes, so empty pieces fall
    // between filled ones.
    texts.push_back(std::string(static_cast<size_t>(i % 7 == 0 ? 0 : i % 300),
                                static_cast<char>('a' + i % 26)));
    expected += texts.back();
  }
  // The views point into the strings, so they are made once texts has stopped growing; growth
  // could move short strings and leave the views dangling.
  std::vector<std::string_view> pieces(texts.begin(), texts.end());
  std::string path = dir + "/out";
  writeOutput(path, pieces, 0751);
  EXPECT_EQ(readWholeFile(path), expected);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0751u);
  EXPECT_EQ(entries(), 1);
}

TEST_F(FilesTest, ALinkKeepsItsPlaceAndItsTargetIsReplaced) {
  std::filesystem::create_directory(dir + "/real");
  write("real/target", "old");
  std::filesystem::create_symlink("real/target", dir + "/link");
  write("link", "new");
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link"));
  EXPECT_EQ(readWholeFile(dir + "/real/target"), "new");
  // One entry in real/ shows that the replacement left no second file beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/real"), {}), 1);
}

TEST_F(FilesTest, ErrorsNameThePathAsGivenAndLeaveNothingBehind) {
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
  for (const Case& c : cases) EXPECT_EQ(writeError(c.path), c.path + ": " + c.message);
  EXPECT_EQ(readWholeFile(dir + "/file"), "old");
  // The three are out, file and dangling: no failed write added anything.
  EXPECT_EQ(entries(), 3);
  EXPECT_THROW(readWholeFile(dir + "/none"), ToolError);
}

TEST_F(FilesTest, SameFileWhateverTheSpelling) {
  write("a", "a");
  write("b", "b");
  // A hard link has another name but the same file behind it, so comparing resolved paths would
  // not be enough.
  ASSERT_EQ(link((dir + "/a").c_str(), (dir + "/hard").c_str()), 0);
  std::filesystem::create_symlink("a", dir + "/soft");
  for (const char* same : {"/a", "/./a", "/hard", "/soft"})
    EXPECT_TRUE(sameFile(dir + "/a", dir + same)) << same;
  for (const char* other : {"/b", "/missing"})
    EXPECT_FALSE(sameFile(dir + "/a", dir + other)) << other;
}

TEST_F(FilesTest, OnlyAViewerIsAStubAndItsDocumentIsLeftOut) {
  std::string stub = readWholeFile(SELFDOC_BINARY_DIR "/selfdoc-stub");
  // Bytes appended to the stub must not be part of the image that is read back.
  write("built", stub + "attached document bytes", 0755);
  EXPECT_EQ(readViewerImage(dir + "/built"), stub);

  // The marker's bytes must be there, in its section: the tool holds them elsewhere.
  std::string marker(kViewerMarker.text, sizeof kViewerMarker.text);
  size_t at = stub.find(marker);
  ASSERT_NE(at, std::string::npos);
  // One changed byte spoils the marker while the file keeps its size and the rest of its contents.
  stub[at] = 'S';
  write("changed", stub, 0755);
  write("text", "not an executable");
  // The last two are real executables, so being a program is not enough to count as a viewer.
  for (const std::string& other : {dir + "/changed", dir + "/text", std::string("/proc/self/exe"),
                                   std::string(SELFDOC_BINARY_DIR "/selfdoc")})
    EXPECT_FALSE(readViewerImage(other)) << other;
}

TEST_F(FilesTest, TargetsGoByTheMachineNamesAndTheirElfNumbers) {
  for (const char* name : {"x86_64", "aarch64"}) {
    const ViewerTarget* target = findTarget(name);
    ASSERT_NE(target, nullptr) << name;
    EXPECT_EQ(machineName(target->machine), name);
  }
  // Names match exactly: other common names for the same machines and other letter case find
  // nothing.
  for (const char* other : {"arm64", "amd64", "X86_64", ""}) EXPECT_EQ(findTarget(other), nullptr);
  EXPECT_EQ(machineName(40), "machine 40");
  // This machine's viewer says in its header which machine it is for.
  const ViewerTarget* here = machineTarget();
  ASSERT_NE(here, nullptr);
  EXPECT_EQ(elfMachine(readWholeFile(SELFDOC_BINARY_DIR "/selfdoc-stub")), here->machine);
  // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
  // the \x7f escape. Four bytes of magic without a header give 0.
  EXPECT_EQ(elfMachine("\x7f"
                       "ELF"),
            0);
}

}  // namespace
