#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

using namespace std::string_view_literals;

namespace {

struct DecodeCase {
  std::string_view bytes;
  std::vector<uint16_t> words;  // BIOS key words: scan code << 8 | character
  bool needsTimeout = false;    // the keys come only once the short wait has passed
};

std::string printable(std::string_view bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, c == 0x1B ? "ESC " : "%02X ", c);
    s += (c > 0x20 && c < 0x7F) ? std::string(1, static_cast<char>(c)) + " " : hex;
  }
  return s;
}

std::vector<uint16_t> takeAll(KeyDecoder& d) {
  std::vector<uint16_t> keys(d.keys.begin(), d.keys.end());
  d.keys.clear();
  return keys;
}

void checkCases(const std::vector<DecodeCase>& cases) {
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE("bytes: " + printable(c.bytes));
    KeyDecoder d;
    for (unsigned char b : c.bytes) feedKeyDecoder(d, b);
    std::vector<uint16_t> early = takeAll(d);
    timeOutKeyDecoder(d);
    std::vector<uint16_t> late = takeAll(d);
    std::vector<uint16_t> all = early;
    all.insert(all.end(), late.begin(), late.end());
    EXPECT_EQ(all, c.words);
    if (!c.needsTimeout) {
      EXPECT_EQ(early, c.words) << "keys held back until the timeout";
    }
    EXPECT_FALSE(keyDecoderMidSequence(d));
  }
}

// Every key the viewer acts on, as xterm, tmux, the Linux console and rxvt send it.
TEST(KeyDecoder, KeysAsTerminalsSendThem) {
  checkCases({
      {"\r", {KeyWordEnter}},
      {"\n", {KeyWordCtrlEnter}},             // Ctrl-J, the terminal's Ctrl-Enter
      {"\x1B[27;5;13~", {KeyWordCtrlEnter}},  // modifyOtherKeys
      {"\x1B[13;5u", {KeyWordCtrlEnter}},     // CSI u
      {"\t", {KeyWordTab}},
      {"\x1B[Z", {KeyWordShiftTab}},
      {"\x7F", {KeyWordBackspace}},
      {"\x08", {KeyWordBackspace}},  // Backspace as ^H
      {"\x1B", {KeyWordEsc}, true},
      {"\x03", {KeyWordCtrlC}},
      {"\x10", {KeyWordCtrlP}},
      {"\x12", {KeyWordCtrlR}},
      {"\x13", {KeyWordCtrlS}},
      {"\x14", {KeyWordCtrlT}},
      {"\x17", {KeyWordCtrlW}},
      {"\x19", {KeyWordCtrlY}},
      {"\x1A", {KeyWordCtrlZ}},
      {"\0"sv, {KeyWordCtrlSpace}},
      {" ", {KeyWordSpace}},
      {"Yn1=", {0x1559, 0x316E, 0x0231, 0x0D3D}},
      {"\x1B[A", {KeyWordUp}},
      {"\x1BOA", {KeyWordUp}},  // application mode
      {"\x1B[B", {KeyWordDown}},
      {"\x1BOB", {KeyWordDown}},
      {"\x1B[C", {KeyWordRight}},
      {"\x1BOC", {KeyWordRight}},
      {"\x1B[D", {KeyWordLeft}},
      {"\x1BOD", {KeyWordLeft}},
      {"\x1B[H", {KeyWordHome}},  // xterm
      {"\x1BOH", {KeyWordHome}},
      {"\x1B[1~", {KeyWordHome}},  // tmux, Linux console
      {"\x1B[7~", {KeyWordHome}},  // rxvt
      {"\x1B[F", {KeyWordEnd}},
      {"\x1BOF", {KeyWordEnd}},
      {"\x1B[4~", {KeyWordEnd}},
      {"\x1B[8~", {KeyWordEnd}},
      {"\x1B[2~", {KeyWordIns}},
      {"\x1B[3~", {KeyWordDel}},
      {"\x1B[5~", {KeyWordPgUp}},
      {"\x1B[6~", {KeyWordPgDn}},
      {"\x1BOP", {KeyWordF1}},
      {"\x1B[11~", {KeyWordF1}},  // rxvt
      {"\x1B[[A", {KeyWordF1}},   // Linux console
      {"\x1BOQ", {KeyWordF2}},
      {"\x1BOR", {KeyWordF3}},
      {"\x1BOS", {KeyWordF4}},
      {"\x1B[[D", {KeyWordF4}},
      {"\x1B[15~", {KeyWordF5}},
      {"\x1B[[E", {KeyWordF5}},
      {"\x1B[17~", {KeyWordF6}},
      {"\x1B[18~", {KeyWordF7}},
      {"\x1B[19~", {KeyWordF8}},
      {"\x1B[20~", {KeyWordF9}},
      {"\x1B[21~", {KeyWordF10}},
      {"\x1B[23~", {KeyWordF11}},
      {"\x1B[24~", {KeyWordF12}},
      {"\x1B[1;5D", {KeyWordCtrlLeft}},
      {"\x1BOd", {KeyWordCtrlLeft}},  // rxvt
      {"\x1B[1;5C", {KeyWordCtrlRight}},
      {"\x1BOc", {KeyWordCtrlRight}},
      {"\x1B[1;5F", {KeyWordCtrlEnd}},
      {"\x1B[8^", {KeyWordCtrlEnd}},
      {"\x1B[6;5~", {KeyWordCtrlPgDn}},
      {"\x1B[6^", {KeyWordCtrlPgDn}},
      {"\x1B[1;5H", {KeyWordCtrlHome}},
      {"\x1B[7^", {KeyWordCtrlHome}},
      {"\x1B[5;5~", {KeyWordCtrlPgUp}},
      {"\x1B[5^", {KeyWordCtrlPgUp}},
      {"\x1B[1;6H", {KeyWordCtrlHome}},  // Ctrl-Shift-Home
      {"\x1B[7@", {KeyWordCtrlHome}},
      {"\x1B[1;2A", {KeyWordUp}},  // Shift-Up
      {"\x1B[a", {KeyWordUp}},     // Shift-Up: rxvt
      {"\x1B[2$", {KeyWordIns}},   // Shift-Ins: rxvt
      {"\x1B[1;2P", {KeyWordShiftF1}},
      {"\x1B[25~", {KeyWordShiftF3}},  // Linux console, rxvt
      {"\x1B[15;5~", {KeyWordCtrlF5}},
      {"\x1B[18;3~", {KeyWordAltF7}},
      {"\x1B[1;3A", {KeyWordAltUp}},
      {"\x1Bx", {KeyWordAltX}},
      {"\x1BX", {KeyWordAltX}},
      {"\x1B"
       "1",
       {KeyWordAlt1}},
      {"\x1BOM", {KeyWordEnter}},  // keypad Enter, application mode
  });
}

