#include "compiler/charset.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <utility>

#include "compiler/unicode.h"
#include "platform/cp437.h"

namespace {

constexpr char32_t kTableLimit = 0x800;

std::array<int16_t, kTableLimit> buildTable() {
  std::array<int16_t, kTableLimit> table{};
  for (char32_t c = 0; c < kTableLimit; ++c) table[c] = static_cast<int16_t>(cp437FromUnicode(c));
  return table;
}

// Nearest forms Unicode does not give: letters with no decomposition (a stroke, a ligature),
// quotes, dashes and signs, and the spacing forms of marks, whose decompositions are a space.
// Sorted, not overlapping.
struct Spelling {
  char32_t first;
  char32_t last;
  std::string_view bytes;
};

constexpr Spelling kSpelled[] = {
    {0x00A6, 0x00A6, "|"},    {0x00A8, 0x00A8, "\""}, {0x00A9, 0x00A9, "(c)"},
    {0x00AE, 0x00AE, "(R)"},  {0x00AF, 0x00AF, "-"},  {0x00B4, 0x00B4, "'"},
    {0x00B8, 0x00B8, ","},    {0x00D0, 0x00D0, "D"},  {0x00D7, 0x00D7, "x"},
    {0x00D8, 0x00D8, "O"},    {0x00DE, 0x00DE, "Th"}, {0x00F0, 0x00F0, "d"},
    {0x00F8, 0x00F8, "o"},    {0x00FE, 0x00FE, "th"}, {0x0110, 0x0110, "D"},
    {0x0111, 0x0111, "d"},    {0x0126, 0x0126, "H"},  {0x0127, 0x0127, "h"},
    {0x0131, 0x0131, "i"},    {0x0138, 0x0138, "k"},  {0x013F, 0x013F, "L"},
    {0x0140, 0x0140, "l"},    {0x0141, 0x0141, "L"},  {0x0142, 0x0142, "l"},
    {0x014A, 0x014A, "N"},    {0x014B, 0x014B, "n"},  {0x0152, 0x0152, "OE"},
    {0x0153, 0x0153, "oe"},   {0x0166, 0x0166, "T"},  {0x0167, 0x0167, "t"},
    {0x02BC, 0x02BC, "'"},    {0x02C6, 0x02C6, "^"},  {0x02DC, 0x02DC, "~"},
    {0x2010, 0x2015, "-"},    {0x2018, 0x201B, "'"},  {0x201C, 0x201F, "\""},
    {0x2022, 0x2022, "\xF9"}, {0x2032, 0x2032, "'"},  {0x2033, 0x2033, "\""},
    {0x2039, 0x2039, "<"},    {0x203A, 0x203A, ">"},  {0x2044, 0x2044, "/"},
    {0x20AC, 0x20AC, "EUR"},  {0x2212, 0x2212, "-"},
};
static_assert([] {
  for (size_t i = 1; i < std::size(kSpelled); ++i)
    if (kSpelled[i - 1].last >= kSpelled[i].first) return false;
  return true;
}());

// Our spelling of c, or null.
const std::string_view* spellingOf(char32_t c) {
  const Spelling* spelled =
      std::lower_bound(std::begin(kSpelled), std::end(kSpelled), c,
                       [](const Spelling& s, char32_t wanted) { return s.last < wanted; });
  return spelled != std::end(kSpelled) && spelled->first <= c ? &spelled->bytes : nullptr;
}

}  // namespace

std::string transliterationOf(char32_t c) {
  if (const std::string_view* spelled = spellingOf(c)) return std::string(*spelled);
  std::u32string base = compatibilityBaseOf(c);
  // A spacing mark decomposes into a space and the mark: no form of the sign.
  if (base == U" " && cellFitOf(c) == CellFit::One && c != U' ' && !isSpace(c)) return {};
  std::string form;
  for (char32_t part : base) {
    if (int b = cp437Of(part); b >= 0) {
      form += static_cast<char>(b);
    } else if (const std::string_view* spelled = part != c ? spellingOf(part) : nullptr) {
      form += *spelled;
    } else {
      return {};
    }
  }
  return form;
}

char32_t narrowSymbolOf(char32_t c) {
  constexpr std::pair<char32_t, char32_t> kNarrow[] = {
      {U'\u2705', U'\u2713'},      // white heavy check mark: check mark
      {U'\u274C', U'\u2717'},      // cross mark: ballot x
      {U'\u274E', U'\u2717'},      // negative squared cross mark: ballot x
      {U'\u2753', U'?'},           // black question mark ornament
      {U'\u2754', U'?'},           // white question mark ornament
      {U'\u2755', U'!'},           // white exclamation mark ornament
      {U'\u2757', U'!'},           // heavy exclamation mark symbol
      {U'\u2795', U'+'},           // heavy plus sign
      {U'\u2796', U'\u2212'},      // heavy minus sign: minus sign
      {U'\u2797', U'\u00F7'},      // heavy division sign: division sign
      {U'\u2B1B', U'\u25A0'},      // black large square: black square
      {U'\u2B1C', U'\u25A1'},      // white large square: white square
      {U'\u2B50', U'\u2605'},      // white medium star: black star
      {U'\u2B55', U'\u25CB'},      // heavy large circle: white circle
      {U'\u26AA', U'\u25CB'},      // medium white circle: white circle
      {U'\u26AB', U'\u25CF'},      // medium black circle: black circle
      {U'\U0001F534', U'\u25CF'},  // large red circle: black circle
      {U'\U0001F535', U'\u25CF'},  // large blue circle: black circle
  };
  for (auto [wide, narrow] : kNarrow)
    if (wide == c) return narrow;
  return 0;
}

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

void appendHexByte(std::string_view prefix, uint8_t b, std::string& out) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  out += prefix;
  out += kHex[b >> 4];
  out += kHex[b & 0xF];
}
