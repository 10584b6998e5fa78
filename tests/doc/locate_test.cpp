/*
 * Checks how a document is found in a file, either on its own or behind a DOS or ELF image, and
 * how its header and records are then read. The tests build file contents as strings and put them
 * in temporary files through memoryFile. The record table tests run each case twice, once with the
 * file mapped and once read in chunks, and compare the outcome with single reads by readRecordAt.
 * Both ways must deliver the same records and stop at the same index.
 */
#include "doc/locate.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FileCloser {
  // unique_ptr does not call its deleter for a null pointer, so fclose is not reached when tmpfile
  // has failed.
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File memoryFile(const std::string& bytes) {
  File f(std::tmpfile());
  // A file left short would be located as another image than the test built.
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() ||
      std::fflush(f.get()) != 0)
    ADD_FAILURE() << "cannot write the temporary file";
  // The failure recorded above does not end the test, so the caller may get a null File here.
  return f;
}

// Builds a zero-filled file with just the signature and the two little-endian page fields set.
// fileLength must be at least 6, or the writes below run past the string.
std::string dosImage(uint16_t lastPage, uint16_t pages, size_t fileLength) {
  std::string bytes(fileLength, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  bytes[2] = static_cast<char>(lastPage & 0xFF);
  bytes[3] = static_cast<char>(lastPage >> 8);
  bytes[4] = static_cast<char>(pages & 0xFF);
  bytes[5] = static_cast<char>(pages >> 8);
  return bytes;
}

TEST(LocateDocument, DosImageEndsWhereItsPageCountsSay) {
  struct Case {
    uint16_t lastPage, pages;
    int64_t base;
  } cases[] = {
      {100, 3, 1124},  // two full pages and 100 bytes
      {0, 3, 1536},    // a last page count of 0 is a full page
      {512, 1, 512},
      {1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    File f = memoryFile(dosImage(c.lastPage, c.pages, 2000));
    DocumentLocation where = locateDocument(f.get());
    EXPECT_EQ(where.kind, ImageKind::Dos);
    EXPECT_EQ(where.base, c.base);
    // What lies behind the image is the rest of the 2000-byte file, 876 bytes in the first case.
    EXPECT_EQ(where.behind(), 2000 - c.base);
  }
}

TEST(LocateDocument, ElfImageEndsAfterEverythingTheLinkerWrote) {
  std::string self;
  {
    // The running test program serves as a real ELF image. This needs a system with /proc.
    File f(std::fopen("/proc/self/exe", "rb"));
    ASSERT_TRUE(f);
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) self.append(buffer, n);
  }
  File plain = memoryFile(self);
  DocumentLocation where = locateDocument(plain.get());
  EXPECT_EQ(where.kind, ImageKind::Elf);
  // Nothing follows the linked program, so the base is the end of the file.
  EXPECT_EQ(where.base, static_cast<int64_t>(self.size()));

  File attached = memoryFile(self + std::string(500, 'd'));
  where = locateDocument(attached.get());
  EXPECT_EQ(where.base, static_cast<int64_t>(self.size()));
  EXPECT_EQ(where.behind(), 500);

  File cut = memoryFile(self.substr(0, self.size() / 2));  // tables beyond the end: not an image
  EXPECT_EQ(locateDocument(cut.get()).kind, ImageKind::Unknown);
}

TEST(LocateDocument, BareDocumentsAndOtherFiles) {
  struct Case {
    std::string bytes;
    ImageKind kind;
    int64_t base;
  } cases[] = {
      {std::string(kDocumentSignature) + std::string(200, '\0'), ImageKind::BareDocument, 0},
      {"just some text that is no image at all", ImageKind::Unknown, 38},
      {"MZ", ImageKind::Unknown, 2},  // too short for the page counts
      {"", ImageKind::Unknown, 0},
      {"\x7f"
       "ELF",
       ImageKind::Unknown, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 8));
    File f = memoryFile(c.bytes);
    DocumentLocation where = locateDocument(f.get());
    EXPECT_EQ(where.kind, c.kind);
    // For an unknown kind the base is the file length, so nothing lies behind it; a bare document
    // starts at 0.
    EXPECT_EQ(where.base, c.base);
  }
}

TEST(LocateDocument, ReadsStopAtTheEndOfTheFile) {
  File f = memoryFile(std::string(kHeaderSize + 10, 'x'));
  DocumentHeader header;
  EXPECT_TRUE(readHeaderAt(f.get(), 0, header));
  // The file has ten bytes more than a header, so a header at offset 11 would end one byte beyond
  // it.
  EXPECT_FALSE(readHeaderAt(f.get(), 11, header));
  EntryRecord record;
  EXPECT_FALSE(readRecordAt(f.get(), 0, 0, record));
  EXPECT_FALSE(readRecordAt(f.get(), 0, -1, record));
  char buffer[32];
  // A short read returns the bytes there are: 10 of the 32 asked for.
  EXPECT_EQ(readSome(f.get(), kHeaderSize, buffer, sizeof buffer), 10u);
  EXPECT_EQ(readSome(f.get(), -5, buffer, sizeof buffer), 0u);
}

