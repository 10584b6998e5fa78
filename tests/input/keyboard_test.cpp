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

TEST(UpperChar, AsciiAndKeys) {
  struct Case {
    uint16_t in, out;
  } cases[] = {
      {0x61, 0x41}, {0x7A, 0x5A},     {0x41, 0x41},     {0x7B, 0x7B},
      {0x20, 0x20}, {0x4120, 0x4120}, {0x0184, 0x0184},  // a KeyCode above 255 is never looked up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.in);
    EXPECT_EQ(upperChar(c.in), c.out);
  }
}

TEST(UpperChar, AccentedLettersOfCodePage437) {
  struct Case {
    uint16_t in, out;
  } cases[] = {
      // Letters with a capital in the code page take it.
      {0x84, 0x8E},  // ä Ä
      {0x82, 0x90},  // é É
      {0x94, 0x99},  // ö Ö
      {0x81, 0x9A},  // ü Ü
      {0xA4, 0xA5},  // ñ Ñ
      {0x87, 0x80},  // ç Ç
      {0x86, 0x8F},  // å Å
      {0x91, 0x92},  // æ Æ
      // The others lose their accent.
      {0x85, 'A'},  // à
      {0xA0, 'A'},  // á
      {0x83, 'A'},  // â
      {0x8A, 'E'},  // è
      {0x88, 'E'},  // ê
      {0x89, 'E'},  // ë
      {0x8C, 'I'},  // î
      {0x8B, 'I'},  // ï
      {0x8D, 'I'},  // ì
      {0xA1, 'I'},  // í
      {0x93, 'O'},  // ô
      {0x95, 'O'},  // ò
      {0xA2, 'O'},  // ó
      {0x96, 'U'},  // û
      {0x97, 'U'},  // ù
      {0xA3, 'U'},  // ú
      {0x98, 'Y'},  // ÿ
      // Bytes without a partner stay, capitals included.
      {0x9B, 0x9B},  // ¢
      {0xE1, 0xE1},  // ß
      {0x8E, 0x8E},  // Ä
      {0x80, 0x80},  // Ç
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.in);
    EXPECT_EQ(upperChar(c.in), c.out);
  }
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
