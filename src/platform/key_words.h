// Every key by name, as the PC keyboard BIOS gives it: a key word is the scan code << 8 | the
// character code (0 for keys without a character). The key decoder produces these words, the
// headless backend queues them, and input/keyboard.h derives its KeyCodes from them, so each key
// is spelt here once.
#pragma once

#include <cstdint>

using KeyWord = uint16_t;

// A key as the key loops see it: the character code when the key word has one, else the scan
// code * 256 + 0x20. Codes of 256 and above are therefore keys without a character, except the
// typed characters of a document's own that it keeps at control values (below).
using KeyCode = uint16_t;

// A character of the document's own kept at a control value (below 0x20, or 0x7F) is typed as
// this scan code with the byte, and its KeyCode is the whole word: no control key gives it, since
// every other code from 256 up ends in 0x20.
inline constexpr uint8_t kOwnCharacterScan = 0xFE;

constexpr KeyCode keyCodeOf(KeyWord word) {
  if ((word >> 8) == kOwnCharacterScan && (word & 0xFF)) return word;
  return (word & 0xFF) ? static_cast<KeyCode>(word & 0xFF)
                       : static_cast<KeyCode>((word & 0xFF00) | 0x20);
}

// A key word that gives the KeyCode: a character without a scan code, or the scan code alone.
constexpr KeyWord keyWordOf(KeyCode code) {
  if ((code >> 8) == kOwnCharacterScan) return code;
  return code >= 0x100 ? static_cast<KeyWord>(code & 0xFF00) : code;
}

// Keys with a character.
inline constexpr KeyWord KeyWordEsc = 0x011B;
inline constexpr KeyWord KeyWordBackspace = 0x0E08;
inline constexpr KeyWord KeyWordTab = 0x0F09;
inline constexpr KeyWord KeyWordEnter = 0x1C0D;
inline constexpr KeyWord KeyWordCtrlEnter = 0x1C0A;  // the line feed; a terminal's Ctrl-J
inline constexpr KeyWord KeyWordSpace = 0x3920;
inline constexpr KeyWord KeyWordCtrlC = 0x2E03;
inline constexpr KeyWord KeyWordCtrlP = 0x1910;
inline constexpr KeyWord KeyWordCtrlR = 0x1312;
inline constexpr KeyWord KeyWordCtrlS = 0x1F13;
inline constexpr KeyWord KeyWordCtrlT = 0x1414;
inline constexpr KeyWord KeyWordCtrlW = 0x1117;
inline constexpr KeyWord KeyWordCtrlY = 0x1519;
inline constexpr KeyWord KeyWordCtrlZ = 0x2C1A;
inline constexpr KeyWord KeyWordCtrlBackslash = 0x2B1C;
inline constexpr KeyWord KeyWordCtrlRightBracket = 0x1B1D;
inline constexpr KeyWord KeyWordCtrlCaret = 0x071E;
inline constexpr KeyWord KeyWordCtrlUnderscore = 0x0C1F;

// The keypad with Num Lock on, as terminals send it in application mode.
inline constexpr KeyWord KeyWordPadStar = 0x372A;
inline constexpr KeyWord KeyWordPadPlus = 0x4E2B;
inline constexpr KeyWord KeyWordPadMinus = 0x4A2D;
inline constexpr KeyWord KeyWordPadDot = 0x532E;
inline constexpr KeyWord KeyWordPadSlash = 0x352F;
inline constexpr KeyWord KeyWordPad0 = 0x5230;
inline constexpr KeyWord KeyWordPad1 = 0x4F31;
inline constexpr KeyWord KeyWordPad2 = 0x5032;
inline constexpr KeyWord KeyWordPad3 = 0x5133;
inline constexpr KeyWord KeyWordPad4 = 0x4B34;
inline constexpr KeyWord KeyWordPad5 = 0x4C35;
inline constexpr KeyWord KeyWordPad6 = 0x4D36;
inline constexpr KeyWord KeyWordPad7 = 0x4737;
inline constexpr KeyWord KeyWordPad8 = 0x4838;
inline constexpr KeyWord KeyWordPad9 = 0x4939;

// Keys without a character.
inline constexpr KeyWord KeyWordCtrlSpace = 0x0300;  // the NUL byte: Ctrl-Space, Ctrl-@
inline constexpr KeyWord KeyWordShiftTab = 0x0F00;
inline constexpr KeyWord KeyWordAltO = 0x1800;
inline constexpr KeyWord KeyWordAltP = 0x1900;
inline constexpr KeyWord KeyWordAltLeftBracket = 0x1A00;
inline constexpr KeyWord KeyWordAltX = 0x2D00;
inline constexpr KeyWord KeyWordAlt1 = 0x7800;

inline constexpr KeyWord KeyWordHome = 0x4700;
inline constexpr KeyWord KeyWordUp = 0x4800;
inline constexpr KeyWord KeyWordPgUp = 0x4900;
inline constexpr KeyWord KeyWordLeft = 0x4B00;
inline constexpr KeyWord KeyWordRight = 0x4D00;
inline constexpr KeyWord KeyWordEnd = 0x4F00;
inline constexpr KeyWord KeyWordDown = 0x5000;
inline constexpr KeyWord KeyWordPgDn = 0x5100;
inline constexpr KeyWord KeyWordIns = 0x5200;
inline constexpr KeyWord KeyWordDel = 0x5300;

