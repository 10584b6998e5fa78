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
  std::string message;
  std::string path = dir + "/out";
  ASSERT_TRUE(replaceFile(path, pieces, 0751, message)) << message;
  std::string back;
  ASSERT_TRUE(readWholeFile(path, back, message)) << message;
  EXPECT_EQ(back, expected);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0751u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(FilesTest, FailuresLeaveNothingBehind) {
  std::string_view pieces[] = {"x"};
  std::string message;
  EXPECT_FALSE(replaceFile(dir + "/missing/out", pieces, 0644, message));
  EXPECT_EQ(message.find(dir + "/missing/"), 0u);
  std::string bytes;
  EXPECT_FALSE(readWholeFile(dir + "/none", bytes, message));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 0);
}

TEST_F(FilesTest, StubImageLeavesAnAttachedDocumentOut) {
  std::string self, message;
  ASSERT_TRUE(readWholeFile("/proc/self/exe", self, message)) << message;
  std::string_view pieces[] = {self, "attached document bytes"};
  ASSERT_TRUE(replaceFile(dir + "/stub", pieces, 0755, message)) << message;
  std::string image;
  ASSERT_TRUE(readStubImage(dir + "/stub", image, message)) << message;
  EXPECT_EQ(image, self);
  std::string_view text[] = {"not an executable"};
  ASSERT_TRUE(replaceFile(dir + "/text", text, 0644, message));
  EXPECT_FALSE(readStubImage(dir + "/text", image, message));
  EXPECT_EQ(message, dir + "/text: not an executable image");
}

}  // namespace
