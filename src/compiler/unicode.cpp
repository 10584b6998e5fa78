/*
 * Classifies, composes and folds characters by means of utf8proc, holding no state between calls.
 * The search key and the compatibility base both go through decomposed, which gives one
 * character's parts in a fixed array of 32, and both fall back to the character itself when that
 * fails. Text of any length is composed apart from these, in a buffer that grows when needed.
 */
#include "compiler/unicode.h"

#include <utf8proc.h>

#include <array>
#include <vector>

#include "platform/cp437.h"

namespace {

constexpr bool isVariationSelector(char32_t c) {
  return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// Zero width non-joiner, zero width joiner, word joiner.
constexpr bool isJoiner(char32_t c) {
  return c == 0x200C || c == 0x200D || c == 0x2060;
}

// Terminals draw two regional indicators as one flag two cells wide.
constexpr bool isRegionalIndicator(char32_t c) {
  return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Hangul jamo that compose with the syllable or leading consonant before them.
constexpr bool isHangulVowelOrFinal(char32_t c) {
  // These are letters by category, not marks, so isMark alone would miss them in joinsPrevious.
  return c >= 0x1160 && c <= 0x11FF;
}

bool isMark(utf8proc_category_t category) {
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC ||
         category == UTF8PROC_CATEGORY_ME;
}

// The decomposition of c under options, into out; its length, or -1 when it does not fit.
int decomposed(char32_t c, utf8proc_option_t options, std::array<utf8proc_int32_t, 32>& out) {
  int boundary = 0;
  utf8proc_ssize_t n =
      utf8proc_decompose_char(static_cast<utf8proc_int32_t>(c), out.data(),
                              static_cast<utf8proc_ssize_t>(out.size()), options, &boundary);
  // utf8proc returns the length it needs even when that exceeds the room given, so a large n means
  // out is incomplete and must not be read.
  return n < 0 || static_cast<size_t>(n) > out.size() ? -1 : static_cast<int>(n);
}

}  // namespace

CellFit cellFitOf(char32_t c) {
  // Tested before the category: variation selectors are Mn and joiners Cf, so the switch below
  // would call them NoCell.
  if (isVariationSelector(c) || isJoiner(c)) return CellFit::Dropped;
  auto code = static_cast<utf8proc_int32_t>(c);
  if (!utf8proc_codepoint_valid(code)) return CellFit::Unassigned;
  switch (utf8proc_category(code)) {
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_CS:
      return CellFit::Unassigned;
    case UTF8PROC_CATEGORY_CC:
      return CellFit::Control;
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return CellFit::NoCell;
    default:
      break;
  }
  // Tested before the width, so that a single indicator counts as Wide whatever width utf8proc
  // gives it.
  if (isRegionalIndicator(c)) return CellFit::Wide;
  int width = utf8proc_charwidth(code);
  return width == 1 ? CellFit::One : width == 2 ? CellFit::Wide : CellFit::NoCell;
}

bool isSpace(char32_t c) {
  auto code = static_cast<utf8proc_int32_t>(c);
  return utf8proc_codepoint_valid(code) && utf8proc_category(code) == UTF8PROC_CATEGORY_ZS;
}

bool joinsPrevious(char32_t c) {
  auto code = static_cast<utf8proc_int32_t>(c);
  return isHangulVowelOrFinal(c) ||
         (utf8proc_codepoint_valid(code) && isMark(utf8proc_category(code)));
}

void appendComposed(std::string_view utf8, std::u32string& out) {
  std::array<utf8proc_int32_t, 64> small;
  std::vector<utf8proc_int32_t> large;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
  auto length = static_cast<utf8proc_ssize_t>(utf8.size());
  constexpr auto kOptions = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE);
  utf8proc_int32_t* buffer = small.data();
  auto room = static_cast<utf8proc_ssize_t>(small.size());
  // The first pass tries the array on the stack. If the text needs more, n is the count required
  // and nothing usable was written, so the second pass repeats the work in a vector of exactly
  // that size.
  utf8proc_ssize_t n = utf8proc_decompose(bytes, length, buffer, room, kOptions);
  if (n > room) {
    large.resize(static_cast<size_t>(n));
    buffer = large.data();
    n = utf8proc_decompose(bytes, length, buffer, n, kOptions);
  }
  if (n < 0) return;  // Pre: valid UTF-8, so this does not happen
  // Composes in place, so n can shrink: "e" and U+0301 come in as two codes and leave as the
  // single U+00E9.
  n = utf8proc_normalize_utf32(buffer, n, kOptions);
  for (utf8proc_ssize_t i = 0; i < n; ++i) out += static_cast<char32_t>(buffer[i]);
}

char32_t otherCaseOf(char32_t c) {
  auto code = static_cast<utf8proc_int32_t>(c);
  if (!utf8proc_codepoint_valid(code)) return c;
  // Upper case is tried first: "a" gives "A" at once, while "A" is its own upper case and goes on
  // to give "a". A digit passes through both unchanged.
  auto upper = static_cast<char32_t>(utf8proc_toupper(code));
  return upper != c ? upper : static_cast<char32_t>(utf8proc_tolower(code));
}

std::string searchKeyOf(char32_t c) {
  std::array<utf8proc_int32_t, 32> parts;
  constexpr auto kOptions = static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_STRIPMARK);
  int n = utf8proc_codepoint_valid(static_cast<utf8proc_int32_t>(c))
              ? decomposed(c, kOptions, parts)
              : -1;
  if (n < 0) return utf8Of(c);
  std::string key;
  // Lower-cases the parts, not c, as the marks are gone by then: U+00C9 leaves only "E", which
  // gives "e". A combining mark on its own has no parts left, so its key is empty.
  for (int i = 0; i < n; ++i) key += utf8Of(static_cast<char32_t>(utf8proc_tolower(parts[i])));
  return key;
}

std::u32string compatibilityBaseOf(char32_t c) {
  std::array<utf8proc_int32_t, 32> parts;
  // Unlike the search key, this adds the compatibility mappings and keeps the case: the ligature
  // U+FB01 gives "f" and "i".
  constexpr auto kOptions =
      static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_STRIPMARK);
  int n = utf8proc_codepoint_valid(static_cast<utf8proc_int32_t>(c))
              ? decomposed(c, kOptions, parts)
              : -1;
  if (n < 0) return {c};
  std::u32string base;
  for (int i = 0; i < n; ++i) base += static_cast<char32_t>(parts[i]);
  return base;
}

std::string utf8Of(char32_t c) {
  char bytes[4];
  // The bytes have no terminating zero, so the string is built from the length encodeUtf8 returns.
  return {bytes, static_cast<size_t>(encodeUtf8(c, bytes))};
}
