#include "doc/format.h"

#include <algorithm>
#include <cstring>

namespace {

uint16_t getU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
int16_t getI16(const uint8_t* p) {
  return static_cast<int16_t>(getU16(p));
}
uint32_t getU32(const uint8_t* p) {
  return getU16(p) | uint32_t{getU16(p + 2)} << 16;
}

void putU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void putU32(uint8_t* p, uint32_t v) {
  putU16(p, static_cast<uint16_t>(v));
  putU16(p + 2, static_cast<uint16_t>(v >> 16));
}

// Copies a text field and makes sure it ends with a NUL inside the field.
void copyField(char* to, const uint8_t* from, size_t size) {
  std::memcpy(to, from, size);
  to[size - 1] = '\0';
}

}  // namespace

DocumentHeader decodeHeader(std::span<const uint8_t, kHeaderSize> bytes) {
  const uint8_t* b = bytes.data();
  DocumentHeader h;
  std::memcpy(h.signature, b, kSignatureSize);
  copyField(h.title, b + 60, kDocumentTitleSize);
  h.characterTableKey = getI16(b + 120);
  h.entryCount = getI16(b + 122);
  h.screenAttribute = getU16(b + 124);
  h.introKey = getI16(b + 126);
  h.statusKey = getI16(b + 128);
  h.editHelpKey = getI16(b + 130);
  return h;
}

EntryRecord decodeRecord(std::span<const uint8_t, kRecordSize> bytes) {
  const uint8_t* b = bytes.data();
  EntryRecord r;
  r.textOffset = getU32(b);
  r.textLength = getU16(b + 4);
  r.flags = getU16(b + 6);
  r.menuKey = getI16(b + 8);
  r.submenuKey = getI16(b + 10);
  r.width = getI16(b + 12);
  r.lineCount = getU16(b + 14);
  r.frameAttribute = getU16(b + 16);
  r.textAttribute = getU16(b + 18);
  r.role = getU16(b + 20);
  copyField(r.title, b + 22, kEntryTitleSize);
  return r;
}

void encodeHeader(const DocumentHeader& h, std::span<uint8_t, kHeaderSize> out) {
  uint8_t* b = out.data();
  std::memcpy(b, h.signature, kSignatureSize);
  std::memcpy(b + 60, h.title, kDocumentTitleSize);
  putU16(b + 120, static_cast<uint16_t>(h.characterTableKey));
  putU16(b + 122, static_cast<uint16_t>(h.entryCount));
  putU16(b + 124, h.screenAttribute);
  putU16(b + 126, static_cast<uint16_t>(h.introKey));
  putU16(b + 128, static_cast<uint16_t>(h.statusKey));
  putU16(b + 130, static_cast<uint16_t>(h.editHelpKey));
}

void encodeRecord(const EntryRecord& r, std::span<uint8_t, kRecordSize> out) {
  uint8_t* b = out.data();
  putU32(b, r.textOffset);
  putU16(b + 4, r.textLength);
  putU16(b + 6, r.flags);
  putU16(b + 8, static_cast<uint16_t>(r.menuKey));
  putU16(b + 10, static_cast<uint16_t>(r.submenuKey));
  putU16(b + 12, static_cast<uint16_t>(r.width));
  putU16(b + 14, r.lineCount);
  putU16(b + 16, r.frameAttribute);
  putU16(b + 18, r.textAttribute);
  putU16(b + 20, r.role);
  std::memcpy(b + 22, r.title, kEntryTitleSize);
}

size_t titleLength(const char* field, size_t size) {
  const void* nul = std::memchr(field, 0, size - 1);
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : size - 1;
}

