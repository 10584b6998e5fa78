#include "compiler/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/selfdoc-files-XXXXXX";
    ASSERT_TRUE(mkdtemp(name));
    dir = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string dir;
};

TEST_F(FilesTest, ManyPiecesArriveInOrderWithTheMode) {
  std::vector<std::string> texts;
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    texts.push_back(std::string(static_cast<size_t>(i % 7 == 0 ? 0 : i % 300),
                                static_cast<char>('a' + i % 26)));
    expected += texts.back();
  }
  std::vector<std::string_view> pieces(texts.begin(), texts.end());
  std::string path = dir + "/out";
  replaceFile(path, pieces, 0751);
  EXPECT_EQ(readWholeFile(path), expected);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0751u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(FilesTest, FailuresLeaveNothingBehind) {
  std::string_view pieces[] = {"x"};
  try {
    replaceFile(dir + "/missing/out", pieces, 0644);
    ADD_FAILURE() << "no error";
  } catch (const ToolError& error) {
    EXPECT_EQ(error.diagnostic().file.find(dir + "/missing/"), 0u);
  }
  EXPECT_THROW(readWholeFile(dir + "/none"), ToolError);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 0);
}

TEST_F(FilesTest, StubImageLeavesAnAttachedDocumentOut) {
  std::string self = readWholeFile("/proc/self/exe");
  std::string_view pieces[] = {self, "attached document bytes"};
  replaceFile(dir + "/stub", pieces, 0755);
  EXPECT_EQ(readStubImage(dir + "/stub"), self);
  std::string_view text[] = {"not an executable"};
  replaceFile(dir + "/text", text, 0644);
  try {
    readStubImage(dir + "/text");
    ADD_FAILURE() << "no error";
  } catch (const ToolError& error) {
    EXPECT_EQ(formatDiagnostic(error.diagnostic()), dir + "/text: not an executable image");
  }
}

}  // namespace
