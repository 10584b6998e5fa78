// Finding the compiled document inside a file, and reading its parts defensively: every read
// states whether it delivered all the bytes asked for.
#pragma once

#include <cstdint>
#include <cstdio>

#include "doc/format.h"

enum class ImageKind { Unknown, Dos, Elf, BareDocument };

struct DocumentLocation {
  ImageKind kind = ImageKind::Unknown;
  int64_t base = 0;        // where the document begins (the end of the executable image)
  int64_t fileLength = 0;  // the whole file
  uint16_t machine = 0;    // an ELF image's machine (62 x86-64, 183 arm64); 0 for other kinds
  // Bytes from base to the end of the file (negative when the image claims to be longer).
  int64_t behind() const { return fileLength - base; }
};

// Looks at the first bytes of the file: "MZ" (a DOS image: (pages - 1) * 512 + bytes in the
// last page, a count of 0 meaning a full page), "\x7fELF" (the end of everything the linker
// wrote: headers, tables, segments, sections), or the document signature (a bare document at
// 0). Anything else is Unknown with base = fileLength, so nothing lies behind it.
DocumentLocation locateDocument(std::FILE* file);

// The end of the ELF image in the file, or -1 when the bytes are not a little-endian ELF image.
int64_t elfImageEnd(std::FILE* file, int64_t fileLength);

// Reads exactly count bytes at offset; false (and nothing promised about out) when the file
// holds fewer.
bool readExactly(std::FILE* file, int64_t offset, void* out, size_t count);
// Reads up to count bytes at offset; returns how many arrived.
size_t readSome(std::FILE* file, int64_t offset, void* out, size_t count);

bool readHeaderAt(std::FILE* file, int64_t base, DocumentHeader& header);
// One record by index: a seek and a read of its own. Walks through the table use a RecordTable.
bool readRecordAt(std::FILE* file, int64_t base, int index, EntryRecord& record);

// The record table as one read-only mapping of the file: a walk through all of it costs a
// stat, a map and an unmap whatever the count, and no record is copied before the caller picks
// it. The count is first cut to the records the file holds, so no mapped byte lies past its end.
// Where the file cannot be mapped, the records come by preads into one buffer of kRecordChunk
// records, allocated once and refilled from the index asked for.
inline constexpr int kRecordChunk = 1724;  // 131,024 bytes: below malloc's default mmap threshold

struct RecordTable {
  int fd = -1;
  int64_t base = 0;
  int count = 0;           // records that may be read: index below count
  bool opened = false;     // the file has been measured and mapped (or found unmappable)
  void* mapped = nullptr;  // the mapping, from the page that holds record 0
  size_t mappedLength = 0;
  const uint8_t* records = nullptr;  // record 0 inside the mapping
  // Without a mapping: the window of records first to first + held - 1.
  int first = 0;
  int held = 0;
  uint8_t* bytes = nullptr;
};

// A reader of the count records of the document at base in file; nothing is read yet.
RecordTable openRecordTable(std::FILE* file, int64_t base, int count);
void closeRecordTable(RecordTable& table);
// The stored bytes of record index (kRecordSize of them, valid until the next call), or null
// when index is outside the count, the file ends before the record does, or there is no memory.
const uint8_t* tableRecordBytes(RecordTable& table, int index);
// Record index into record; false when tableRecordBytes gives null (record is then unchanged).
bool readTableRecord(RecordTable& table, int index, EntryRecord& record);
// The menu key of stored record bytes, for walks that decode only the records they keep.
inline int16_t storedMenuKey(const uint8_t* record) {
  return static_cast<int16_t>(record[8] | record[9] << 8);
}
