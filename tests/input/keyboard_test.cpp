#include "input/keyboard.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/headless.h"

TEST(KeyCode, FromBiosKeyWords) {
  struct Case {
    uint16_t word;
    KeyCode expected;
  } cases[] = {
      {0x1C0D, KeyEnter},    {0x1C0A, KeyCtrlEnter}, {0x4100, KeyF7},
      {0x8400, KeyCtrlPgUp}, {0x2D00, 0x2D20},       {0x0000, 0x0020},  // Alt-X; Ctrl-Break
      {0x011B, KeyEsc},      {0x3920, KeySpace},     {0x0E08, KeyBackspace},
      {0x4800, KeyUp},       {0x2E03, KeyCtrlC},     {0x0082, 0x82},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "word 0x" << c.word);
    EXPECT_EQ(keyCodeOf(c.word), c.expected);
  }
}

TEST(KeyCode, ReadKeyTakesScriptedKeysInOrder) {
  Headless h;
  installHeadless(h);
  pushKeys(h, {KeyF7, 'a', KeyCtrlPgUp});
  EXPECT_EQ(pollKey(), 1);
  EXPECT_EQ(readKey(), KeyF7);
  EXPECT_EQ(readKey(), 'a');
  EXPECT_EQ(readKey(), KeyCtrlPgUp);
  EXPECT_EQ(h.presents, 3);  // the frame is shown before every wait
}

TEST(UpperChar, AsciiAccentsAndKeys) {
  struct Case {
    uint16_t in, out;
  } cases[] = {
      {0x84, 0x8E}, {0x8A, 0x45},     {0x61, 0x41}, {0x7A, 0x5A}, {0x4120, 0x4120},
      {0x20, 0x20}, {0x9B, 0x9B},     {0xA4, 0xA5}, {0x98, 0x59}, {0x7B, 0x7B},
      {0x41, 0x41}, {0x0184, 0x0184},  // a KeyCode above 255 is never looked up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.in);
    EXPECT_EQ(upperChar(c.in), c.out);
  }
  for (int i = 0; i < 25; ++i) EXPECT_EQ(upperChar(accentLower[i]), accentUpper[i]);
}

TEST(UpperString, InPlaceKeepsBytesWithoutPartner) {
  char text[] = "\x67\x72\x94\xE1\x65";
  EXPECT_EQ(upperString(text), text);
  EXPECT_EQ(std::memcmp(text, "\x47\x52\x99\xE1\x45", 6), 0);
}

TEST(WarnBeep, RingsTheBell) {
  Headless h;
  installHeadless(h);
  warnBeep();
  EXPECT_EQ(h.bells, 1);
}