TEST(KeyDecoder, Utf8BecomesCp437) {
  checkCases({
      {"\xC3\xA9", {0x0082}},      // é
      {"\xC3\x84", {0x008E}},      // Ä
      {"\xC3\x9F", {0x00E1}},      // ß
      {"\xC3\xB1", {0x00A4}},      // ñ
      {"\xE2\x96\x91", {0x00B0}},  // ░
      {"\xC2\xA0", {0x00FF}},      // no-break space
      {"\xE2\x82\xAC", {}},        // € : not in CP437, dropped
      {"\xF0\x9F\x98\x80", {}},    // an emoji
      {"a\xC3\xA9z", {0x1E61, 0x0082, 0x2C7A}},
      {"\xC3", {}, true},    // cut short
      {"\xC3z", {0x2C7A}},   // broken: the lead byte dropped
      {"\xA9z", {0x2C7A}},   // a stray continuation byte
      {"\xC0\xAF", {}},      // overlong
      {"\xE0\x80\xAF", {}},  // overlong
      {"\xED\xA0\x80", {}},  // a surrogate
  });
}

// A document with characters of its own: a typed character becomes the byte that stands for it,
// one kept at a control value comes with the scan code no control key has, and a character no
// byte stands for is refused (and counted, for the bell).
TEST(KeyDecoder, TypedCharactersFollowTheDocument) {
  useCp437Characters();
  setOwnCharacter(0x80, U'\u0416', '?');  // Ж, where Ç was
  setOwnCharacter(0x1B, U'\u2192', '>');  // → at the value of Esc
  setOwnCharacter(0x7F, U'\u0436', '?');  // ж
  const struct {
    std::string_view bytes;
    std::vector<uint16_t> words;
    int refused;
  } cases[] = {
      {"\xD0\x96", {0x0080}, 0},
      {"\xE2\x86\x92", {0xFE1B}, 0},
      {"\xD0\xB6", {0xFE7F}, 0},
      {"\xC3\xA9", {0x0082}, 0},                    // é keeps its byte
      {"\xC3\x87", {}, 1},                          // Ç has none now
      {"\xE2\x82\xAC\xE2\x82\xAC", {}, 2},          // €
      {"\x1B\xD0\x96", {}, 0},                      // after ESC: dropped, as any Alt character
      {"\x1B[200~\xD0\x96\x1B[201~", {0x0080}, 0},  // pasted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("bytes: " + printable(c.bytes));
    KeyDecoder d;
    for (unsigned char b : c.bytes) feedKeyDecoder(d, b);
    timeOutKeyDecoder(d);
    EXPECT_EQ(takeAll(d), c.words);
    EXPECT_EQ(d.refusedCharacters, c.refused);
  }
  useCp437Characters();
  KeyDecoder classic;
  for (unsigned char b : "\xE2\x82\xAC\xD0\x96"sv) feedKeyDecoder(classic, b);
  EXPECT_TRUE(classic.keys.empty());
  EXPECT_EQ(classic.refusedCharacters, 2);
  EXPECT_EQ(keyCodeOf(0xFE1B), 0xFE1B);
  EXPECT_EQ(keyWordOf(0xFE1B), 0xFE1B);
}

