#include "files/document_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/source.h"
#include "support/damaged_documents.h"

namespace {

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
    if (i % 2) bytes[at] = bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = '\xFF';
  }
  Diagnostics warnings;
  LoadedDocument loaded = loadDocumentBytes(bytes, warnings);
  ASSERT_EQ(loaded.document.texts.size(), size_t{kRecords});
  EXPECT_EQ(warnings.size(), size_t{kRecords});
  for (int i = 0; i < kRecords; ++i) {
    SCOPED_TRACE(i);
    const std::string& text = loaded.document.texts[i];
    size_t start = kHeaderSize + kRecordSize * kRecords + 2 * i;
    EXPECT_EQ(text, i % 2 ? "" : bytes.substr(start));
    EXPECT_LE(text.capacity(), bytes.size() - (i % 2 ? 0 : start) + 32);
  }
  EXPECT_EQ(loaded.document.texts[kRecords - 2], bytes.substr(last - 2));
}

// Damaged documents through the tool's reader: each is read or refused with a message, and
// texts hold no more than their records say.
TEST(LoadDocumentFile, DamagedDocumentsAreReadOrRefusedCleanly) {
  int n = 0;
  for (const std::string& bytes : damagedDocuments()) {
    SCOPED_TRACE(n++);
    LoadedDocument loaded;
    try {
      Diagnostics ignored;
      loaded = loadDocumentBytes(bytes, ignored);
    } catch (const ToolError& error) {
      EXPECT_FALSE(error.diagnostic().message.empty());
      continue;
    }
    const CompiledDocument& d = loaded.document;
    ASSERT_EQ(d.records.size(), d.texts.size());
    for (size_t i = 0; i < d.records.size(); ++i)
      EXPECT_LE(d.texts[i].size(), d.records[i].textLength);
  }
}

}  // namespace
