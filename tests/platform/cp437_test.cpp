// What the byte values stand for: code page 437, or the characters of the open document's own,
// as the terminal is sent them and typed characters are looked up.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/frame_diff.h"
#include "support/grid_cells.h"
#include "terminal_model.h"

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

struct OwnCharacters : testing::Test {
  void SetUp() override { useCp437Characters(); }
  void TearDown() override { useCp437Characters(); }
};

TEST_F(OwnCharacters, OnlyCharactersOfOneCellAreTaken) {
  const struct {
    uint8_t byte;
    char32_t c;
    bool taken;
  } cases[] = {
      {0x80, U'\u0416', true},       // Ж
      {0x81, U'\u2192', true},       // →
      {0x82, U'\u2713', true},       // ✓
      {0x83, U'\u26A0', true},       // ⚠ without its emoji selector
      {0x05, U'\u0141', true},       // Ł at a control value
      {0x84, U'\u0301', false},      // a combining acute
      {0x85, U'\u2705', false},      // ✅, two cells
      {0x86, U'\u4E2D', false},      // 中
      {0x87, U'\U0001F600', false},  // an emoji
      {0x88, U'\u200D', false},      // the zero-width joiner
      {0x89, U'\u0085', false},      // a control
      {0x8A, U'A', false},           // ASCII is code page 437's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.byte) << " U+" << uint32_t(c.c));
    EXPECT_EQ(setOwnCharacter(c.byte, c.c, '?'), c.taken);
    EXPECT_EQ(byteIsOwnCharacter(c.byte), c.taken);
    EXPECT_EQ(byteCharacter(c.byte), c.taken ? c.c : cp437ToUnicode(c.byte));
  }
}

TEST_F(OwnCharacters, ShownWrittenAndLookedUpThroughTheDocument) {
  ASSERT_TRUE(setOwnCharacter(0x80, U'\u0416', 'Z'));  // Ж where Ç was
  ASSERT_TRUE(setOwnCharacter(0x05, U'\u0141', 'L'));  // Ł
  EXPECT_EQ(byteUtf8(0x80), "\xD0\x96");
  EXPECT_EQ(byteUtf8(0x05), "\xC5\x81");
  EXPECT_EQ(byteUtf8(0x82), "\xC3\xA9");      // é kept
  EXPECT_EQ(byteUtf8(0x06), "\xE2\x99\xA0");  // ♠, the picture of 0x06
  EXPECT_EQ(byteNearestCp437(0x80), 'Z');
  EXPECT_EQ(byteNearestCp437(0x82), 0x82);
  EXPECT_EQ(byteOfCharacter(U'\u0416'), 0x80);
  EXPECT_EQ(byteOfCharacter(U'\u0141'), 0x05);
  EXPECT_EQ(byteOfCharacter(U'\u00E9'), 0x82);
  EXPECT_EQ(byteOfCharacter(U'\u00C7'), -1);  // Ç has lost its byte
  EXPECT_EQ(byteOfCharacter(U'\u2660'), -1);  // a control value's picture is no character
  useCp437Characters();
  EXPECT_EQ(byteCharacter(0x80), U'\u00C7');
  EXPECT_FALSE(byteIsOwnCharacter(0x05));
  EXPECT_EQ(byteOfCharacter(U'\u0416'), -1);
  EXPECT_EQ(byteOfCharacter(U'\u00C7'), 0x80);
}

TEST_F(OwnCharacters, TheTerminalIsSentTheDocumentsCharacters) {
  ASSERT_TRUE(setOwnCharacter(0x80, U'\u0416', 'Z'));
  ASSERT_TRUE(setOwnCharacter(0x05, U'\u2192', '>'));
  std::array<uint8_t, kGridBytes> cells{};
  putCells(cells.data(), 0, 0, std::string(80, ' '), 0x07);
  putCells(cells.data(), 3, 2, "\x80\x05\x82\xC4", 0x1F);
  FrameRenderer r;
  placeGrid(r, 80, 25);
  renderFrame(r, cells.data(), 0x2000, 0, 0);
  TerminalModel t = makeTerminalModel(80, 25);
  feedTerminalModel(t, r.writer.out);
  ASSERT_EQ(t.error, "");
  const char* const shown[] = {"\xD0\x96", "\xE2\x86\x92", "\xC3\xA9", "\xE2\x94\x80"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(modelCell(t, 2, 3 + i).glyph, shown[i]) << i;
}

}  // namespace