TEST(KeyDecoder, BrokenAndUnknownSequencesAreSwallowed) {
  std::string longSequence = "\x1B[" + std::string(100, '1') + "~z";
  checkCases({
      {"\x1B[99~", {}},
      {"\x1B[1;5X", {}},
      {"\x1B[1;99D", {}},
      {"\x1B[?1;2c", {}},  // a device attributes report
      {"\x1B[I", {}},      // focus in
      {"\x1BO5D", {}},
      {longSequence, {0x2C7A}},
      {"\x1B[1;5", {}, true},            // cut short
      {"\x1B[1;5\r", {KeyWordEnter}},    // broken by a key: the sequence is dropped
      {"\x1B[1;\x1B[B", {KeyWordDown}},  // broken by the next sequence
      {"\x1B\xC3\xA9", {}},              // Alt with a letter CP437 has no Alt code for
      {"\x1B!", {}},
  });
}

// SGR reports (CSI < button ; column ; row M, or m on release) and the old X10 form (CSI M and
// three raw bytes): a wheel notch is three wheel words, whatever modifier is held; a press of
// the left button is a click; every other report is swallowed.
TEST(KeyDecoder, MouseReportsGiveTheWheelAndClicks) {
  const std::vector<uint16_t> up3 = {KeyWordWheelUp, KeyWordWheelUp, KeyWordWheelUp};
  const std::vector<uint16_t> down3 = {KeyWordWheelDown, KeyWordWheelDown, KeyWordWheelDown};
  std::vector<uint16_t> between = {0x1E61};
  between.insert(between.end(), down3.begin(), down3.end());
  between.push_back(0x3062);
  std::vector<uint16_t> downUp = down3;
  downUp.insert(downUp.end(), up3.begin(), up3.end());
  checkCases({
      {"\x1B[<64;10;5M", up3},
      {"\x1B[<65;10;5M", down3},
      {"\x1B[<68;1;1M", up3},        // Shift
      {"\x1B[<73;1;1M", down3},      // Alt
      {"\x1B[<81;300;120M", down3},  // Ctrl
      {"\x1B[<92;1;1M", up3},        // all three
      {"a\x1B[<65;2;2Mb", between},
      {"\x1B[<65;1;1M\x1B[<64;1;1M", downUp},
      {"\x1B[<66;10;5M", {}},  // wheel left
      {"\x1B[<67;10;5M", {}},  // wheel right
      {"\x1B[<64;10;5m", {}},
      {"\x1B[<0;3;4M", {KeyWordClick}},   // left button
      {"\x1B[<16;3;4M", {KeyWordClick}},  // with Ctrl
      {"\x1B[<0;3;4m", {}},
      {"\x1B[<1;3;4M", {}},    // middle button
      {"\x1B[<2;3;4M", {}},    // right button
      {"\x1B[<32;3;4M", {}},   // drag
      {"\x1B[<35;3;4M", {}},   // motion, no button
      {"\x1B[<96;3;4M", {}},   // the wheel bit with motion
      {"\x1B[<128;3;4M", {}},  // button 8
      {"\x1B[<64;10M", {}},
      {"\x1B[<64M", {}},
      {"\x1B[<;1;1M", {}},
      {"\x1B[<6400;1;1M", {}},
      {"\x1B[<0;12345;1M", {}},
      {"\x1B[<65;1;1", {}, true},              // cut short
      {"\x1B[M`!!", up3},                      // X10 wheel up
      {"\x1B[M #(z", {KeyWordClick, 0x2C7A}},  // X10 click, then z
      {"\x1B[M##(", {}},                       // X10 release
      {"\x1B[M\xE0\xFF\xFFz", {0x2C7A}},
      {"\x1B[M\x1B[A", {}},  // raw bytes, whatever they look like
      {"\x1B[M a", {}, true},
  });
}

