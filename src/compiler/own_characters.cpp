#include "compiler/own_characters.h"

#include <algorithm>
#include <string>

#include "compiler/charset.h"
#include "compiler/unicode.h"
#include "platform/cp437.h"

namespace {

// Whether byte b of the table stands for text: a character of the document's own, or a code
// page 437 character from 0x20 (not the picture of a control value, nor 0x7F).
bool showsText(const CharacterTable& table, const std::array<bool, kByteValues>& own, int b) {
  return own[b] || (b >= 0x20 && b != 0x7F && table.codePoint[b] == cp437ToUnicode(b));
}

// The byte that shows c as text, the document's own first; -1 for none.
int byteShowing(const CharacterTable& table, const std::array<bool, kByteValues>& own, char32_t c) {
  int found = -1;
  for (int b = 0; b < kByteValues; ++b) {
    if (table.codePoint[b] != c || !showsText(table, own, b)) continue;
    if (own[b]) return b;
    if (found < 0) found = b;
  }
  return found;
}

void setSearchKey(CharacterTable& table, int b) {
  std::string key = searchKeyOf(table.codePoint[b]);
  if (key.size() > kMaxSearchKeyLength) key = utf8Of(table.codePoint[b]);
  table.searchKeyLength[b] = static_cast<uint8_t>(key.size());
  std::copy(key.begin(), key.end(), table.searchKey[b]);
}

// A byte's other case is the byte of its character's other case when that character's other
// case is it again, so that the pairs go both ways (µ, whose capital is Greek Μ, has none).
void setOtherCases(CharacterTable& table, const std::array<bool, kByteValues>& own) {
  for (int b = 0; b < kByteValues; ++b) {
    table.otherCase[b] = static_cast<uint8_t>(b);
    if (!showsText(table, own, b)) continue;
    char32_t c = table.codePoint[b];
    char32_t other = otherCaseOf(c);
    if (other == c || otherCaseOf(other) != c) continue;
    if (int o = byteShowing(table, own, other); o >= 0)
      table.otherCase[b] = static_cast<uint8_t>(o);
  }
}

}  // namespace

std::vector<uint8_t> freeByteValues(const UsedBytes& used) {
  std::vector<uint8_t> free;
  for (int b = 0x80; b < kByteValues; ++b)
    if (!used[b] && !viewerDrawsByte(static_cast<uint8_t>(b)))
      free.push_back(static_cast<uint8_t>(b));
  for (uint8_t b : kSpareControlBytes)
    if (!used[b]) free.push_back(b);
  return free;
}

uint8_t nearestByteOf(char32_t c) {
  std::string form = transliterationOf(c);
  auto b = form.size() == 1 ? static_cast<uint8_t>(form[0]) : uint8_t{'?'};
  return b >= 0x20 && b != 0x7F ? b : uint8_t{'?'};
}

CharacterTable ownCharacterTable(std::span<const char32_t> characters, const UsedBytes& used,
                                 size_t& fitted) {
  CharacterTable table;
  std::array<bool, kByteValues> own{};
  for (int b = 0; b < kByteValues; ++b) {
    table.codePoint[b] = cp437ToUnicode(static_cast<uint8_t>(b));
    table.nearest[b] = static_cast<uint8_t>(b);
  }
  std::vector<uint8_t> free = freeByteValues(used);
  fitted = std::min(free.size(), characters.size());
  for (size_t i = 0; i < fitted; ++i) {
    table.codePoint[free[i]] = characters[i];
    table.nearest[free[i]] = nearestByteOf(characters[i]);
    own[free[i]] = true;
  }
  for (int b = 0; b < kByteValues; ++b) setSearchKey(table, b);
  setOtherCases(table, own);
  return table;
}
