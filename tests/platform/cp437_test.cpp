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
