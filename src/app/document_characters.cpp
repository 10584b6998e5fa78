#include "app/document_characters.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "input/keyboard.h"
#include "platform/cp437.h"

namespace {

bool mayHoldOwnCharacter(uint8_t b) {
  if (b >= 0x80) return !viewerDrawsByte(b);
  return std::find(std::begin(kSpareControlBytes), std::end(kSpareControlBytes), b) !=
         std::end(kSpareControlBytes);
}

// A nearest form among the marks and controls would be no character at all.
uint8_t nearestOf(const CharacterTable& table, uint8_t b) {
  return table.nearest[b] < 0x20 ? '?' : table.nearest[b];
}

// A byte whose case the table may give: one showing the table's character, from the upper half
// or the document's own.
bool hasTableCase(const CharacterTable& table, uint8_t b) {
  if (byteCharacter(b) != table.codePoint[b]) return false;
  return byteIsOwnCharacter(b) || (b >= 0x80 && !viewerDrawsByte(b));
}

// Each letter folds to the byte of its other case when that one has the smaller code point: the
// capital in every alphabet a table holds (Latin, Greek, Cyrillic), so the folded search text
// reads in capitals as with code page 437. ASCII folds as always. A byte whose fold would fold
// again (a table whose pairs do not match up) stays itself.
void useCaseOf(const CharacterTable& table) {
  uint8_t upper[kByteValues];
  for (int b = 0; b < kByteValues; ++b) {
    upper[b] = static_cast<uint8_t>(b >= 'a' && b <= 'z' ? b - 0x20 : b);
    auto self = static_cast<uint8_t>(b);
    uint8_t other = table.otherCase[b];
    if (other != self && hasTableCase(table, self) && hasTableCase(table, other) &&
        table.codePoint[other] < table.codePoint[b])
      upper[b] = other;
  }
  for (uint8_t& u : upper) {
    if (upper[u] != u) u = static_cast<uint8_t>(&u - upper);
  }
  setUpperCase(upper);
}

}  // namespace

void useCharacterTable(const CharacterTable* table) {
  useCp437Characters();
  if (!table) {
    searchKeys = classicSearchKeys();
    return setUpperCase(nullptr);
  }
  for (int b = 0; b < kByteValues; ++b) {
    auto byte = static_cast<uint8_t>(b);
    char32_t c = table->codePoint[b];
    if (mayHoldOwnCharacter(byte) && c != cp437ToUnicode(byte))
      setOwnCharacter(byte, c, nearestOf(*table, byte));
  }
  useCaseOf(*table);
  searchKeys = searchKeysOf(*table);
}

SearchKeys searchKeysOf(const CharacterTable& table) {
  // A byte the table gives no key folds by its case alone, as a byte of code page 437 did; the
  // line feed reads as the space, so a phrase is found across a line end.
  const std::array<uint8_t, 256>& upper = upperTable();
  auto keyOf = [&](int b) {
    if (b == '\n') b = ' ';
    std::string key(table.searchKey[b], table.searchKeyLength[b]);
    return key.empty() ? std::string(1, '\0') + static_cast<char>(upper[b]) : key;
  };
  std::array<std::string, kByteValues> keyed;
  for (int b = 0; b < kByteValues; ++b) keyed[b] = keyOf(b);
  SearchKeys keys{};
  // Byte 0 ends a text and matches no pattern character.
  for (int b = 1; b < kByteValues; ++b) {
    int first = 1;
    while (keyed[first] != keyed[b]) ++first;
    keys[b] = static_cast<uint8_t>(first);
  }
  return keys;
}
