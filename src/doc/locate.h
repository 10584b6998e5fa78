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
bool readRecordAt(std::FILE* file, int64_t base, int index, EntryRecord& record);
