/*
 * Checks that a character table comes back unchanged from its encoded text, that damaged texts are
 * refused, and that the spare control bytes stay clear of those the viewer draws itself. Both
 * codec tests start from sampleTable, which maps most bytes to themselves and adds a cased letter
 * pair with search keys and the highest code point.
 */
#include "doc/character_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

CharacterTable sampleTable() {
  CharacterTable t;
  for (int b = 0; b < kByteValues; ++b) {
    t.codePoint[b] = static_cast<uint32_t>(b);
    t.otherCase[b] = static_cast<uint8_t>(b);
    t.nearest[b] = static_cast<uint8_t>(b);
  }
  t.nearest[0x80] = t.nearest[0x81] = '?';
  t.codePoint[0x80] = 0x0416;  // Ж, its lower case at 0x81
  t.codePoint[0x81] = 0x0436;
  t.otherCase[0x80] = 0x81;
  t.otherCase[0x81] = 0x80;
  // Both letters carry the UTF-8 of the lower-case one, U+0436, so their keys are equal.
  for (int b : {0x80, 0x81}) {
    t.searchKeyLength[b] = 2;
    std::memcpy(t.searchKey[b], "\xD0\xB6", 2);
  }
  t.codePoint[0x05] = 0x10FFFF;
  return t;
}

std::vector<uint8_t> bytesOf(const std::string& s) {
  return {s.begin(), s.end()};
}

TEST(CharacterTable, RecordTextReadsBackAsWritten) {
  CharacterTable written = sampleTable();
  std::string text = encodeCharacterTable(written);
  // Six bytes for each of 256 entries, then the two 2-byte search keys: 1540 in all.
  EXPECT_EQ(text.size(), 256u * 6 + 4);
  CharacterTable read;
  ASSERT_TRUE(decodeCharacterTable(bytesOf(text), read));
  // This compares unused key bytes too, so decoding must leave them as sampleTable has them.
  EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
}

TEST(CharacterTable, ATextThatIsNoTableIsRefused) {
  std::string good = encodeCharacterTable(sampleTable());
  std::string badCodePoint = good;
  badCodePoint[0x05 * 6 + 2] = 0x11;  // U+11FFFF
  std::string surrogate = good;
  // Little-endian U+D800, a surrogate, as the code point of byte 0.
  surrogate[0] = '\x00', surrogate[1] = '\xD8', surrogate[2] = '\x00';
  std::string longKey = good;
  longKey[5] = static_cast<char>(kMaxSearchKeyLength + 1);
  for (const std::string& text : {good.substr(0, good.size() - 1), good + "x", badCodePoint,
                                  surrogate, longKey, std::string()}) {
    CharacterTable t;
    EXPECT_FALSE(decodeCharacterTable(bytesOf(text), t)) << text.size();
  }
}

TEST(CharacterTable, TheViewersOwnBytesAreNeverSpare) {
  for (uint8_t b : {0x10, 0x11, 0x18, 0x19, 0x1E, 0x1F, 0xB0, 0xC9, 0xCD, 0xDA, 0xFA})
    EXPECT_TRUE(viewerDrawsByte(b)) << int(b);
  for (uint8_t b : {0x80, 0x82, 0xE9, 0x41}) EXPECT_FALSE(viewerDrawsByte(b)) << int(b);
  for (uint8_t b : kSpareControlBytes) {
    EXPECT_FALSE(viewerDrawsByte(b)) << int(b);
    EXPECT_TRUE(b > 0x04 && (b < 0x08 || b > 0x0D)) << int(b);
  }
}

}  // namespace
