// A document's own characters: which character each of the 256 byte values stands for. A
// classic document has none and its bytes are code page 437; a document holding characters that
// code page 437 lacks carries a table in one record, found through the header (see
// docs/format.md, "The character table").
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

inline constexpr int kByteValues = 256;
// The longest search key of one byte, in UTF-8 bytes.
inline constexpr size_t kMaxSearchKeyLength = 15;

// What each byte value stands for. searchKey is the character decomposed, without combining
// marks, lower-cased (as the HTML page's search folds it); otherCase the byte of the same
// letter in the other case, the byte itself when there is none; nearest the code page 437 byte
// that writes the character where only code page 437 can be written (its nearest form, '?'
// where it has none; the byte itself for a code page 437 character).
struct CharacterTable {
  uint32_t codePoint[kByteValues] = {};
  uint8_t otherCase[kByteValues] = {};
  uint8_t nearest[kByteValues] = {};
  uint8_t searchKeyLength[kByteValues] = {};
  char searchKey[kByteValues][kMaxSearchKeyLength] = {};
};

// The byte values the viewer draws on its own screen, which keep their code page 437 meaning in
// every document: the field marks, hint arrows, menu scroll marks, the background and the
// characters of every frame style. No viewer text draws any other byte from 0x80 or below 0x20.
inline constexpr uint8_t kViewerDrawnBytes[] = {
    0x10, 0x11, 0x18, 0x19, 0x1E, 0x1F, 0xB0, 0xB3, 0xB8, 0xBA, 0xBB, 0xBC, 0xBE, 0xBF,
    0xC0, 0xC4, 0xC8, 0xC9, 0xCD, 0xD4, 0xD5, 0xD9, 0xDA, 0xDC, 0xDD, 0xDE, 0xDF, 0xFA};

// Byte values below 0x20 (and 0x7F) a document's own characters may take once the upper half
// has no free value left: never 0x00-0x04 (blank and marks), 0x08-0x0D (printer controls), or
// a value the viewer draws.
inline constexpr uint8_t kSpareControlBytes[] = {0x05, 0x06, 0x07, 0x0E, 0x0F, 0x12, 0x13, 0x14,
                                                 0x15, 0x16, 0x17, 0x1A, 0x1B, 0x1C, 0x1D, 0x7F};

// Whether the viewer draws byte b itself (kViewerDrawnBytes).
bool viewerDrawsByte(uint8_t b);

// The table's record text: for each byte value in order, the code point (3 bytes,
// little-endian), the other-case byte, the nearest code page 437 byte, the search key's length
// (1 byte, at most kMaxSearchKeyLength) and the key's UTF-8 bytes.
std::string encodeCharacterTable(const CharacterTable& table);

// Reads a record text written by encodeCharacterTable; false (table unspecified) when the text
// is not one: cut short, longer, a code point beyond U+10FFFF or a surrogate, a key too long.
bool decodeCharacterTable(std::span<const uint8_t> text, CharacterTable& table);