// Each click keeps the cell it was reported at, in both forms, in the order of the clicks.
TEST(KeyDecoder, AClickKeepsItsCell) {
  KeyDecoder d;
  for (unsigned char b : "\x1B[<0;3;4M\x1B[<65;9;9Mq\x1B[M #(\x1B[<0;200;60M"sv)
    feedKeyDecoder(d, b);
  EXPECT_EQ(std::count(d.keys.begin(), d.keys.end(), KeyWordClick), 3);
  std::vector<std::pair<int, int>> cells;
  for (const ReportedCell& cell : d.clicks) cells.emplace_back(cell.column, cell.row);
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{3, 4}, {3, 8}, {200, 60}}));
}

TEST(KeyDecoder, LoneEscIsToldFromASequenceByTheTimeout) {
  KeyDecoder d;
  feedKeyDecoder(d, 0x1B);
  EXPECT_TRUE(d.keys.empty());
  EXPECT_TRUE(keyDecoderMidSequence(d));
  timeOutKeyDecoder(d);
  EXPECT_EQ(takeAll(d), std::vector<uint16_t>{KeyWordEsc});
  EXPECT_FALSE(keyDecoderMidSequence(d));

  checkCases({
      {"\x1B\x1B", {KeyWordEsc, KeyWordEsc}, true},  // two Esc presses
      {"\x1B\x1B[A", {KeyWordEsc, KeyWordUp}},       // Esc, then Up
      {"\x1BO", {KeyWordAltO}, true},                // Alt-O alone
      {"\x1B[", {KeyWordAltLeftBracket}, true},      // Alt-[ alone
      {"\x1B[A\x1BOB\x1B", {KeyWordUp, KeyWordDown, KeyWordEsc}, true},
  });
}

TEST(KeyDecoder, EscapeTimeoutFromEscdelay) {
  const std::pair<const char*, int> cases[] = {
      {nullptr, kDefaultEscapeTimeoutMs},
      {"", kDefaultEscapeTimeoutMs},
      {"25", 25},
      {"0", 0},
      {"1000", 1000},
      {"10000", kMaxEscapeTimeoutMs},
      {"10001", kMaxEscapeTimeoutMs},
      {"99999999999999999999", kMaxEscapeTimeoutMs},
      {"-5", kDefaultEscapeTimeoutMs},
      {"+5", kDefaultEscapeTimeoutMs},
      {"fast", kDefaultEscapeTimeoutMs},
      {"25ms", kDefaultEscapeTimeoutMs},
      {" 25", kDefaultEscapeTimeoutMs},
  };
  for (const auto& [value, want] : cases) {
    EXPECT_EQ(escapeTimeoutFor(value), want) << (value ? value : "(unset)");
  }
  EXPECT_EQ(kMaxEscapeTimeoutMs, 10000);
}

