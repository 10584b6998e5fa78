#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp437, CharactersOfEachRange) {
  const struct {
    uint8_t byte;
    char32_t unicode;
    const char* utf8;
  } cases[] = {
      {0x00, U' ', " "},                  // NUL shows as a blank
      {0x01, U'\u263A', "\xE2\x98\xBA"},  // the pictures of the control bytes
      {0x0A, U'\u25D9', "\xE2\x97\x99"},
      {0x1B, U'\u2190', "\xE2\x86\x90"},
      {0x1F, U'\u25BC', "\xE2\x96\xBC"},
      {0x20, U' ', " "},
      {'A', U'A', "A"},
      {0x7E, U'~', "~"},
      {0x7F, U'\u2302', "\xE2\x8C\x82"},
      {0x80, U'\u00C7', "\xC3\x87"},
      {0x82, U'\u00E9', "\xC3\xA9"},
      {0xB3, U'\u2502', "\xE2\x94\x82"},
      {0xC9, U'\u2554', "\xE2\x95\x94"},
      {0xE1, U'\u00DF', "\xC3\x9F"},
      {0xFE, U'\u25A0', "\xE2\x96\xA0"},
      {0xFF, U'\u00A0', "\xC2\xA0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(cp437ToUnicode(c.byte), c.unicode);
    EXPECT_EQ(cp437Utf8(c.byte), c.utf8);
  }
}

// Every byte from 0x20 on is text and comes back from its character; the control bytes' pictures
// and the control characters themselves are no text.
TEST(Cp437, EveryCharacterOfTheTextBytesFindsItsByte) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    char32_t c = cp437ToUnicode(static_cast<uint8_t>(b));
    char utf8[4];
    int length = encodeUtf8(c, utf8);
    EXPECT_EQ(cp437Utf8(static_cast<uint8_t>(b)), std::string_view(utf8, length));
    if (b >= 0x20) {
      EXPECT_EQ(cp437FromUnicode(c), b);
    } else if (b > 0) {
      EXPECT_EQ(cp437FromUnicode(c), -1);
      EXPECT_EQ(cp437FromUnicode(static_cast<char32_t>(b)), -1);
    }
  }
  for (char32_t c :
       {U'\u0000', U'\u007F', U'\u0080', U'\u009F', U'\u20AC', U'\u201C', U'\U0001F600', U'\uFFFD'})
    EXPECT_EQ(cp437FromUnicode(c), -1) << static_cast<uint32_t>(c);
}

TEST(Cp437, Utf8OfEachLength) {
  const struct {
    char32_t c;
    std::string utf8;
  } cases[] = {
      {U'\u0000', std::string(1, '\0')},
      {U'\u007F', "\x7F"},
      {U'\u0080', "\xC2\x80"},
      {U'\u07FF', "\xDF\xBF"},
      {U'\u0800', "\xE0\xA0\x80"},
      {U'\uFFFF', "\xEF\xBF\xBF"},
      {U'\U00010000', "\xF0\x90\x80\x80"},
      {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.c));
    char out[4];
    int length = encodeUtf8(c.c, out);
    EXPECT_EQ(std::string(out, length), c.utf8);
  }
}

}  // namespace
