#include "platform/cp437.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <array>

namespace {

constexpr char32_t kLow[32] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

constexpr char32_t kHigh[128] = {
    // 0x80
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 0x90
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 0xA0
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 0xB0
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 0xC0
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 0xD0
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 0xE0
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 0xF0
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

constexpr char32_t unicodeOf(int b) {
  if (b < 0x20) return kLow[b];
  if (b < 0x7F) return static_cast<char32_t>(b);
  if (b == 0x7F) return U'\u2302';
  return kHigh[b - 0x80];
}

struct Utf8Glyph {
  char bytes[4];
  uint8_t length;
};

constexpr int encode(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

constexpr Utf8Glyph glyphOf(char32_t c) {
  Utf8Glyph g{};
  g.length = static_cast<uint8_t>(encode(c, g.bytes));
  return g;
}

constexpr std::array<Utf8Glyph, 256> kGlyphs = [] {
  std::array<Utf8Glyph, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = glyphOf(unicodeOf(b));
  return t;
}();

struct ReverseEntry {
  char32_t c;
  uint8_t b;
};

// Characters 0x80 and up, sorted by code point, for the reverse lookup.
constexpr std::array<ReverseEntry, 129> kReverse = [] {
  std::array<ReverseEntry, 129> t{};
  for (int b = 0x7F; b < 0x100; ++b) t[b - 0x7F] = {unicodeOf(b), static_cast<uint8_t>(b)};
  std::sort(t.begin(), t.end(), [](ReverseEntry a, ReverseEntry b) { return a.c < b.c; });
  return t;
}();

// What a byte stands for in the open document; filled on first use with code page 437.
struct ByteCharacter {
  char32_t codePoint;
  Utf8Glyph glyph;
  uint8_t nearest;
  bool own;
};

ByteCharacter documentCharacters[256];
bool charactersSet = false;

void setCharacter(uint8_t b, char32_t c, uint8_t nearest, bool own) {
  documentCharacters[b] = {c, glyphOf(c), nearest, own};
}

const ByteCharacter& characterOf(uint8_t b) {
  if (!charactersSet) useCp437Characters();
  return documentCharacters[b];
}

// The width a terminal gives c, from the C library's Unicode data (the C.UTF-8 locale, whatever
// the reader's own). Without that data the character is taken as one cell: the tool writes no
// other kind.
bool takesOneCell(char32_t c) {
  if (c < 0xA0) return false;  // controls; ASCII is code page 437's
  static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  if (!utf8) return true;
  locale_t previous = uselocale(utf8);
  int width = wcwidth(static_cast<wchar_t>(c));
  uselocale(previous);
  return width == 1;
}

}  // namespace

char32_t cp437ToUnicode(uint8_t b) {
  return unicodeOf(b);
}

std::string_view cp437Utf8(uint8_t b) {
  return {kGlyphs[b].bytes, kGlyphs[b].length};
}

int cp437FromUnicode(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), c,
                             [](ReverseEntry e, char32_t v) { return e.c < v; });
  if (it != kReverse.end() && it->c == c) return it->b;
  return -1;
}

int encodeUtf8(char32_t c, char* out) {
  return encode(c, out);
}

char32_t byteCharacter(uint8_t b) {
  return characterOf(b).codePoint;
}

std::string_view byteUtf8(uint8_t b) {
  const Utf8Glyph& g = characterOf(b).glyph;
  return {g.bytes, g.length};
}

uint8_t byteNearestCp437(uint8_t b) {
  return characterOf(b).nearest;
}

bool byteIsOwnCharacter(uint8_t b) {
  return characterOf(b).own;
}

int byteOfCharacter(char32_t c) {
  for (int b = 0; b < 256; ++b) {
    const ByteCharacter& e = characterOf(static_cast<uint8_t>(b));
    if ((b >= 0x80 || e.own) && e.codePoint == c) return b;
  }
  return -1;
}

void useCp437Characters() {
  for (int b = 0; b < 256; ++b) {
    setCharacter(static_cast<uint8_t>(b), unicodeOf(b), static_cast<uint8_t>(b), false);
  }
  charactersSet = true;
}

bool setOwnCharacter(uint8_t b, char32_t c, uint8_t nearest) {
  if (!takesOneCell(c)) return false;
  if (!charactersSet) useCp437Characters();
  setCharacter(b, c, nearest, true);
  return true;
}
