#include "doc/locate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File memoryFile(const std::string& bytes) {
  File f(std::tmpfile());
  // A file left short would be located as another image than the test built.
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() ||
      std::fflush(f.get()) != 0)
    ADD_FAILURE() << "cannot write the temporary file";
  return f;
}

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
    EXPECT_EQ(where.behind(), 2000 - c.base);
  }
}

TEST(LocateDocument, ElfImageEndsAfterEverythingTheLinkerWrote) {
  std::string self;
  {
    File f(std::fopen("/proc/self/exe", "rb"));
    ASSERT_TRUE(f);
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) self.append(buffer, n);
  }
  File plain = memoryFile(self);
  DocumentLocation where = locateDocument(plain.get());
  EXPECT_EQ(where.kind, ImageKind::Elf);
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
    EXPECT_EQ(where.base, c.base);
  }
}

TEST(LocateDocument, ReadsStopAtTheEndOfTheFile) {
  File f = memoryFile(std::string(kHeaderSize + 10, 'x'));
  DocumentHeader header;
  EXPECT_TRUE(readHeaderAt(f.get(), 0, header));
  EXPECT_FALSE(readHeaderAt(f.get(), 11, header));
  EntryRecord record;
  EXPECT_FALSE(readRecordAt(f.get(), 0, 0, record));
  EXPECT_FALSE(readRecordAt(f.get(), 0, -1, record));
  char buffer[32];
  EXPECT_EQ(readSome(f.get(), kHeaderSize, buffer, sizeof buffer), 10u);
  EXPECT_EQ(readSome(f.get(), -5, buffer, sizeof buffer), 0u);
}

}  // namespace
