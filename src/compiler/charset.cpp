#include "compiler/charset.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "platform/cp437.h"

namespace {

constexpr char32_t kTableLimit = 0x800;

std::array<int16_t, kTableLimit> buildTable() {
  std::array<int16_t, kTableLimit> table{};
  for (char32_t c = 0; c < kTableLimit; ++c) table[c] = static_cast<int16_t>(cp437FromUnicode(c));
  return table;
}

// The base letter of every character from U+00C0 to U+017F, '*' where it takes more than one
// letter (kSpelled) or is no letter. Consulted only for the ones code page 437 lacks.
constexpr char32_t kFirstLetter = 0xC0;
constexpr std::string_view kBaseLetters =
    "AAAAAA*CEEEEIIII"   // U+00C0
    "DNOOOOO*OUUUUY**"   // U+00D0
    "aaaaaa*ceeeeiiii"   // U+00E0
    "dnooooo*ouuuuy*y"   // U+00F0
    "AaAaAaCcCcCcCcDd"   // U+0100
    "DdEeEeEeEeEeGgGg"   // U+0110
    "GgGgHhHhIiIiIiIi"   // U+0120
    "Ii**JjKkkLlLlLlL"   // U+0130
    "lLlNnNnNn*NnOoOo"   // U+0140
    "Oo**RrRrRrSsSsSs"   // U+0150
    "SsTtTtTtUuUuUuUu"   // U+0160
    "UuUuWwYyYZzZzZzs";  // U+0170

struct Spelling {
  char32_t first;
  char32_t last;
  std::string_view bytes;
};

// Sorted, not overlapping.
constexpr Spelling kSpelled[] = {
    {0x00A6, 0x00A6, "|"},   {0x00A8, 0x00A8, "\""},  {0x00A9, 0x00A9, "(c)"},
    {0x00AE, 0x00AE, "(R)"}, {0x00AF, 0x00AF, "-"},   {0x00B3, 0x00B3, "3"},
    {0x00B4, 0x00B4, "'"},   {0x00B8, 0x00B8, ","},   {0x00B9, 0x00B9, "1"},
    {0x00BE, 0x00BE, "3/4"}, {0x00C6, 0x00C6, "AE"},  {0x00D7, 0x00D7, "x"},
    {0x00DE, 0x00DE, "Th"},  {0x00DF, 0x00DF, "ss"},  {0x00E6, 0x00E6, "ae"},
    {0x00FE, 0x00FE, "th"},  {0x0132, 0x0132, "IJ"},  {0x0133, 0x0133, "ij"},
    {0x0149, 0x0149, "'n"},  {0x0152, 0x0152, "OE"},  {0x0153, 0x0153, "oe"},
    {0x0218, 0x0218, "S"},   {0x0219, 0x0219, "s"},   {0x021A, 0x021A, "T"},
    {0x021B, 0x021B, "t"},   {0x02BC, 0x02BC, "'"},   {0x02C6, 0x02C6, "^"},
    {0x02DC, 0x02DC, "~"},   {0x2000, 0x200A, " "},   {0x2010, 0x2015, "-"},
    {0x2018, 0x201B, "'"},   {0x201C, 0x201F, "\""},  {0x2022, 0x2022, "\xF9"},
    {0x2026, 0x2026, "..."}, {0x202F, 0x202F, " "},   {0x2032, 0x2032, "'"},
    {0x2033, 0x2033, "\""},  {0x2039, 0x2039, "<"},   {0x203A, 0x203A, ">"},
    {0x2044, 0x2044, "/"},   {0x20AC, 0x20AC, "EUR"}, {0x2122, 0x2122, "TM"},
    {0x2212, 0x2212, "-"},
};
static_assert([] {
  for (size_t i = 1; i < std::size(kSpelled); ++i)
    if (kSpelled[i - 1].last >= kSpelled[i].first) return false;
  return true;
}());

}  // namespace

std::string_view transliterationOf(char32_t c) {
  const Spelling* spelled =
      std::lower_bound(std::begin(kSpelled), std::end(kSpelled), c,
                       [](const Spelling& s, char32_t wanted) { return s.last < wanted; });
  if (spelled != std::end(kSpelled) && spelled->first <= c) return spelled->bytes;
  if (c < kFirstLetter || c - kFirstLetter >= kBaseLetters.size()) return {};
  std::string_view letter = kBaseLetters.substr(c - kFirstLetter, 1);
  return letter == "*" ? std::string_view{} : letter;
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
