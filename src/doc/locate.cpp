/*
 * Works out where a document starts in an open file and hands out its header and records as
 * decoded structs. locateDocument picks the image kind from the leading bytes and takes the base
 * from that image's own size fields; the base then goes to readHeaderAt, readRecordAt or
 * openRecordTable. The first two read through the stdio stream, seeking before each read, while a
 * RecordTable works on the descriptor with mmap or pread and leaves the stream's position alone.
 * Opening a table just stores its numbers: the first tableRecordBytes call measures and maps, and
 * closeRecordTable releases the mapping or buffer.
 */
#include "doc/locate.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint64_t getLittle(const uint8_t* p, int size) {
  uint64_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

int64_t fileLengthOf(std::FILE* file) {
  if (fseeko(file, 0, SEEK_END) != 0) return 0;
  off_t length = ftello(file);
  return length < 0 ? 0 : static_cast<int64_t>(length);
}

// With 3 pages and 100 bytes in the last one the image ends at 2 * 512 + 100 = 1124. A page count
// of 0 can give a negative end, which readSome and openRecordTable both refuse as a base.
int64_t dosImageEnd(const uint8_t* start) {
  auto lastPage = static_cast<int64_t>(getLittle(start + 2, 2));
  auto pages = static_cast<int64_t>(getLittle(start + 4, 2));
  if (lastPage == 0) lastPage = 512;
  return (pages - 1) * 512 + lastPage;
}

// The layout of one ELF class: where the fields sit and how wide they are.
struct ElfLayout {
  int wordSize;  // 4 or 8: offsets and sizes
  int phOffsetAt, shOffsetAt, ehSizeAt, phEntSizeAt, phNumAt, shEntSizeAt, shNumAt;
  size_t phEntMin, shEntMin;
  int pOffsetAt, pFileSizeAt;
  int shTypeAt, shOffsetAt2, shSizeAt;
};

constexpr ElfLayout kElf32{4,  0x1C, 0x20, 0x28, 0x2A, 0x2C, 0x2E, 0x30,
                           32, 40,   0x04, 0x10, 0x04, 0x10, 0x14};
constexpr ElfLayout kElf64{8,  0x20, 0x28, 0x34, 0x36, 0x38, 0x3A, 0x3C,
                           56, 64,   0x08, 0x20, 0x04, 0x18, 0x20};
constexpr uint32_t kSectionNoBits = 8;

// The end of the furthest (offset, size) pair in a table of count entries, or -1 when the table
// does not lie inside the file.
template <typename EntryEnd>
int64_t tableEnd(std::FILE* file, int64_t fileLength, uint64_t offset, size_t count,
                 size_t entrySize, EntryEnd entryEnd) {
  uint64_t bytes = uint64_t{count} * entrySize;
  // An image without this table is no failure: 0 loses to the other ends in the caller's maximum,
  // and the offset is not looked at.
  if (count == 0) return 0;
  // The offset is compared first so that the unsigned subtraction after it cannot wrap. This also
  // bounds the allocation below by the file's length.
  if (offset > static_cast<uint64_t>(fileLength) || bytes > fileLength - offset) return -1;
  std::vector<uint8_t> table(bytes);
  if (!readExactly(file, static_cast<int64_t>(offset), table.data(), bytes)) return -1;
  // The table's own end counts too, since it may lie behind all the data its entries point to.
  uint64_t end = offset + bytes;
  for (size_t i = 0; i < count; ++i) end = std::max(end, entryEnd(table.data() + i * entrySize));
  return end > uint64_t{INT64_MAX} ? -1 : static_cast<int64_t>(end);
}

}  // namespace

bool readExactly(std::FILE* file, int64_t offset, void* out, size_t count) {
  return readSome(file, offset, out, count) == count;
}