// A table of count records with menuKey i and title "T<i>", behind prefix bytes; no texts.
std::string recordTable(int count, const std::string& prefix = "") {
  std::vector<EntryRecord> records(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    records[i].menuKey = static_cast<int16_t>(i);
    setTitle(records[i].title, kEntryTitleSize, "T" + std::to_string(i));
  }
  // The writer takes records and texts side by side, so each record gets an empty text.
  std::string bytes = writeDocument(DocumentHeader{}, records, std::vector<std::string>(count));
  return prefix + bytes.substr(0, kHeaderSize + kRecordSize * static_cast<size_t>(count));
}

// In order, then back and forth: the same records as one read each, mapped or read in chunks.
TEST(RecordTable, ReadsEveryRecordInOrderAndOutOfOrder) {
  constexpr int kRecords = 4000;  // the preads: chunks of kRecordChunk and the rest
  File f = memoryFile(recordTable(kRecords, std::string(100, 'x')));
  for (bool mapped : {true, false}) {
    SCOPED_TRACE(mapped ? "mapped" : "read in chunks");
    RecordTable table = openRecordTable(f.get(), 100, kRecords);
    // Setting opened beforehand keeps the table from trying to map the file, which leaves the
    // chunked reads. It must happen before the first record is asked for.
    table.opened = !mapped;  // as if the file could not be mapped
    EntryRecord record, single;
    for (int i = 0; i < kRecords; ++i) {
      ASSERT_TRUE(readTableRecord(table, i, record)) << i;
      ASSERT_TRUE(readRecordAt(f.get(), 100, i, single)) << i;
      ASSERT_EQ(record.menuKey, i);
      ASSERT_EQ(storedMenuKey(tableRecordBytes(table, i)), i);
      ASSERT_EQ(recordTitle(record), recordTitle(single));
    }
    // Jumps back and forth, and takes the records on either side of index kRecordChunk.
    for (int i : {3, 3999, 0, 1800, kRecordChunk - 1, kRecordChunk}) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(readTableRecord(table, i, record));
      EXPECT_EQ(record.menuKey, i);
      EXPECT_EQ(recordTitle(record), "T" + std::to_string(i));
    }
    EXPECT_EQ(table.mapped != nullptr, mapped);
    closeRecordTable(table);
    EXPECT_EQ(table.mapped, nullptr);
    EXPECT_EQ(table.bytes, nullptr);
  }
}

// Damaged tables stop quietly at the last whole record in the file, as single reads do.
TEST(RecordTable, CountsBeyondTheFileAndCutTablesStopQuietly) {
  const struct {
    const char* name;
    int stored;    // records in the file
    size_t cut;    // bytes taken off the end of the table
    int count;     // records the reader is asked for
    int readable;  // records it delivers
  } cases[] = {
      {"the whole table", 300, 0, 300, 300},
      {"a count beyond the file", 300, 0, kMaxEntryCount, 300},
      {"a table cut inside its last record", 300, 30, 300, 299},
      {"a table cut in its middle", 300, kRecordSize * 100 + 1, 300, 199},
      {"a count beyond one chunk", 3000, 0, kMaxEntryCount, 3000},
      {"a table cut to its header", 300, kRecordSize * 300, 300, 0},
      {"a count below the table", 300, 0, 10, 10},
      {"a negative count", 10, 0, -3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = recordTable(c.stored);
    File f = memoryFile(bytes.substr(0, bytes.size() - c.cut));
    for (bool mapped : {true, false}) {
      SCOPED_TRACE(mapped ? "mapped" : "read in chunks");
      RecordTable table = openRecordTable(f.get(), 0, c.count);
      table.opened = !mapped;
      EntryRecord record, single;
      int delivered = 0;
      while (readTableRecord(table, delivered, record)) ++delivered;
      EXPECT_EQ(delivered, c.readable);
      // A single read must fail at the same index. When the count itself ended the loop, the file
      // may hold more records, as with 10 asked of 300, so no read is tried.
      EXPECT_EQ(delivered < c.count && readRecordAt(f.get(), 0, delivered, single), false);
      for (int index : {-1, c.count, c.readable, INT_MAX}) {
        EXPECT_EQ(tableRecordBytes(table, index), nullptr) << index;
      }
      // With no readable record the index would be -1, which has to give null.
      if (c.readable > 0) {
        EXPECT_NE(tableRecordBytes(table, c.readable - 1), nullptr);
      }
      closeRecordTable(table);
    }
  }
}

TEST(RecordTable, NoFileOrABaseOutsideItReadsNothing) {
  File f = memoryFile(recordTable(5));
  // The loop variable is a copy because closeRecordTable changes its argument and the elements of
  // the list are const. The last base, 1 MiB, lies far beyond the five records.
  for (RecordTable table : {openRecordTable(nullptr, 0, 5), openRecordTable(f.get(), -1, 5),
                            openRecordTable(f.get(), 1 << 20, 5)}) {
    EXPECT_EQ(tableRecordBytes(table, 0), nullptr);
    closeRecordTable(table);
  }
}

}  // namespace
