#include "compiler/charset.h"

#include <array>

#include "platform/cp437.h"

namespace {

constexpr char32_t kTableLimit = 0x800;

std::array<int16_t, kTableLimit> buildTable() {
  std::array<int16_t, kTableLimit> table{};
  for (char32_t c = 0; c < kTableLimit; ++c) table[c] = static_cast<int16_t>(cp437FromUnicode(c));
  return table;
}

}  // namespace

const int16_t* cp437SmallTable() {
  static const std::array<int16_t, kTableLimit> table = buildTable();
  return table.data();
}

int cp437Of(char32_t c) {
  return c < kTableLimit ? cp437SmallTable()[c] : cp437FromUnicode(c);
}

int32_t decodeUtf8(std::string_view text, size_t at, int& length) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(at);
  length = 1;
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || lead > 0xF4 || at + extra >= text.size()) return -1;
  int32_t c = lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    uint8_t next = byte(at + i);
    if ((next & 0xC0) != 0x80) return -1;
    c = c << 6 | (next & 0x3F);
  }
  constexpr int32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
  if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  length = extra + 1;
  return c;
}

int countCharacters(std::string_view text) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    int length = 1;
    decodeUtf8(text, i, length);
    i += length;
  }
  return count;
}

bool appendUtf8Of(uint8_t b, std::string& out) {
  if (b >= 0x20 && b < 0x7F) {
    out += static_cast<char>(b);
    return true;
  }
  if (b < 0x80 || cp437FromUnicode(cp437ToUnicode(b)) != b) return false;
  out += cp437Utf8(b);
  return true;
}
