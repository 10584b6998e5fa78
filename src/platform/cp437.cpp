/*
 * Translates byte values to Unicode characters and back by two separate routes. The fixed code
 * page 437 route reads tables worked out at compile time: unicodeOf feeds both the ready UTF-8
 * glyphs and the sorted reverse table. The document route reads documentCharacters, a table that
 * can be changed at run time, starts as a copy of code page 437 and is filled by the first lookup
 * or change. The by-byte document queries go through characterOf, which makes sure of that
 * filling, and setOwnCharacter replaces single entries after checking their width.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>

namespace {

// Every character of the code page is in the Basic Multilingual Plane: 16 bits each.
constexpr char16_t kLow[32] = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};

// Indexed by byte minus 0x80, so the order of the entries is the mapping itself: 0xB3 reads entry
// 0x33, U+2502.
constexpr char16_t kHigh[128] = {
    // 0x80
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    // 0x90
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    // 0xA0
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    // 0xB0
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    // 0xC0
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    // 0xD0
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    // 0xE0
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    // 0xF0
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0'};

// Needs b from 0 to 255, as nothing checks the index. 0x7F lies between the two tables and is
// answered on its own.
constexpr char32_t unicodeOf(int b) {
  if (b < 0x20) return kLow[b];
  if (b < 0x7F) return static_cast<char32_t>(b);
  if (b == 0x7F) return U'\u2302';
  return kHigh[b - 0x80];
}

// The bytes have no terminator; length says how many of them count.
struct Utf8Glyph {
  char bytes[4];
  uint8_t length;
};

// Writes the lead byte, then six bits per continuation byte, with no terminator. U+2502 takes the
// three-byte branch and becomes E2 94 82.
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

// Built at compile time with static storage, so views into it stay valid for the whole run.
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
  // 0x7F has a picture outside ASCII, U+2302, so it belongs here too: bytes 0x7F to 0xFF fill
  // entries 0 to 128.
  for (int b = 0x7F; b < 0x100; ++b) t[b - 0x7F] = {unicodeOf(b), static_cast<uint8_t>(b)};
  // cp437FromUnicode searches by halving, which works only on entries in ascending code point
  // order.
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
// False until the whole table has been filled; before that its entries are all zero and must not
// be read.
bool charactersSet = false;

// The glyph is derived from c here, so an entry's code point and UTF-8 form cannot disagree. Width
// is not checked; setOwnCharacter does that first.
void setCharacter(uint8_t b, char32_t c, uint8_t nearest, bool own) {
  documentCharacters[b] = {c, glyphOf(c), nearest, own};
}

const ByteCharacter& characterOf(uint8_t b) {
  if (!charactersSet) useCp437Characters();
  return documentCharacters[b];
}

// Characters of the Basic Multilingual Plane that do not take one terminal cell: combining
// marks, joiners and other format characters, the scripts whose letters combine (Hebrew and
// Arabic points, the Indic and South-East Asian scripts, Hangul jamo), the wide ranges of East
// Asia and the symbols that show as wide emoji.
struct Range {
  // Both ends are inclusive. 16 bits are enough because takesOneCell settles everything above
  // 0xFFFF before it reads the table.
  uint16_t first, last;
};
constexpr Range kNotOneCell[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05C7}, {0x0600, 0x061C}, {0x064B, 0x065F},
    {0x0670, 0x0670}, {0x06D6, 0x06ED}, {0x0700, 0x08FF}, {0x0900, 0x109F}, {0x1100, 0x11FF},
    {0x135D, 0x135F}, {0x1700, 0x18AF}, {0x1920, 0x1CFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x2028, 0x202E}, {0x2060, 0x206F}, {0x20D0, 0x20FF}, {0x231A, 0x231B}, {0x2329, 0x232A},
    {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615},
    {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB},
    {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA},
    {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705},
    {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755},
    {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2B1B, 0x2B1C},
    {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x2CEF, 0x2CF1}, {0x2D7F, 0x2D7F}, {0x2DE0, 0x2DFF},
    {0x2E80, 0xA4CF}, {0xA66F, 0xA67D}, {0xA69E, 0xA69F}, {0xA800, 0xABFF}, {0xAC00, 0xD7FF},
    {0xF900, 0xFAFF}, {0xFB1E, 0xFB1E}, {0xFE00, 0xFE0F}, {0xFE10, 0xFE19}, {0xFE20, 0xFE6F},
    {0xFEFF, 0xFEFF}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0xFFF0, 0xFFFF},
};

// Whether a terminal gives c exactly one cell. Beyond the Basic Multilingual Plane only the
// historic scripts and the mathematical letters do; emoji and the ideographs there are wide.
bool takesOneCell(char32_t c) {
  if (c < 0xA0) return false;  // controls; ASCII is code page 437's
  // U+1D400 passes by the second range, while U+1F600 and U+20000 fall outside both and are
  // refused.
  if (c > 0xFFFF) return c < 0x16FE0 || (c >= 0x1D000 && c < 0x1F000);
  return std::none_of(std::begin(kNotOneCell), std::end(kNotOneCell),
                      [c](Range r) { return c >= r.first && c <= r.last; });
}

}  // namespace

char32_t cp437ToUnicode(uint8_t b) {
  return unicodeOf(b);
}

std::string_view cp437Utf8(uint8_t b) {
  return {kGlyphs[b].bytes, kGlyphs[b].length};
}

// Printable ASCII is answered directly, so a space gives 0x20 and never byte 0, which shows as a
// space too.
int cp437FromUnicode(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), c,
                             [](ReverseEntry e, char32_t v) { return e.c < v; });
  // The search stops at the first entry not below c, which may be a different character or the end
  // of the table, so both are ruled out.
  if (it != kReverse.end() && it->c == c) return it->b;
  return -1;
}

int encodeUtf8(char32_t c, char* out) {
  return encode(c, out);
}

char32_t byteCharacter(uint8_t b) {
  return characterOf(b).codePoint;
}

// The view points into the live table: a later change to byte b rewrites the bytes under it while
// its length stays, so copy the text to keep it across changes.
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

// Scans upwards, so the lowest byte wins when two stand for the same character: with 0x80 set to
// U+00E9, which 0x82 also shows by default, the answer is 0x80.
int byteOfCharacter(char32_t c) {
  for (int b = 0; b < 256; ++b) {
    const ByteCharacter& e = characterOf(static_cast<uint8_t>(b));
    // Below 0x80 only the document's own entries count, so U+2302 is not found at 0x7F by default.
    if ((b >= 0x80 || e.own) && e.codePoint == c) return b;
  }
  return -1;
}

// Also discards any characters the document had set. It writes through setCharacter rather than
// characterOf, which would call back here while the flag is still false.
void useCp437Characters() {
  for (int b = 0; b < 256; ++b) {
    setCharacter(static_cast<uint8_t>(b), unicodeOf(b), static_cast<uint8_t>(b), false);
  }
  charactersSet = true;
}

bool setOwnCharacter(uint8_t b, char32_t c, uint8_t nearest) {
  if (!takesOneCell(c)) return false;
  // The defaults must go in first: otherwise the next lookup would find the flag false, fill the
  // table and overwrite this entry.
  if (!charactersSet) useCp437Characters();
  setCharacter(b, c, nearest, true);
  return true;
}
