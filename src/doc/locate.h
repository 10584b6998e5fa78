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

// The record table read in order by a few large preads instead of a seek and a read a record:
// a window of up to kRecordChunk records, refilled from the index asked for. The first fill is
// small, so a walk that stops early (a lookup by key) reads little; each refill doubles up to
// the bound, so a whole table of kMaxEntryCount records takes at most 13 reads and the buffer
// never exceeds kRecordChunk records. pread leaves the FILE's own position alone.
inline constexpr int kRecordChunk = 3449;      // 262,124 bytes
inline constexpr int kFirstRecordChunk = 256;  // 19,456 bytes

struct RecordTable {
  int fd = -1;
  int64_t base = 0;
  int count = 0;  // records that may be read: index below count
  int first = 0;  // the window: records first to first + held - 1
  int held = 0;
  int nextFill = kFirstRecordChunk;
  int capacity = 0;  // records the buffer has room for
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
