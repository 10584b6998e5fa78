// The bytes that move a terminal's cursor, set its colours and show CP437 glyphs, each relative
// to what the terminal already has: the cheapest cursor move, and SGR for changed fields only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class ColourMode : uint8_t {
  Ansi16,      // the 16 PC colours as the 16 ANSI colours
  TrueColour,  // exact VGA RGB values
  Monochrome,  // no colours: intensity, underline, inverse and blink only
};

// The colour mode the environment asks for: NO_COLOR (non-empty) gives Monochrome, COLORTERM
// truecolor or 24bit gives TrueColour.
ColourMode colourModeFor(const char* noColor, const char* colorTerm);

// The terminal's own default colour (SGR 39 / 49), in place of a PC colour number.
constexpr uint8_t kTerminalColour = 0xFF;

// What a cell attribute asks of the terminal. Colours are PC colour numbers (0-15) or
// kTerminalColour.
struct TermStyle {
  uint8_t foreground = 7;
  uint8_t background = 0;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
  bool operator==(const TermStyle&) const = default;
};

// Bits 0-3 foreground, 4-6 background, 7 blink. In monochrome a background is inverse, an
// intense foreground bold, and foreground 1 on black the monochrome adapter's underline.
TermStyle styleOfAttribute(uint8_t attribute, ColourMode mode);

// The SGR parameter that sets a PC colour as foreground or background: "34", "94", "44",
// "38;2;0;0;170" ... (PC blue is 1, ANSI red is 1: the order differs); "39" or "49" for
// kTerminalColour.
std::string colourParameter(uint8_t pcColour, bool background, ColourMode mode);

// The terminal as the writer left it, and the bytes written so far.
struct AnsiWriter {
  std::string out;
  ColourMode mode = ColourMode::Ansi16;
  TermStyle style;
  bool styleKnown = false;
  int row = 0;  // 0-based terminal cell of the cursor
  int column = 0;
  bool positionKnown = false;
  int terminalColumns = 80;
};

// The shortest sequence that moves the cursor from where w left it to (row, column), 0-based.
std::string cursorMove(const AnsiWriter& w, int row, int column);
void writeCursorMove(AnsiWriter& w, int row, int column);
// SGR for the fields of style that differ from the terminal's (all of them when unknown).
void writeStyle(AnsiWriter& w, const TermStyle& style);
// The glyph of a CP437 byte at the cursor; the cursor moves one cell right.
void writeGlyph(AnsiWriter& w, uint8_t character);
