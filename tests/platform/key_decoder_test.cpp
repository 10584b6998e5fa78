#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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
      {"\r", {0x1C0D}},             // Enter
      {"\n", {0x1C0A}},             // Ctrl-J, the terminal's Ctrl-Enter
      {"\x1B[27;5;13~", {0x1C0A}},  // Ctrl-Enter, modifyOtherKeys
      {"\x1B[13;5u", {0x1C0A}},     // Ctrl-Enter, CSI u
      {"\t", {0x0F09}},             // Tab
      {"\x1B[Z", {0x0F00}},         // Shift-Tab
      {"\x7F", {0x0E08}},           // Backspace
      {"\x08", {0x0E08}},           // Backspace as ^H
      {"\x1B", {0x011B}, true},     // Esc
      {"\x03", {0x2E03}},           // Ctrl-C
      {"\x10", {0x1910}},           // Ctrl-P
      {"\x12", {0x1312}},           // Ctrl-R
      {"\x13", {0x1F13}},           // Ctrl-S
      {"\x14", {0x1414}},           // Ctrl-T
      {"\x17", {0x1117}},           // Ctrl-W
      {"\x19", {0x1519}},           // Ctrl-Y
      {"\x1A", {0x2C1A}},           // Ctrl-Z
      {"\0"sv, {0x0300}},           // Ctrl-Space
      {" ", {0x3920}},              // Space
      {"Yn1=", {0x1559, 0x316E, 0x0231, 0x0D3D}},
      {"\x1B[A", {0x4800}},  // Up
      {"\x1BOA", {0x4800}},  // Up, application mode
      {"\x1B[B", {0x5000}},  // Down
      {"\x1BOB", {0x5000}},
      {"\x1B[C", {0x4D00}},  // Right
      {"\x1BOC", {0x4D00}},
      {"\x1B[D", {0x4B00}},  // Left
      {"\x1BOD", {0x4B00}},
      {"\x1B[H", {0x4700}},  // Home: xterm
      {"\x1BOH", {0x4700}},
      {"\x1B[1~", {0x4700}},  // Home: tmux, Linux console
      {"\x1B[7~", {0x4700}},  // Home: rxvt
      {"\x1B[F", {0x4F00}},   // End
      {"\x1BOF", {0x4F00}},
      {"\x1B[4~", {0x4F00}},
      {"\x1B[8~", {0x4F00}},
      {"\x1B[2~", {0x5200}},   // Ins
      {"\x1B[3~", {0x5300}},   // Del
      {"\x1B[5~", {0x4900}},   // PgUp
      {"\x1B[6~", {0x5100}},   // PgDn
      {"\x1BOP", {0x3B00}},    // F1
      {"\x1B[11~", {0x3B00}},  // F1: rxvt
      {"\x1B[[A", {0x3B00}},   // F1: Linux console
      {"\x1BOQ", {0x3C00}},    // F2
      {"\x1BOR", {0x3D00}},    // F3
      {"\x1BOS", {0x3E00}},    // F4
      {"\x1B[[D", {0x3E00}},
      {"\x1B[15~", {0x3F00}},  // F5
      {"\x1B[[E", {0x3F00}},
      {"\x1B[17~", {0x4000}},   // F6
      {"\x1B[18~", {0x4100}},   // F7
      {"\x1B[19~", {0x4200}},   // F8
      {"\x1B[20~", {0x4300}},   // F9
      {"\x1B[21~", {0x4400}},   // F10
      {"\x1B[23~", {0x8500}},   // F11
      {"\x1B[24~", {0x8600}},   // F12
      {"\x1B[1;5D", {0x7300}},  // Ctrl-Left
      {"\x1BOd", {0x7300}},     // Ctrl-Left: rxvt
      {"\x1B[1;5C", {0x7400}},  // Ctrl-Right
      {"\x1BOc", {0x7400}},
      {"\x1B[1;5F", {0x7500}},  // Ctrl-End
      {"\x1B[8^", {0x7500}},
      {"\x1B[6;5~", {0x7600}},  // Ctrl-PgDn
      {"\x1B[6^", {0x7600}},
      {"\x1B[1;5H", {0x7700}},  // Ctrl-Home
      {"\x1B[7^", {0x7700}},
      {"\x1B[5;5~", {0x8400}},  // Ctrl-PgUp
      {"\x1B[5^", {0x8400}},
      {"\x1B[1;6H", {0x7700}},  // Ctrl-Shift-Home
      {"\x1B[7@", {0x7700}},
      {"\x1B[1;2A", {0x4800}},   // Shift-Up
      {"\x1B[a", {0x4800}},      // Shift-Up: rxvt
      {"\x1B[2$", {0x5200}},     // Shift-Ins: rxvt
      {"\x1B[1;2P", {0x5400}},   // Shift-F1
      {"\x1B[25~", {0x5600}},    // Shift-F3: Linux console, rxvt
      {"\x1B[15;5~", {0x6200}},  // Ctrl-F5
      {"\x1B[18;3~", {0x6E00}},  // Alt-F7
      {"\x1B[1;3A", {0x9800}},   // Alt-Up
      {"\x1Bx", {0x2D00}},       // Alt-X
      {"\x1BX", {0x2D00}},
      {"\x1B"
       "1",
       {0x7800}},            // Alt-1
      {"\x1BOM", {0x1C0D}},  // keypad Enter, application mode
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
      {"\x1B[1;5", {}, true},       // cut short
      {"\x1B[1;5\r", {0x1C0D}},     // broken by a key: the sequence is dropped
      {"\x1B[1;\x1B[B", {0x5000}},  // broken by the next sequence
      {"\x1B\xC3\xA9", {}},         // Alt with a letter CP437 has no Alt code for
      {"\x1B!", {}},
  });
}

