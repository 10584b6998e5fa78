// What the tool asks of Unicode, answered by utf8proc: normalisation, cell widths, case, the
// search key and the compatibility forms behind a character's nearest form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How a character can stand in a document's text, whose bytes take one terminal cell each.
enum class CellFit {
  One,         // takes one cell: a letter, a digit, a sign, a space
  Wide,        // takes two: East Asian wide characters and emoji
  Dropped,     // a variation selector or joiner, which only chooses how its neighbours look
  NoCell,      // takes no cell of its own: a mark, a format character, a line separator
  Control,     // a control character
  Unassigned,  // no character (yet): an unassigned code point, a surrogate, beyond U+10FFFF
};
CellFit cellFitOf(char32_t c);

// Whether c is a space (general category Zs).
bool isSpace(char32_t c);

// Whether c belongs to the character before it as NFC sees it: a combining mark, or a Hangul
// vowel or final consonant that composes with the syllable before it.
bool joinsPrevious(char32_t c);

// The NFC form of the characters in utf8 (valid UTF-8), appended to out.
void appendComposed(std::string_view utf8, std::u32string& out);

// The letter of the other case (upper for lower, lower for upper); c itself when there is none.
char32_t otherCaseOf(char32_t c);

// The character decomposed, its combining marks removed, lower-cased, as UTF-8: what a search
// that ignores case and accents compares ("É" gives "e").
std::string searchKeyOf(char32_t c);

// The compatibility decomposition of c without its marks ("ǅ" gives "Dz", "…" gives "...");
// c alone when it has none.
std::u32string compatibilityBaseOf(char32_t c);

// The UTF-8 form of c.
std::string utf8Of(char32_t c);
