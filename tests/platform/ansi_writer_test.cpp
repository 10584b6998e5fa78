/*
 * Checks the path from a PC text attribute to the escape sequence a terminal receives.
 * chooseDisplay picks a colour mode from environment values, styleOfAttribute turns an attribute
 * into a style for that mode, and writeStyle appends the sequence to the writer's out.
 * colourParameter is tested by itself, as the piece that names one colour in a given mode.
 */
#include "platform/ansi_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/visible_bytes.h"

namespace {

struct ColourCase {
  uint8_t pc;
  const char* foreground;
  const char* background;  // colours 0-7 only: bit 7 is blink
  const char* trueForeground;
  // Colour 7 is 170,170,170: grey-ramp entry 248 is 168, nearer than the cube's level 175. Colour
  // 6 is 170,85,0 and lands on cube levels 175,95,0, which is 16 + 36*3 + 6*1 = 130.
  int palette;  // the nearest cube or grey-ramp entry, never one of the theme's 0-15
};

TEST(AnsiWriter, PcColoursAsAnsiVgaRgbAndPalette) {
  // PC numbers hold blue in bit 0 and red in bit 2, ANSI numbers the reverse, so PC 1 is 34 and PC
  // 4 is 31. Colours 8-15 use the bright range from 90.
  const ColourCase cases[] = {
      {0, "30", "40", "38;2;0;0;0", 16},      {1, "34", "44", "38;2;0;0;170", 19},
      {2, "32", "42", "38;2;0;170;0", 34},    {3, "36", "46", "38;2;0;170;170", 37},
      {4, "31", "41", "38;2;170;0;0", 124},   {5, "35", "45", "38;2;170;0;170", 127},
      {6, "33", "43", "38;2;170;85;0", 130},  {7, "37", "47", "38;2;170;170;170", 248},
      {8, "90", "", "38;2;85;85;85", 240},    {9, "94", "", "38;2;85;85;255", 63},
      {10, "92", "", "38;2;85;255;85", 83},   {11, "96", "", "38;2;85;255;255", 87},
      {12, "91", "", "38;2;255;85;85", 203},  {13, "95", "", "38;2;255;85;255", 207},
      {14, "93", "", "38;2;255;255;85", 227}, {15, "97", "", "38;2;255;255;255", 231},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE("PC colour " + std::to_string(c.pc));
    EXPECT_EQ(colourParameter(c.pc, false, ColourMode::Ansi16), c.foreground);
    if (c.pc < 8) {
      EXPECT_EQ(colourParameter(c.pc, true, ColourMode::Ansi16), c.background);
    }
    EXPECT_EQ(colourParameter(c.pc, false, ColourMode::TrueColour), c.trueForeground);
    EXPECT_EQ(colourParameter(c.pc, false, ColourMode::Palette256),
              "38;5;" + std::to_string(c.palette));
  }
  // A background differs from the foreground only in its prefix, 48 in place of 38.
  EXPECT_EQ(colourParameter(1, true, ColourMode::TrueColour), "48;2;0;0;170");
  EXPECT_EQ(colourParameter(7, true, ColourMode::Palette256), "48;5;248");
}

TEST(AnsiWriter, DisplayFromTheEnvironment) {
  struct Case {
    const char* term;
    const char* colorTerm;
    const char* noColor;
    const char* colours;
    bool plainText;
    ColourMode mode;
  };
  constexpr ColourMode k16 = ColourMode::Ansi16;
  constexpr ColourMode k256 = ColourMode::Palette256;
  constexpr ColourMode kRgb = ColourMode::TrueColour;
  constexpr ColourMode kMono = ColourMode::Monochrome;
  // The rows fix an order of precedence. "dumb" means plain text whatever SELFDOC_COLOURS asks; a
  // non-empty NO_COLOR beats SELFDOC_COLOURS, while an empty one counts as unset. A known
  // SELFDOC_COLOURS value then overrides the terminal, even vt100, and an unknown one such as
  // "lots" is ignored. COLORTERM comes last: it raises linux to true colour but leaves vt220
  // monochrome.
  const Case cases[] = {
      {"xterm", nullptr, nullptr, nullptr, false, k256},
      {"xterm-256color", nullptr, nullptr, nullptr, false, k256},
      {"xterm-kitty", nullptr, nullptr, nullptr, false, k256},
      {"screen", nullptr, nullptr, nullptr, false, k256},
      {"tmux-256color", nullptr, nullptr, nullptr, false, k256},
      {"rxvt-unicode", nullptr, nullptr, nullptr, false, k256},
      {"alacritty", nullptr, nullptr, nullptr, false, k256},
      {"st-256color", nullptr, nullptr, nullptr, false, k256},
      {"xterm", "truecolor", nullptr, nullptr, false, kRgb},
      {"tmux-256color", "24bit", nullptr, nullptr, false, kRgb},
      {"xterm-direct", nullptr, nullptr, nullptr, false, kRgb},
      {"xterm", "yes", nullptr, nullptr, false, k256},
      {"linux", nullptr, nullptr, nullptr, false, k16},
      {"ansi", nullptr, nullptr, nullptr, false, k16},
      {"no-such-terminal", nullptr, nullptr, nullptr, false, k16},
      {nullptr, nullptr, nullptr, nullptr, false, k16},
      {"linux", "truecolor", nullptr, nullptr, false, kRgb},
      {"vt100", nullptr, nullptr, nullptr, false, kMono},
      {"vt220", "truecolor", nullptr, nullptr, false, kMono},
      {"dumb", nullptr, nullptr, nullptr, true, kMono},
      {"dumb", nullptr, nullptr, "256", true, kMono},
      {"xterm", "truecolor", "1", nullptr, false, kMono},
      {"xterm", "truecolor", "", nullptr, false, kRgb},
      {"xterm", nullptr, "1", "24bit", false, kMono},
      {"xterm", "truecolor", nullptr, "16", false, k16},
      {"linux", nullptr, nullptr, "256", false, k256},
      {"vt100", nullptr, nullptr, "24bit", false, kRgb},
      {"xterm", nullptr, nullptr, "lots", false, k256},
  };
  for (const Case& c : cases) {
    // Null stands for an unset variable and cannot be appended to a std::string, so it is replaced
    // here; an empty value stays visibly different from it.
    SCOPED_TRACE(std::string("TERM=") + (c.term ? c.term : "(unset)") +
                 " COLORTERM=" + (c.colorTerm ? c.colorTerm : "(unset)") +
                 " NO_COLOR=" + (c.noColor ? c.noColor : "(unset)") +
                 " SELFDOC_COLOURS=" + (c.colours ? c.colours : "(unset)"));
    DisplayChoice d = chooseDisplay({c.term, c.colorTerm, c.noColor, c.colours});
    EXPECT_EQ(d.plainText, c.plainText);
    EXPECT_EQ(d.mode, c.mode);
  }
}

// One attribute in each form; bright foregrounds are colours, never bold.
TEST(AnsiWriter, SgrOfAnAttributeInEachForm) {
  struct Case {
    ColourMode mode;
    uint8_t attribute;
    const char* sgr;
  };
  // The low four bits are the foreground, bits 4-6 the background and bit 7 blink: 0x8F is colour
  // 15 on 0 with a final 5. Monochrome has no colours to send, so 0x0F becomes bold (1), 0x70
  // reverse (7) and 0x01 underline (4). The leading 0 clears whatever was set before.
  const Case cases[] = {
      {ColourMode::Ansi16, 0x7F, "\x1B[0;97;47m"},
      {ColourMode::Palette256, 0x7F, "\x1B[0;38;5;231;48;5;248m"},
      {ColourMode::TrueColour, 0x7F, "\x1B[0;38;2;255;255;255;48;2;170;170;170m"},
      {ColourMode::Monochrome, 0x7F, "\x1B[0;1;7m"},
      {ColourMode::TrueColour, 0x1E, "\x1B[0;38;2;255;255;85;48;2;0;0;170m"},
      {ColourMode::TrueColour, 0x8F, "\x1B[0;38;2;255;255;255;48;2;0;0;0;5m"},
      {ColourMode::Palette256, 0x8F, "\x1B[0;38;5;231;48;5;16;5m"},
      {ColourMode::Monochrome, 0x07, "\x1B[0m"},
      {ColourMode::Monochrome, 0x0F, "\x1B[0;1m"},
      {ColourMode::Monochrome, 0x70, "\x1B[0;7m"},
      {ColourMode::Monochrome, 0x01, "\x1B[0;4m"},
      {ColourMode::Monochrome, 0x87, "\x1B[0;5m"},
      {ColourMode::Ansi16, 0xF0, "\x1B[0;30;47;5m"},
  };
  for (const Case& c : cases) {
    // to_string prints the attribute in decimal, so a failure at 0x7F is traced as "attribute
    // 127".
    SCOPED_TRACE("attribute " + std::to_string(c.attribute));
    AnsiWriter w;
    w.mode = c.mode;
    // The writer and the style must be given the same mode, since both take part in choosing the
    // form.
    writeStyle(w, styleOfAttribute(c.attribute, c.mode));
    EXPECT_EQ(visible(w.out), visible(c.sgr));
  }
}

// From an unknown state the reset alone gives the terminal's own colours.
TEST(AnsiWriter, TerminalsOwnColoursFromAnUnknownState) {
  for (ColourMode mode : {ColourMode::Ansi16, ColourMode::Palette256, ColourMode::TrueColour}) {
    SCOPED_TRACE("colour mode " + std::to_string(static_cast<int>(mode)));
    // A fresh writer for each mode keeps its state unknown; one that had already written a style
    // could give a different sequence.
    AnsiWriter w;
    w.mode = mode;
    TermStyle own;
    own.foreground = kTerminalColour;
    own.background = kTerminalColour;
    writeStyle(w, own);
    EXPECT_EQ(visible(w.out), visible("\x1B[0m"));
  }
}

}  // namespace
