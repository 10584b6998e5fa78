// Terminal input bytes to BIOS key words (scan code << 8 | character).
//
// The decoder is pushed to and never reads: the terminal feeds it every byte that arrives and
// tells it when a short wait passed without more bytes, which is how a lone Esc is told from
// the start of a sequence. Unknown and broken sequences are swallowed whole, and so are the
// terminal's answers to queries (device control strings, mode reports), which are taken as
// they come.
// Of the mouse reports, a wheel notch gives three wheel words and a press of the left button a
// click, its cell kept beside it; every other report is swallowed.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/key_words.h"

// After a byte that may start a sequence, this long without another byte ends the sequence
// (a lone ESC is the Esc key). Terminals send a sequence in one write, so this is ample.
inline constexpr int kDefaultEscapeTimeoutMs = 40;
// Longer waits make Esc feel broken; a larger ESCDELAY is taken as this.
inline constexpr int kMaxEscapeTimeoutMs = 10000;

// The wait from ESCDELAY (milliseconds, as curses reads it): unset, empty, negative or not a
// plain decimal number gives the default; more than the maximum gives the maximum.
int escapeTimeoutFor(const char* escDelay);

enum class DecodeState : uint8_t {
  Ground,
  Escape,
  Csi,
  Ss3,
  ConsoleFunction,
  Utf8,
  Dcs,        // ESC P read: a device control string, up to ESC backslash
  DcsEscape,  // ESC read inside one
  X10Mouse,   // ESC [ M read: a mouse report in the old form, three raw bytes to come
};

// A terminal cell as a mouse report gives it: column and row from 1.
struct ReportedCell {
  int column = 0;
  int row = 0;
};

struct KeyDecoder {
  std::deque<KeyWord> keys;  // decoded key words, oldest first
  // The cell of each KeyWordClick in keys, in the same order.
  std::deque<ReportedCell> clicks;
  DecodeState state = DecodeState::Ground;
  char sequence[32] = {};  // the escape sequence read so far, from its ESC
  int sequenceLength = 0;
  bool sequenceTooLong = false;  // swallowed up to its final byte, then dropped
  char32_t utf8Value = 0;
  uint8_t utf8Missing = 0;  // continuation bytes still expected
  uint8_t utf8Length = 0;
  uint8_t mouseBytesMissing = 0;
  bool utf8Drop = false;  // the character came after ESC: dropped when complete
  bool pasting = false;   // between the bracketed-paste markers
  bool pasteAfterCr = false;
  // The cursor shape (DECSCUSR value) the terminal reported, -1 until it does; the terminal
  // takes it and sets it back.
  int cursorStyleReport = -1;
  // The state of the left/right margin mode (DECLRMM) the terminal reported, -1 until it does:
  // 1 set, 2 reset, 0 not recognised, 3 or 4 permanently set or reset.
  int marginModeReport = -1;
  // Characters typed that no byte of the open document stands for: refused, the terminal rings
  // its bell for them and sets the count back to 0.
  int refusedCharacters = 0;
};

void feedKeyDecoder(KeyDecoder& d, uint8_t byte);
// The wait after the last byte has passed: settles a pending ESC or drops a partial sequence.
void timeOutKeyDecoder(KeyDecoder& d);
// True while the decoder holds the start of a sequence that timeOutKeyDecoder would settle.
bool keyDecoderMidSequence(const KeyDecoder& d);
