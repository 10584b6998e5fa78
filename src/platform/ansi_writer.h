// The bytes that move a terminal's cursor, set its colours and show the cells' glyphs, each
// relative to what the terminal already has: the cheapest cursor move, and SGR for changed fields
// only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class ColourMode : uint8_t {
  Ansi16,      // the 16 PC colours as the 16 ANSI colours, which the terminal's theme sets
  TrueColour,  // exact VGA RGB values
  Monochrome,  // no colours: intensity, underline, inverse and blink only
  Palette256,  // the 256-colour cube and grey ramp entries nearest to the VGA values
};

// The variables that decide how the screen is shown; null for unset.
struct DisplayEnvironment {
  const char* term = nullptr;       // TERM
  const char* colorTerm = nullptr;  // COLORTERM
  const char* noColor = nullptr;    // NO_COLOR
  const char* colours = nullptr;    // SELFDOC_COLOURS: 16, 256 or 24bit
};

struct DisplayChoice {
  bool plainText = false;  // the terminal cannot place the cursor (TERM=dumb): no screen at all
  ColourMode mode = ColourMode::Ansi16;
};

// TERM=dumb gives plain text; NO_COLOR (non-empty) monochrome; then SELFDOC_COLOURS; then what
// the terminal can do: vt100/vt220 monochrome, COLORTERM truecolor/24bit or a TERM ending in
// -direct true colour, xterm-like names the 256-colour palette, anything else the 16 colours.
DisplayChoice chooseDisplay(const DisplayEnvironment& env);

// A PC colour's VGA value, 0xRRGGBB.
uint32_t vgaRgbOf(uint8_t pcColour);

// The 256-colour palette entry (16-255) nearest to a PC colour's VGA value.
uint8_t paletteIndexOf(uint8_t pcColour);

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
// "38;5;19", "38;2;0;0;170" ... (PC blue is 1, ANSI red is 1: the order differs); "39" or "49"
// for kTerminalColour.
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
// The glyph of a cell's byte (the character it stands for, byteUtf8) at the cursor; the cursor
// moves one cell right.
void writeGlyph(AnsiWriter& w, uint8_t character);
