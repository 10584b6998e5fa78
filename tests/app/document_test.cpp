/*
 * Checks how a document is found in a file, standing alone or behind a DOS image, and how its
 * header, records and texts are read when parts are cut off. A test builds the bytes in memory,
 * gives them to a LoaderFile and opens its path. The open document lives in globals such as
 * documentHeader, documentBase and entryCount, so a test that opens one closes it before it ends.
 */
#include "app/document.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "loader_fixture.h"

namespace {

// readEntryText and findEntryByKey hand over text that the caller must release with free, not with
// the delete that unique_ptr would use by default.
struct FreeText {
  void operator()(char* p) const { std::free(p); }
};
using Text = std::unique_ptr<char, FreeText>;

const std::string kMessage =
    std::string("\n") + kViewerBanner + "\nReadme error: no attached data.\n";

struct Opened {
  int result;
  std::string output;
};

// On success the document stays open, and the caller has to call closeDocument. The capture ends
// before returning because Google Test allows only one stdout capture at a time.
Opened openCapturing(const std::string& path) {
  testing::internal::CaptureStdout();
  int result = openDocument(path.c_str());
  return {result, testing::internal::GetCapturedStdout()};
}

// openDocumentQuietly tells the cases apart and says nothing; openDocument prints the message.
TEST(OpenDocument, BytesBehindTheImageDecideWhatHappens) {
  const std::string doc = loaderDocument({{0, "text"}});
  // behind is the number of document bytes kept after the 700-byte image. Up to 15 count as no
  // document, 16 to 131 as a cut header, and 132 already open.
  struct Case {
    size_t behind;
    int result;
    int quietResult;
    bool message;
  } cases[] = {{0, 0, kNoAttachedData, true},  {1, 0, kNoAttachedData, true},
               {15, 0, kNoAttachedData, true}, {16, 0, kHeaderCut, false},
               {131, 0, kHeaderCut, false},    {132, 1, 1, false},
               {doc.size(), 1, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behind);
    LoaderFile file(loaderDosImage(700, doc.substr(0, c.behind)));
    Opened o = openCapturing(file.path);
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(o.output, c.message ? kMessage : "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(openDocumentQuietly(file.path.c_str()), c.quietResult);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(documentFile != nullptr, c.quietResult == 1);
    closeDocument();
  }
  // A missing file gives 0, and errno still holds the reason.
  EXPECT_EQ(openDocumentQuietly("/nonexistent/selfdoc"), 0);
  EXPECT_EQ(errno, ENOENT);
}

TEST(OpenDocument, FindsTheDocumentBehindAFullLastPage) {
  // 1024 is exactly two 512-byte DOS pages, so a size worked out from pages must not come out one
  // page short or long.
  LoaderFile file(loaderDosImage(1024, loaderDocument({{0, "x"}}, 0, 0, "Full page")));
  ASSERT_EQ(openCapturing(file.path).result, 1);
  EXPECT_EQ(documentBase, 1024u);
  EXPECT_EQ(headerTitle(documentHeader), "Full page");
  EXPECT_EQ(entryCount, 1);
  closeDocument();
}

TEST(OpenDocument, MissingFileAndUnknownFiles) {
  Opened missing = openCapturing("/nonexistent/selfdoc");
  EXPECT_EQ(missing.result, 0);
  EXPECT_EQ(missing.output, "");
  LoaderFile plain("a plain text file, no image and no document\n");
  Opened o = openCapturing(plain.path);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.output, kMessage);
}

TEST(OpenDocument, BareDocumentAtOffsetZero) {
  LoaderFile file(loaderDocument({{0, "a"}, {0, "b"}}));
  ASSERT_EQ(openCapturing(file.path).result, 1);
  EXPECT_EQ(documentBase, 0u);
  EXPECT_EQ(entryCount, 2);
  closeDocument();
}

// entryCount as the file states it, and the count the loader will read.
TEST(OpenDocument, RecordCountsAreCheckedAgainstTheFile) {
  struct Case {
    int16_t declared;
    int usable;
  } cases[] = {{0, 0}, {-1, 0}, {-32768, 0}, {2, 2}, {3, 2}, {32767, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declared);
    std::string doc = loaderDocument({{0, "a"}, {0, "b"}});
    // The count is stored low byte first: -32768 is 0x8000 and becomes 00 80.
    doc[122] = static_cast<char>(c.declared & 0xFF);
    doc[123] = static_cast<char>((c.declared >> 8) & 0xFF);
    // The file now ends right after two records, so a declared 3 or 32767 is limited to 2.
    doc.resize(kHeaderSize + 2 * kRecordSize);  // texts cut off
    LoaderFile file(doc);
    ASSERT_EQ(openCapturing(file.path).result, 1);
    EXPECT_EQ(documentHeader.entryCount, c.declared);
    EXPECT_EQ(entryCount, c.usable);
    EntryRecord r;
    // Valid indexes run from 0 to usable - 1.
    EXPECT_EQ(readEntryRecord(c.usable, r), 0);
    EXPECT_EQ(readEntryRecord(-1, r), 0);
    if (c.usable) {
      EXPECT_EQ(readEntryRecord(c.usable - 1, r), 1);
    }
    closeDocument();
  }
}

TEST(ReadEntryText, EmptyCutShortAndOutsideTexts) {
  std::string doc = loaderDocument({{5, ""}, {6, "whole"}, {7, "cut short"}});
  // Nine characters less five leave "cut " with its space.
  doc.resize(doc.size() - 5);  // the last text loses " short"
  LoaderFile file(doc);
  ASSERT_EQ(openCapturing(file.path).result, 1);
  EntryRecord r;
  ASSERT_EQ(readEntryRecord(0, r), 1);
  Text empty(readEntryText(r));
  ASSERT_TRUE(empty);
  EXPECT_STREQ(empty.get(), "");
  ASSERT_EQ(readEntryRecord(2, r), 1);
  Text cut(readEntryText(r));
  ASSERT_TRUE(cut);
  EXPECT_STREQ(cut.get(), "cut ");
  r.textOffset = 1u << 30;
  EXPECT_FALSE(Text(readEntryText(r)));
  closeDocument();
  EXPECT_FALSE(Text(readEntryText(r)));
}

TEST(FindEntryByKey, FirstRecordWithTheKeyWins) {
  LoaderFile file(loaderDocument(
      {{0, "topic", "Topic"}, {2001, "first status", "First"}, {2001, "second status", "Second"}},
      0, 2001));
  ASSERT_EQ(openCapturing(file.path).result, 1);
  EntryRecord r;
  Text text(findEntryByKey(2001, r));
  ASSERT_TRUE(text);
  EXPECT_STREQ(text.get(), "first status");
  EXPECT_EQ(recordTitle(r), "First");
  // A failed search reads through to the last record and leaves it in r.
  EXPECT_FALSE(Text(findEntryByKey(42, r)));
  EXPECT_EQ(recordTitle(r), "Second");  // the last record read
  closeDocument();
}

}  // namespace
