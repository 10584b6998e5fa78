#include "files/document_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "compiler/extract.h"
#include "compiler/source.h"
#include "export/dump.h"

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
    if (i % 2) bytes[at] = bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = '\xFF';
  }
  std::string path = temporaryFile(bytes);
  Diagnostics warnings;
  LoadedDocument loaded = loadDocumentFile(path, warnings);
  unlink(path.c_str());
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

// Damaged documents through the tool's reader, dump and extract: each is read or refused
// cleanly, texts hold no more than their records say, and a source that extract reports as
// complete compiles.
TEST(LoadDocumentFile, DamagedDocumentsAreReadDumpedAndExtractedSafely) {
  Diagnostics ignored;
  const std::string original = layOutDocument(
      compileSource("@document Damaged\n@intro Hello\nintro\n@status\n\\hF1\\h help\n"
                    "@menu Sub {print}\n@topic In {frame=double}\n[x] caf\xC3\xA9\n@end\n"
                    "@topic Last\n\\x01\\x7F\n",
                    "", ignored));
  std::mt19937 rng(7);
  for (int n = 0; n < 400; ++n) {
    SCOPED_TRACE(n);
    std::string bytes = original;
    switch (rng() % 3) {
      case 0:
        for (auto k = static_cast<int>(1 + rng() % 6); k > 0; --k)
          bytes[rng() % bytes.size()] = char(rng());
        break;
      case 1:  // a count, offset or length at an extreme
        for (size_t k = 0, at = (rng() % 2 ? 122 : kHeaderSize + kRecordSize * (rng() % 6)) +
                                (rng() % 3) * 2;
             k < 2; ++k)
          bytes[at + k] = rng() % 2 ? '\xFF' : '\x7F';
        break;
      default:
        bytes.resize(rng() % bytes.size());
        break;
    }
    std::string path = temporaryFile(bytes);
    LoadedDocument loaded;
    try {
      loaded = loadDocumentFile(path, ignored);
    } catch (const ToolError& error) {
      EXPECT_FALSE(error.diagnostic().message.empty());
      unlink(path.c_str());
      continue;
    }
    unlink(path.c_str());
    const CompiledDocument& d = loaded.document;
    ASSERT_EQ(d.records.size(), d.texts.size());
    for (size_t i = 0; i < d.records.size(); ++i)
      EXPECT_LE(d.texts[i].size(), d.records[i].textLength);
    EXPECT_FALSE(dumpDocument(d).empty());
    Diagnostics warnings;
    std::string source = extractSource(d, "", warnings);
    if (warnings.empty()) {
      EXPECT_EQ(layOutDocument(compileSource(source, "", ignored)), layOutDocument(d)) << source;
    }
  }
}

}  // namespace