TEST(KeyDecoder, PastedTextArrivesAsTypedCharacters) {
  checkCases({
      {"\x1B[200~ab\r\ncd\ne\x1B[201~",
       {0x1E61, 0x3062, KeyWordEnter, 0x2E63, 0x2064, KeyWordEnter, 0x1265}},
      {"\x1B[200~\x03\x1B[A\x1Bx\xC3\xA9\t\x1B[201~\x03", {0x0082, KeyWordTab, KeyWordCtrlC}},
  });
}

// A terminal's answer to a question, whole or in pieces, with keys around it: the keys that
// come out, and the value the decoder keeps in `report` (-1 for none).
struct AnswerCase {
  std::vector<std::string> reads;
  std::vector<uint16_t> words;
  int value;
};

void checkAnswers(const std::vector<AnswerCase>& cases, int KeyDecoder::*report) {
  for (const AnswerCase& c : cases) {
    std::string all;
    for (const std::string& r : c.reads) all += r + "|";
    SCOPED_TRACE("reads: " + printable(all));
    KeyDecoder d;
    for (const std::string& r : c.reads) {
      for (unsigned char b : r) feedKeyDecoder(d, b);
    }
    EXPECT_EQ(takeAll(d), c.words);
    EXPECT_EQ(d.*report, c.value);
    EXPECT_FALSE(keyDecoderMidSequence(d));
  }
}

}  // namespace

// The answer to the cursor-shape question never becomes keys; its value is kept for the
// terminal, whole or in pieces, with keys around it.
TEST(KeyDecoder, CursorShapeAnswerIsTakenNotTyped) {
  checkAnswers(
      {
          {{"\x1BP1$r2 q\x1B\\"}, {}, 2},
          {{"\x1BP1$r q\x1B\\"}, {}, 0},
          {{"\x1BP1$r6 q\a"}, {}, 6},
          {{"\x1BP", "1$r", "4 q\x1B", "\\"}, {}, 4},
          {{"a\x1B[A\x1BP1$r2 q\x1B\\\x1BOPb"}, {0x1E61, KeyWordUp, KeyWordF1, 0x3062}, 2},
          {{"x\x1BP1$r", "3 q\x1B\\", "y"}, {0x2D78, 0x1579}, 3},
          {{"\x1BP0$r\x1B\\q"}, {0x1071}, -1},         // not understood
          {{"\x1BP1$r2 m\x1B\\"}, {}, -1},             // another setting's answer
          {{"\x1BP1$r2 q\x18q"}, {0x1071}, -1},        // cancelled
          {{"\x1BP1$r2 q\x1B[B"}, {KeyWordDown}, -1},  // broken by the next sequence
          {{"\x1BP1$r" + std::string(60, '1') + " q\x1B\\z"}, {0x2C7A}, -1},
      },
      &KeyDecoder::cursorStyleReport);
  // ESC P on its own is still Alt-P; cut short, the answer is dropped.
  checkCases({
      {"\x1BP", {KeyWordAltP}, true},
      {"\x1BP1$r2", {}, true},
  });
}

// The answer to the left/right margin question (CSI ? 69 ; state $ y) never becomes keys,
// whatever the state, and neither does a malformed or another mode's report.
TEST(KeyDecoder, MarginModeAnswerIsTakenNotTyped) {
  checkAnswers(
      {
          {{"\x1B[?69;1$y"}, {}, 1},
          {{"\x1B[?69;2$y"}, {}, 2},
          {{"\x1B[?69;0$y"}, {}, 0},
          {{"\x1B[?69;4$y"}, {}, 4},
          {{"\x1B[?6", "9;2$", "y"}, {}, 2},
          {{"a\x1B[?69;1$y\x1B[B"}, {0x1E61, KeyWordDown}, 1},
          {{"\x1BP1$r2 q\x1B\\\x1B[?69;2$yb"}, {0x3062}, 2},  // after the cursor shape's
          {{"\x1B[?69;$y"}, {}, -1},
          {{"\x1B[?69;12$y"}, {}, -1},
          {{"\x1B[?69$y"}, {}, -1},
          {{"\x1B[?$y"}, {}, -1},
          {{"\x1B[?2004;2$y"}, {}, -1},
          {{"\x1B[?69;1;5$y"}, {}, -1},
      },
      &KeyDecoder::marginModeReport);
}
