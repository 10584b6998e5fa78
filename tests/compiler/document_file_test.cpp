/*
 * Checks how a document is loaded from disk when its records point outside the file. The test lays
 * out a valid document, overwrites fields in the raw bytes, saves it to a temporary file and
 * compares what the loader returns with the bytes that were there.
 */
#include "compiler/document_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

std::string temporaryFile(const std::string& bytes) {
  char name[] = "/tmp/selfdoc-load-XXXXXX";
  int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  return name;
}

// Records that claim more text than the file holds: each text keeps what the file delivers, is
// reported, and takes no more room than that.
TEST(LoadDocumentFile, TextsBeyondTheFileAreCutAndReported) {
  constexpr int kRecords = 300;
  std::vector<EntryRecord> records(kRecords);
  std::vector<std::string> texts(kRecords, "ab");
  std::string bytes = writeDocument(DocumentHeader{}, records, texts);
  size_t last = bytes.size() - 2;
  for (int i = 0; i < kRecords; ++i) {
    size_t at = kHeaderSize + kRecordSize * i;
    bytes[at + 4] = bytes[at + 5] = '\xFF';  // textLength 65,535
    // Odd records also get a start far past the end of the file, so no text is left for them.
    if (i % 2) bytes[at] = bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = '\xFF';
  }
  std::string path = temporaryFile(bytes);
  LoadedDocument loaded;
  std::string message;
  ASSERT_TRUE(loadDocumentFile(path, loaded, message)) << message;
  unlink(path.c_str());
  ASSERT_EQ(loaded.document.texts.size(), size_t{kRecords});
  EXPECT_EQ(loaded.problems.size(), size_t{kRecords});
  for (int i = 0; i < kRecords; ++i) {
    SCOPED_TRACE(i);
    const std::string& text = loaded.document.texts[i];
    // Each text is two bytes long, so text i starts 2 * i bytes after the record table.
    size_t start = kHeaderSize + kRecordSize * kRecords + 2 * i;
    EXPECT_EQ(text, i % 2 ? "" : bytes.substr(start));
    EXPECT_LE(text.capacity(), bytes.size() - (i % 2 ? 0 : start) + 32);
  }
  // Record 298 is the last even one: its own two bytes and those of record 299 remain, four in
  // all.
  EXPECT_EQ(loaded.document.texts[kRecords - 2], bytes.substr(last - 2));
}

}  // namespace