size_t readSome(std::FILE* file, int64_t offset, void* out, size_t count) {
  if (offset < 0 || fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return 0;
  return std::fread(out, 1, count, file);
}

int64_t elfImageEnd(std::FILE* file, int64_t fileLength) {
  uint8_t h[64] = {};
  // 52 bytes are the whole 32-bit header, so a small 32-bit file is not refused for lacking the 64
  // bytes read below. The magic is split in two literals because the hex escape would otherwise
  // take the E as another digit.
  if (!readExactly(file, 0, h, 52) || std::memcmp(h,
                                                  "\x7f"
                                                  "ELF",
                                                  4) != 0)
    return -1;
  if (h[5] != 1 || (h[4] != 1 && h[4] != 2)) return -1;  // little-endian, 32 or 64 bits
  const ElfLayout& e = h[4] == 1 ? kElf32 : kElf64;
  if (h[4] == 2 && !readExactly(file, 0, h, 64)) return -1;
  int w = e.wordSize;
  uint64_t phOffset = getLittle(h + e.phOffsetAt, w);
  uint64_t shOffset = getLittle(h + e.shOffsetAt, w);
  size_t phEntSize = getLittle(h + e.phEntSizeAt, 2);
  size_t shEntSize = getLittle(h + e.shEntSizeAt, 2);
  size_t phNum = getLittle(h + e.phNumAt, 2);
  size_t shNum = getLittle(h + e.shNumAt, 2);
  // The entry lambdas read fields at fixed places, so a shorter entry would send them past the end
  // of the table's buffer. Longer entries are accepted and stepped over by their stated size.
  if ((phNum && phEntSize < e.phEntMin) || (shNum && shEntSize < e.shEntMin)) return -1;

  int64_t programs = tableEnd(file, fileLength, phOffset, phNum, phEntSize, [&](const uint8_t* p) {
    return getLittle(p + e.pOffsetAt, w) + getLittle(p + e.pFileSizeAt, w);
  });
  int64_t sections = tableEnd(file, fileLength, shOffset, shNum, shEntSize, [&](const uint8_t* s) {
    // Such a section has a size in memory but no bytes in the file; counting it would put the end
    // too far back.
    if (getLittle(s + e.shTypeAt, 4) == kSectionNoBits) return uint64_t{0};
    return getLittle(s + e.shOffsetAt2, w) + getLittle(s + e.shSizeAt, w);
  });
  if (programs < 0 || sections < 0) return -1;
  // With neither table present both ends are 0 and the header's own size decides.
  return std::max<int64_t>({int64_t(getLittle(h + e.ehSizeAt, 2)), programs, sections});
}

DocumentLocation locateDocument(std::FILE* file) {
  DocumentLocation where;
  where.fileLength = fileLengthOf(file);
  where.base = where.fileLength;
  uint8_t start[32] = {};
  size_t got = readSome(file, 0, start, sizeof start);
  constexpr size_t kSignatureText = 28;  // the signature's words, without its line end
  // Six bytes are needed because dosImageEnd reads the fields at 2 to 5.
  if (got >= 6 && start[0] == 'M' && start[1] == 'Z') {
    where.kind = ImageKind::Dos;
    where.base = dosImageEnd(start);
  } else if (got >= 4 && std::memcmp(start,
                                     "\x7f"
                                     "ELF",
                                     4) == 0) {
    int64_t end = elfImageEnd(file, where.fileLength);
    // A damaged ELF image stays Unknown with the base at the file's end; it is not tried as a bare
    // document.
    if (end >= 0) {
      where.kind = ImageKind::Elf;
      where.base = end;
      where.machine = static_cast<uint16_t>(start[18] | start[19] << 8);
    }
  } else if (got >= kSignatureText &&
             std::memcmp(start, kDocumentSignature.data(), kSignatureText) == 0) {
    where.kind = ImageKind::BareDocument;
    where.base = 0;
  }
  return where;
}

bool readHeaderAt(std::FILE* file, int64_t base, DocumentHeader& header) {
  uint8_t bytes[kHeaderSize];
  if (!readExactly(file, base, bytes, kHeaderSize)) return false;
  header = decodeHeader(bytes);
  return true;
}

bool readRecordAt(std::FILE* file, int64_t base, int index, EntryRecord& record) {
  // An index past the table but inside the file is not caught here, so the caller has to check it
  // against the entry count.
  if (index < 0) return false;
  uint8_t bytes[kRecordSize];
  if (!readExactly(file, recordOffset(base, index), bytes, kRecordSize)) return false;
  record = decodeRecord(bytes);
  return true;
}

RecordTable openRecordTable(std::FILE* file, int64_t base, int count) {
  RecordTable table;
  // The descriptor is borrowed: closeRecordTable does not close it, and file must stay open while
  // records are read. Without a file the -1 makes tableRecordBytes return null.
  table.fd = file ? fileno(file) : -1;
  table.base = base;
  table.count = base < 0 || count < 0 ? 0 : count;
  return table;
}

// Pointers from tableRecordBytes are dead after this. A second close does nothing, but reading
// from an already opened table again goes by preads and allocates a new buffer, which needs
// another close.
void closeRecordTable(RecordTable& table) {
  if (table.mapped) munmap(table.mapped, table.mappedLength);
  std::free(table.bytes);
  table.mapped = nullptr;
  table.records = table.bytes = nullptr;
  table.mappedLength = 0;
  table.held = 0;
}

namespace {

// Up to count bytes at offset, however many reads the system splits them into.
size_t preadSome(int fd, int64_t offset, uint8_t* out, size_t count) {
  size_t got = 0;
  while (got < count) {
    ssize_t n = pread(fd, out + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

// Cuts the count to the whole records in the file and maps them. A file that cannot be
// measured keeps its count: the preads then find where it ends.
void mapTable(RecordTable& table) {
  // Set before any early return, so a file that cannot be mapped is tried once and then read by
  // preads.
  table.opened = true;
  struct stat about;
  if (table.count == 0 || fstat(table.fd, &about) != 0 || !S_ISREG(about.st_mode)) return;
  int64_t start = recordOffset(table.base, 0);
  int64_t room = about.st_size - start;
  // Whole records only: with 76-byte records, 200 bytes of room hold 2.
  auto fit = room < 0 ? 0 : room / static_cast<int64_t>(kRecordSize);
  if (fit < table.count) table.count = static_cast<int>(fit);
  if (table.count == 0) return;
  long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  // mmap takes offsets that are multiples of the page size. With 4096-byte pages and record 0 at
  // 10000, the mapping starts at 8192 and record 0 lies 1808 bytes into it.
  int64_t from = start / page * page;
  auto length = static_cast<size_t>(start - from) + static_cast<size_t>(table.count) * kRecordSize;
  void* at = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, table.fd, static_cast<off_t>(from));
  if (at == MAP_FAILED) return;
  table.mapped = at;
  table.mappedLength = length;
  table.records = static_cast<const uint8_t*>(at) + (start - from);
}

void fillTable(RecordTable& table, int index) {
  table.first = index;
  // Emptied before anything can fail, so a failed allocation or read leaves no stale records in
  // the window.
  table.held = 0;
  if (!table.bytes) {
    table.bytes = static_cast<uint8_t*>(std::malloc(size_t{kRecordChunk} * kRecordSize));
    if (!table.bytes) return;
  }
  int wanted = std::min(table.count - index, kRecordChunk);
  size_t bytes = static_cast<size_t>(wanted) * kRecordSize;
  size_t got = preadSome(table.fd, recordOffset(table.base, index), table.bytes, bytes);
  // A record cut short by the file's end is dropped by the division. As the window starts at the
  // index asked for, a forward walk refills once in kRecordChunk records, a backward one at each
  // step.
  table.held = static_cast<int>(got / kRecordSize);
}

}  // namespace

const uint8_t* tableRecordBytes(RecordTable& table, int index) {
  if (table.fd < 0 || index < 0 || index >= table.count) return nullptr;
  if (!table.opened) {
    mapTable(table);
    // mapTable may just have lowered the count, so the index is checked again.
    if (index >= table.count) return nullptr;
  }
  if (table.records) return table.records + static_cast<size_t>(index) * kRecordSize;
  if (index < table.first || index >= table.first + table.held) fillTable(table, index);
  // Still outside after the refill means that the read came short or there was no buffer.
  if (index < table.first || index >= table.first + table.held) return nullptr;
  return table.bytes + static_cast<size_t>(index - table.first) * kRecordSize;
}

bool readTableRecord(RecordTable& table, int index, EntryRecord& record) {
  const uint8_t* bytes = tableRecordBytes(table, index);
  if (!bytes) return false;
  record = decodeRecord(std::span<const uint8_t, kRecordSize>(bytes, kRecordSize));
  return true;
}
