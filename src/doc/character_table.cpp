/*
 * Turns a character table into a flat run of bytes and back, one row for each byte value in
 * ascending order. A row is a fixed head followed by its search key, so rows differ in length and
 * can only be read from the start.
 */
#include "doc/character_table.h"

#include <algorithm>

namespace {

// A row's code point, other-case byte, nearest byte and key length.
constexpr size_t kRowHead = 6;

}  // namespace

bool viewerDrawsByte(uint8_t b) {
  return std::find(std::begin(kViewerDrawnBytes), std::end(kViewerDrawnBytes), b) !=
         std::end(kViewerDrawnBytes);
}

std::string encodeCharacterTable(const CharacterTable& table) {
  std::string out;
  for (int b = 0; b < kByteValues; ++b) {
    uint32_t c = table.codePoint[b];
    // Three bytes, lowest first, are enough for U+10FFFF: U+20AC is written AC 20 00.
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>((c >> 8) & 0xFF);
    out += static_cast<char>((c >> 16) & 0xFF);
    out += static_cast<char>(table.otherCase[b]);
    out += static_cast<char>(table.nearest[b]);
    // The decoder refuses a longer key, so the length is capped before it is written.
    size_t length = std::min<size_t>(table.searchKeyLength[b], kMaxSearchKeyLength);
    out += static_cast<char>(length);
    out.append(table.searchKey[b], length);
  }
  return out;
}

bool decodeCharacterTable(std::span<const uint8_t> text, CharacterTable& table) {
  size_t at = 0;
  for (int b = 0; b < kByteValues; ++b) {
    // at never passes text.size(), so this subtraction cannot wrap.
    if (text.size() - at < kRowHead) return false;
    uint32_t c = text[at] | static_cast<uint32_t>(text[at + 1]) << 8 |
                 static_cast<uint32_t>(text[at + 2]) << 16;
    size_t length = text[at + 5];
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || length > kMaxSearchKeyLength) return false;
    if (text.size() - at - kRowHead < length) return false;
    // Rows are stored as they pass, so a false result can leave the table partly overwritten.
    table.codePoint[b] = c;
    table.otherCase[b] = text[at + 3];
    table.nearest[b] = text[at + 4];
    table.searchKeyLength[b] = static_cast<uint8_t>(length);
    std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(at + kRowHead), length,
                table.searchKey[b]);
    at += kRowHead + length;
  }
  // Bytes left over after the last row make the text invalid too.
  return at == text.size();
}
