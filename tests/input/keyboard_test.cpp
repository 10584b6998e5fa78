#include "input/keyboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "platform/headless.h"

TEST(KeyCode, FromKeyWords) {
  struct Case {
    KeyWord word;
    KeyCode expected;
  } cases[] = {
      {KeyWordEnter, 0x0D},      {KeyWordCtrlEnter, 0x0A}, {KeyWordF7, 0x4120},
      {KeyWordCtrlPgUp, 0x8420}, {KeyWordAltX, 0x2D20},    {0x0000, 0x0020},  // Ctrl-Break
      {KeyWordEsc, 0x1B},        {KeyWordSpace, 0x20},     {KeyWordBackspace, 0x08},
      {KeyWordUp, 0x4820},       {KeyWordCtrlC, 0x03},     {0x0082, 0x82},  // é
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "word 0x" << c.word);
    EXPECT_EQ(keyCodeOf(c.word), c.expected);
  }
}

// The KeyCodes the key loops act on, made from their key words, have the values every loop
// compares with; the word a test queues for one gives it back.
TEST(KeyCode, NamedKeysHaveTheirValues) {
  const std::pair<KeyCode, KeyCode> cases[] = {
      {KeyCtrlC, 0x03},       {KeyBackspace, 0x08}, {KeyTab, 0x09},        {KeyCtrlEnter, 0x0A},
      {KeyEnter, 0x0D},       {KeyCtrlP, 0x10},     {KeyCtrlR, 0x12},      {KeyCtrlT, 0x14},
      {KeyCtrlW, 0x17},       {KeyCtrlY, 0x19},     {KeyCtrlZ, 0x1A},      {KeyEsc, 0x1B},
      {KeySpace, 0x20},       {KeyF1, 0x3B20},      {KeyF2, 0x3C20},       {KeyF3, 0x3D20},
      {KeyF4, 0x3E20},        {KeyF5, 0x3F20},      {KeyF6, 0x4020},       {KeyF7, 0x4120},
      {KeyF8, 0x4220},        {KeyF9, 0x4320},      {KeyF10, 0x4420},      {KeyF11, 0x8520},
      {KeyF12, 0x8620},       {KeyHome, 0x4720},    {KeyUp, 0x4820},       {KeyPgUp, 0x4920},
      {KeyLeft, 0x4B20},      {KeyRight, 0x4D20},   {KeyEnd, 0x4F20},      {KeyDown, 0x5020},
      {KeyPgDn, 0x5120},      {KeyIns, 0x5220},     {KeyDel, 0x5320},      {KeyCtrlLeft, 0x7320},
      {KeyCtrlRight, 0x7420}, {KeyCtrlEnd, 0x7520}, {KeyCtrlPgDn, 0x7620}, {KeyCtrlHome, 0x7720},
      {KeyCtrlPgUp, 0x8420},
  };
  for (const auto& [named, value] : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "0x" << value);
    EXPECT_EQ(named, value);
    EXPECT_EQ(keyCodeOf(keyWordOf(named)), named);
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

TEST(UpperChar, FollowsTheDocumentsFoldAndBackToCodePage437) {
  uint8_t upper[256];
  for (int b = 0; b < 256; ++b) upper[b] = static_cast<uint8_t>(b);
  upper[0x81] = 0x80;  // a document's ж folding to its Ж
  upper[0x79] = 'Y';   // y
  setUpperCase(upper);
  EXPECT_EQ(upperChar(0x81), 0x80);
  EXPECT_EQ(upperTable()[0x81], 0x80);
  EXPECT_EQ(upperChar(0x84), 0x84);  // code page 437's ä fold is gone with its letter
  EXPECT_EQ(upperChar('y'), 'Y');
  EXPECT_EQ(upperChar(0x4120), 0x4120);
  setUpperCase(nullptr);
  EXPECT_EQ(upperChar(0x81), 0x9A);
  EXPECT_EQ(upperChar(0x84), 0x8E);
}

TEST(TypedByte, CharactersAndTheDocumentsOwnAtControlValues) {
  const struct {
    KeyCode key;
    int typed;
  } cases[] = {
      {'a', 'a'},   {0x20, 0x20},   {0xFF, 0xFF}, {0x7F, 0x7F}, {0xFE05, 5},  {0xFE1B, 0x1B},
      {KeyEsc, -1}, {KeyCtrlP, -1}, {KeyF7, -1},  {KeyDel, -1}, {0x0184, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(typedByte(c.key), c.typed) << std::hex << c.key;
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