// SGR reports (CSI < button ; column ; row M, or m on release): a wheel notch is three lines,
// whatever modifier is held; every other report is swallowed, and so is the old X10 form
// (CSI M and three raw bytes).
TEST(KeyDecoder, MouseReportsGiveOnlyTheWheel) {
  const std::vector<uint16_t> up3 = {0x4800, 0x4800, 0x4800};
  const std::vector<uint16_t> down3 = {0x5000, 0x5000, 0x5000};
  std::vector<uint16_t> between = {0x1E61};
  between.insert(between.end(), down3.begin(), down3.end());
  between.push_back(0x3062);
  checkCases({
      {"\x1B[<64;10;5M", up3},
      {"\x1B[<65;10;5M", down3},
      {"\x1B[<68;1;1M", up3},        // Shift
      {"\x1B[<73;1;1M", down3},      // Alt
      {"\x1B[<81;300;120M", down3},  // Ctrl
      {"\x1B[<92;1;1M", up3},        // all three
      {"a\x1B[<65;2;2Mb", between},
      {"\x1B[<65;1;1M\x1B[<64;1;1M", {0x5000, 0x5000, 0x5000, 0x4800, 0x4800, 0x4800}},
      {"\x1B[<66;10;5M", {}},  // wheel left
      {"\x1B[<67;10;5M", {}},  // wheel right
      {"\x1B[<64;10;5m", {}},
      {"\x1B[<0;3;4M", {}},  // left button
      {"\x1B[<0;3;4m", {}},
      {"\x1B[<2;3;4M", {}},    // right button
      {"\x1B[<32;3;4M", {}},   // drag
      {"\x1B[<35;3;4M", {}},   // motion, no button
      {"\x1B[<96;3;4M", {}},   // the wheel bit with motion
      {"\x1B[<128;3;4M", {}},  // button 8
      {"\x1B[<64;10M", {}},
      {"\x1B[<64M", {}},
      {"\x1B[<;1;1M", {}},
      {"\x1B[<6400;1;1M", {}},
      {"\x1B[<65;1;1", {}, true},  // cut short
      {"\x1B[M`!!", {}},           // X10 wheel up
      {"\x1B[M #(z", {0x2C7A}},    // X10 click, then z
      {"\x1B[M\xE0\xFF\xFFz", {0x2C7A}},
      {"\x1B[M\x1B[A", {}},  // raw bytes, whatever they look like
      {"\x1B[M a", {}, true},
  });
}

TEST(KeyDecoder, LoneEscIsToldFromASequenceByTheTimeout) {
  KeyDecoder d;
  feedKeyDecoder(d, 0x1B);
  EXPECT_TRUE(d.keys.empty());
  EXPECT_TRUE(keyDecoderMidSequence(d));
  timeOutKeyDecoder(d);
  EXPECT_EQ(takeAll(d), std::vector<uint16_t>{0x011B});
  EXPECT_FALSE(keyDecoderMidSequence(d));

  checkCases({
      {"\x1B\x1B", {0x011B, 0x011B}, true},  // two Esc presses
      {"\x1B\x1B[A", {0x011B, 0x4800}},      // Esc, then Up
      {"\x1BO", {0x1800}, true},             // Alt-O alone
      {"\x1B[", {0x1A00}, true},             // Alt-[ alone
      {"\x1B[A\x1BOB\x1B", {0x4800, 0x5000, 0x011B}, true},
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
      {"\x1B[200~ab\r\ncd\ne\x1B[201~", {0x1E61, 0x3062, 0x1C0D, 0x2E63, 0x2064, 0x1C0D, 0x1265}},
      {"\x1B[200~\x03\x1B[A\x1Bx\xC3\xA9\t\x1B[201~\x03", {0x0082, 0x0F09, 0x2E03}},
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
          {{"a\x1B[A\x1BP1$r2 q\x1B\\\x1BOPb"}, {0x1E61, 0x4800, 0x3B00, 0x3062}, 2},
          {{"x\x1BP1$r", "3 q\x1B\\", "y"}, {0x2D78, 0x1579}, 3},
          {{"\x1BP0$r\x1B\\q"}, {0x1071}, -1},    // not understood
          {{"\x1BP1$r2 m\x1B\\"}, {}, -1},        // another setting's answer
          {{"\x1BP1$r2 q\x18q"}, {0x1071}, -1},   // cancelled
          {{"\x1BP1$r2 q\x1B[B"}, {0x5000}, -1},  // broken by the next sequence
          {{"\x1BP1$r" + std::string(60, '1') + " q\x1B\\z"}, {0x2C7A}, -1},
      },
      &KeyDecoder::cursorStyleReport);
  // ESC P on its own is still Alt-P; cut short, the answer is dropped.
  checkCases({
      {"\x1BP", {0x1900}, true},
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
          {{"a\x1B[?69;1$y\x1B[B"}, {0x1E61, 0x5000}, 1},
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