inline constexpr KeyWord KeyWordCtrlHome = 0x7700;
inline constexpr KeyWord KeyWordCtrlUp = 0x8D00;
inline constexpr KeyWord KeyWordCtrlPgUp = 0x8400;
inline constexpr KeyWord KeyWordCtrlLeft = 0x7300;
inline constexpr KeyWord KeyWordCtrlRight = 0x7400;
inline constexpr KeyWord KeyWordCtrlEnd = 0x7500;
inline constexpr KeyWord KeyWordCtrlDown = 0x9100;
inline constexpr KeyWord KeyWordCtrlPgDn = 0x7600;
inline constexpr KeyWord KeyWordCtrlIns = 0x9200;
inline constexpr KeyWord KeyWordCtrlDel = 0x9300;

inline constexpr KeyWord KeyWordAltHome = 0x9700;
inline constexpr KeyWord KeyWordAltUp = 0x9800;
inline constexpr KeyWord KeyWordAltPgUp = 0x9900;
inline constexpr KeyWord KeyWordAltLeft = 0x9B00;
inline constexpr KeyWord KeyWordAltRight = 0x9D00;
inline constexpr KeyWord KeyWordAltEnd = 0x9F00;
inline constexpr KeyWord KeyWordAltDown = 0xA000;
inline constexpr KeyWord KeyWordAltPgDn = 0xA100;
inline constexpr KeyWord KeyWordAltIns = 0xA200;
inline constexpr KeyWord KeyWordAltDel = 0xA300;

inline constexpr KeyWord KeyWordF1 = 0x3B00;
inline constexpr KeyWord KeyWordF2 = 0x3C00;
inline constexpr KeyWord KeyWordF3 = 0x3D00;
inline constexpr KeyWord KeyWordF4 = 0x3E00;
inline constexpr KeyWord KeyWordF5 = 0x3F00;
inline constexpr KeyWord KeyWordF6 = 0x4000;
inline constexpr KeyWord KeyWordF7 = 0x4100;
inline constexpr KeyWord KeyWordF8 = 0x4200;
inline constexpr KeyWord KeyWordF9 = 0x4300;
inline constexpr KeyWord KeyWordF10 = 0x4400;
inline constexpr KeyWord KeyWordF11 = 0x8500;
inline constexpr KeyWord KeyWordF12 = 0x8600;

inline constexpr KeyWord KeyWordShiftF1 = 0x5400;
inline constexpr KeyWord KeyWordShiftF2 = 0x5500;
inline constexpr KeyWord KeyWordShiftF3 = 0x5600;
inline constexpr KeyWord KeyWordShiftF4 = 0x5700;
inline constexpr KeyWord KeyWordShiftF5 = 0x5800;
inline constexpr KeyWord KeyWordShiftF6 = 0x5900;
inline constexpr KeyWord KeyWordShiftF7 = 0x5A00;
inline constexpr KeyWord KeyWordShiftF8 = 0x5B00;
inline constexpr KeyWord KeyWordShiftF9 = 0x5C00;
inline constexpr KeyWord KeyWordShiftF10 = 0x5D00;
inline constexpr KeyWord KeyWordShiftF11 = 0x8700;
inline constexpr KeyWord KeyWordShiftF12 = 0x8800;

inline constexpr KeyWord KeyWordCtrlF1 = 0x5E00;
inline constexpr KeyWord KeyWordCtrlF2 = 0x5F00;
inline constexpr KeyWord KeyWordCtrlF3 = 0x6000;
inline constexpr KeyWord KeyWordCtrlF4 = 0x6100;
inline constexpr KeyWord KeyWordCtrlF5 = 0x6200;
inline constexpr KeyWord KeyWordCtrlF6 = 0x6300;
inline constexpr KeyWord KeyWordCtrlF7 = 0x6400;
inline constexpr KeyWord KeyWordCtrlF8 = 0x6500;
inline constexpr KeyWord KeyWordCtrlF9 = 0x6600;
inline constexpr KeyWord KeyWordCtrlF10 = 0x6700;
inline constexpr KeyWord KeyWordCtrlF11 = 0x8900;
inline constexpr KeyWord KeyWordCtrlF12 = 0x8A00;

inline constexpr KeyWord KeyWordAltF1 = 0x6800;
inline constexpr KeyWord KeyWordAltF2 = 0x6900;
inline constexpr KeyWord KeyWordAltF3 = 0x6A00;
inline constexpr KeyWord KeyWordAltF4 = 0x6B00;
inline constexpr KeyWord KeyWordAltF5 = 0x6C00;
inline constexpr KeyWord KeyWordAltF6 = 0x6D00;
inline constexpr KeyWord KeyWordAltF7 = 0x6E00;
inline constexpr KeyWord KeyWordAltF8 = 0x6F00;
inline constexpr KeyWord KeyWordAltF9 = 0x7000;
inline constexpr KeyWord KeyWordAltF10 = 0x7100;
inline constexpr KeyWord KeyWordAltF11 = 0x8B00;
inline constexpr KeyWord KeyWordAltF12 = 0x8C00;

// The mouse, as no key of the keyboard gives it (scan codes the PC keyboard has not). A terminal
// sends one wheel word for each row a notch moves; a click's cell travels beside its word
// (MachineState::click).
inline constexpr KeyWord KeyWordWheelUp = 0xF000;
inline constexpr KeyWord KeyWordWheelDown = 0xF100;
inline constexpr KeyWord KeyWordClick = 0xF200;
// The display changed its size (a terminal resized), as no key gives it: the machine hands it
// out only when the screen follows the display and the text mode's size would change.
inline constexpr KeyWord KeyWordResize = 0xF400;

// What a backend's takeKey returns once input has ended for good (end of file, hang-up); no key
// gives it.
inline constexpr KeyWord KeyWordEndOfInput = 0xFFFF;