void setTitle(char* field, size_t size, std::string_view text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

std::string writeDocumentHead(DocumentHeader header, std::span<const EntryRecord> records) {
  std::string out(kHeaderSize + kRecordSize * records.size(), '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(out.data());
  std::memset(header.signature, 0, kSignatureSize);
  std::memcpy(header.signature, kDocumentSignature.data(), kDocumentSignature.size());
  header.entryCount = static_cast<int16_t>(records.size());
  encodeHeader(header, std::span<uint8_t, kHeaderSize>(bytes, kHeaderSize));

  auto textOffset = static_cast<uint32_t>(out.size());
  for (size_t i = 0; i < records.size(); ++i) {
    EntryRecord record = records[i];
    record.textOffset = textOffset;
    encodeRecord(record, std::span<uint8_t, kRecordSize>(bytes + kHeaderSize + kRecordSize * i,
                                                         kRecordSize));
    textOffset += record.textLength;
  }
  return out;
}

std::string writeDocumentHead(DocumentHeader header, std::span<const EntryRecord> records,
                              std::span<const std::string> texts) {
  std::vector<EntryRecord> sized(records.begin(), records.end());
  for (size_t i = 0; i < sized.size(); ++i)
    sized[i].textLength = static_cast<uint16_t>(texts[i].size());
  return writeDocumentHead(header, sized);
}

std::string writeDocument(DocumentHeader header, std::span<const EntryRecord> records,
                          std::span<const std::string> texts) {
  std::string out = writeDocumentHead(header, records, texts);
  size_t total = out.size();
  for (const std::string& text : texts) total += text.size();
  out.reserve(total);
  for (const std::string& text : texts) out += text;
  return out;
}

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kEveryTopBit = 0x8080808080808080ull;

// True when one of the eight bytes is below 10: a NUL, a mark or a tab may be among them.
bool hasByteBelowTen(uint64_t eight) {
  return ((eight - kEveryByte * 10) & ~eight & kEveryTopBit) != 0;
}

// The line as the text view loads it: each tab becomes the spaces up to the next stop of 4,
// counted in the line's bytes, marks included. A colour mark before a tab takes the first of
// those spaces as its byte, so tabs are expanded before the marks are read.
std::string expandedTabs(std::string_view line) {
  constexpr size_t kTabStop = 4;
  std::string out;
  for (char c : line) {
    if (c == '\t')
      out.append(kTabStop - out.size() % kTabStop, ' ');
    else
      out += c;
  }
  return out;
}

// Cells of one line (no line feed in it) as the text view shows it; sets `nul` when a NUL ended
// it, and with it the text. Bytes from 10 up are characters: runs of eight of them are counted
// at once, and marks and tabs alone go through markStep.
int lineCells(std::string_view line, bool& nul) {
  int cells = 0;
  for (size_t i = 0;;) {
    uint64_t eight;
    if (line.size() - i >= 8 &&
        (std::memcpy(&eight, line.data() + i, 8), !hasByteBelowTen(eight))) {
      cells += 8;
      i += 8;
      continue;
    }
    if (i < line.size() && static_cast<uint8_t>(line[i]) >= 10) {
      ++cells;
      ++i;
      continue;
    }
    MarkStep step = markStep(line, i);
    if (step.kind == MarkKind::End) {
      nul = i + step.length < line.size();
      return cells;
    }
    // A tab, as a character or as a colour mark's byte: the view expands it before the marks.
    if (step.byte == '\t') {
      size_t end = line.find('\0');
      nul = end != std::string_view::npos;
      return markedCells(expandedTabs(line.substr(0, end)));
    }
    if (step.kind == MarkKind::Character) ++cells;
    i += step.length;
  }
}

}  // namespace

int computeTextWidth(std::string_view text) {
  int widest = 0;
  bool nul = false;
  for (size_t from = 0; from <= text.size() && !nul;) {
    size_t feed = std::min(text.find('\n', from), text.size());
    widest = std::max(widest, lineCells(text.substr(from, feed - from), nul));
    from = feed + 1;
  }
  return widest + 1;
}

int countLineFeeds(std::string_view text) {
  int count = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))))) {
    ++count;
    ++p;
  }
  return count;
}
