#include "platform/frame_diff.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/grid_cells.h"

namespace {

constexpr uint16_t kHidden = 0x2000;

struct Grid {
  std::array<uint8_t, kGridBytes> cells{};
  Grid() { fill(' ', 0x07); }
  void fill(uint8_t character, uint8_t attribute) {
    for (int i = 0; i < kGridColumns * kGridRows; ++i) {
      cells[i * 2] = character;
      cells[i * 2 + 1] = attribute;
    }
  }
  void put(int column, int row, std::string_view text, uint8_t attribute) {
    putCells(cells.data(), column, row, text, attribute);
  }
};

std::string visible(const std::string& bytes) {
  std::string s;
  for (char c : bytes) s += c == '\x1B' ? std::string("\\e") : std::string(1, c);
  return s;
}

// The bytes of one frame, taken out of the renderer.
std::string frame(FrameRenderer& r, const Grid& g, uint16_t shape = kHidden, int column = 0,
                  int row = 0) {
  renderFrame(r, g.cells.data(), shape, column, row);
  std::string bytes = std::move(r.writer.out);
  r.writer.out.clear();
  return bytes;
}

// A renderer on an 80 x 25 terminal that has shown the blank grid with a hidden cursor.
FrameRenderer paintedRenderer(const Grid& blank) {
  FrameRenderer r;
  placeGrid(r, 80, 25);
  frame(r, blank);
  return r;
}

int countOf(const std::string& text, std::string_view part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(FrameDiff, FirstFrameClearsAndPaintsEveryCellWithOneSgr) {
  FrameRenderer r;
  placeGrid(r, 80, 25);
  Grid g;
  std::string bytes = frame(r, g);
  EXPECT_EQ(bytes.substr(0, 17), "\x1B[0m\x1B[2J\x1B[?25l\x1B[H") << visible(bytes);
  EXPECT_EQ(countOf(bytes, "m"), 2) << "one reset, one SGR for the whole grid";
  EXPECT_EQ(countOf(bytes, " "), 2000);
  EXPECT_EQ(r.counters.cellsSent, 2000u);
  EXPECT_EQ(r.counters.bytes, bytes.size());
}

TEST(FrameDiff, UnchangedFrameWritesNothing) {
  Grid g;
  g.put(3, 4, "\xC9\xCD\xBB", 0x1E);
  FrameRenderer r = paintedRenderer(g);
  EXPECT_EQ(frame(r, g), "");
  EXPECT_EQ(frame(r, g, 0x0607, 5, 6), "\x1B[7;6H\x1B[3 q\x1B[?25h");
  EXPECT_EQ(frame(r, g, 0x0607, 5, 6), "");
}

TEST(FrameDiff, BytesFromFrameToFrame) {
  Grid a;
  FrameRenderer r = paintedRenderer(a);
  Grid b = a;
  b.put(10, 5, "X", 0x1E);
  EXPECT_EQ(visible(frame(r, b)), visible("\x1B[6;11H\x1B[93;44mX"));

  // Next to the cursor: no move and no SGR; one cell further on: a short move, as the cell
  // between needs another attribute.
  Grid c = b;
  c.put(11, 5, "Y", 0x1E);
  c.put(13, 5, "Z", 0x1E);
  EXPECT_EQ(visible(frame(r, c)), visible("Y\x1B[CZ"));

  // A gap of unchanged cells in the current attribute is cheaper sent again than skipped.
  Grid d = c;
  d.put(20, 5, "ab", 0x07);
  d.put(23, 5, "c", 0x07);
  EXPECT_EQ(visible(frame(r, d)), visible("\x1B[6C\x1B[37;40mab c"));

  // Two rows: the second row's cell below the last one written.
  Grid e = d;
  e.put(0, 0, "\xDA", 0x07);
  e.put(1, 1, "\x82", 0x07);
  EXPECT_EQ(visible(frame(r, e)), visible("\x1B[H\xE2\x94\x8C\x1B[B\xC3\xA9"));
}

TEST(FrameDiff, SgrOnlyWhereTheAttributeChanges) {
  Grid a;
  FrameRenderer r = paintedRenderer(a);
  Grid b = a;
  b.put(0, 2, "aaaa", 0x1F);
  b.put(4, 2, "bbbb", 0x1F);
  b.put(8, 2, "cccc", 0x9F);   // blink on
  b.put(12, 2, "dddd", 0x1F);  // blink off
  b.put(16, 2, "eeee", 0x4F);  // background only
  EXPECT_EQ(visible(frame(r, b)), visible("\x1B[3H\x1B[97;44maaaabbbb\x1B[5mcccc\x1B[25mdddd"
                                          "\x1B[41meeee"));
}

// A short frame is shown whole, so the cursor stays up while it is drawn; a long one hides it.
TEST(FrameDiff, CursorHiddenWhileDrawingLongFramesAndPlacedAfter) {
  Grid a;
  FrameRenderer r = paintedRenderer(a);
  EXPECT_EQ(frame(r, a, 0x000D, 2, 2), "\x1B[3;3H\x1B[1 q\x1B[?25h");
  Grid b = a;
  b.put(40, 10, "Q", 0x07);
  EXPECT_EQ(visible(frame(r, b, 0x000D, 2, 2)), visible("\x1B[11;41HQ\x1B[3;3H"));
  Grid c = b;
  for (int column = 0; column < kGridColumns; ++column)
    c.put(column, 12, "x", column % 2 ? 0x1F : 0x4E);
  std::string bytes = frame(r, c, 0x000D, 2, 2);
  EXPECT_GT(bytes.size(), 512u);
  EXPECT_TRUE(bytes.starts_with("\x1B[?25l\x1B[13H")) << visible(bytes);
  EXPECT_TRUE(bytes.ends_with("\x1B[3;3H\x1B[?25h")) << visible(bytes);
  EXPECT_EQ(frame(r, c, kHidden, 2, 2), "\x1B[?25l");
}

// The cursor takes its cell's foreground, so it shows on whatever background it sits on; the
// colour is sent only when it changes, and never in monochrome.
TEST(FrameDiff, CursorInTheForegroundColourOfItsCell) {
  Grid g;
  g.put(2, 2, "x", 0x70);
  g.put(5, 2, "y", 0x1F);
  g.put(6, 2, "z", 0x4F);
  FrameRenderer r = paintedRenderer(Grid());
  r.cursorColours = true;
  EXPECT_EQ(countOf(frame(r, g, 0x000D, 2, 2), "\x1B]12;#000000\x1B\\"), 1);
  EXPECT_EQ(visible(frame(r, g, 0x000D, 5, 2)), visible("\x1B[3C\x1B]12;#ffffff\x1B\\"));
  EXPECT_EQ(visible(frame(r, g, 0x000D, 6, 2)), visible("\x1B[C"));
  EXPECT_EQ(frame(r, g, 0x000D, 6, 2), "");
  FrameRenderer mono = paintedRenderer(Grid());
  mono.cursorColours = true;
  mono.writer.mode = ColourMode::Monochrome;
  EXPECT_EQ(countOf(frame(mono, g, 0x000D, 2, 2), "\x1B]"), 0);
}

TEST(FrameDiff, LastColumnLeavesTheCursorPositionUnknown) {
  Grid a;
  FrameRenderer r = paintedRenderer(a);
  Grid b = a;
  b.put(79, 3, "A", 0x07);
  b.put(0, 4, "B", 0x07);
  EXPECT_EQ(visible(frame(r, b)), visible("\x1B[4;80HA\x1B[5HB"));
}

TEST(FrameDiff, GridCentredInALargerTerminal) {
  Grid a;
  FrameRenderer r;
  placeGrid(r, 100, 31);
  frame(r, a);
  Grid b = a;
  b.put(0, 0, "x", 0x07);
  EXPECT_EQ(visible(frame(r, b)), visible("\x1B[4;11Hx"));
}

TEST(FrameDiff, AGridOfTheTerminalsSizeAndOneCentredInALargerTerminal) {
  constexpr int kColumns = 200;
  constexpr int kRows = 50;
  std::vector<uint8_t> grid(kColumns * kRows * 2);
  for (size_t i = 0; i < grid.size(); i += 2) {
    grid[i] = ' ';
    grid[i + 1] = 0x07;
  }
  auto render = [&](FrameRenderer& r) {
    renderFrame(r, grid.data(), kHidden, 0, 0);
    std::string bytes = std::move(r.writer.out);
    r.writer.out.clear();
    return bytes;
  };
  FrameRenderer r;
  placeGrid(r, kColumns, kRows, kColumns, kRows);
  EXPECT_EQ(countOf(render(r), " "), kColumns * kRows);
  EXPECT_EQ(r.counters.cellsSent, static_cast<uint64_t>(kColumns * kRows));
  putCells(grid.data(), kColumns - 1, kRows - 1, "x", 0x07, kColumns);
  EXPECT_EQ(visible(render(r)), visible("\x1B[50;200Hx"));
  placeGrid(r, kColumns + 3, kRows + 3, kColumns, kRows);
  EXPECT_EQ(countOf(render(r), " "), kColumns * kRows - 1);
  putCells(grid.data(), 0, 0, "y", 0x07, kColumns);
  EXPECT_EQ(visible(render(r)), visible("\x1B[2;2Hy"));
}

TEST(FrameDiff, OverlaySendsOnlyWrittenCells) {
  FrameRenderer r;
  r.overlay = true;
  placeGrid(r, 80, 25);
  Grid blank;
  blank.fill(0, 0);
  EXPECT_EQ(frame(r, blank), "\x1B[?25l");
  EXPECT_EQ(frame(r, blank), "");
  Grid b = blank;
  b.put(5, 1, "hi", 0x70);
  EXPECT_EQ(visible(frame(r, b)), visible("\x1B[2;6H\x1B[0;30;47mhi"));
  // After a resize every written cell is sent again, still without clearing.
  placeGrid(r, 80, 25);
  EXPECT_EQ(visible(frame(r, b)), visible("\x1B[2;6H\x1B[0;30;47mhi\x1B[?25l"));
}

TEST(FrameDiff, OverlayRestoredCellsInTheTerminalsOwnColours) {
  FrameRenderer r;
  r.overlay = true;
  placeGrid(r, 80, 25);
  Grid blank;
  blank.fill(0, 0);
  frame(r, blank);
  Grid window = blank;
  window.put(5, 1, "ab", 0x70);
  window.put(10, 1, "c", 0x70);
  EXPECT_EQ(visible(frame(r, window)), visible("\x1B[2;6H\x1B[0;30;47mab\x1B[3Cc"));
  // The window closes: its cells go back to never written. They are blanked in the terminal's
  // own colours, and the never-written gap between is skipped, not overwritten with blanks.
  EXPECT_EQ(visible(frame(r, blank)), visible("\x1B[6D\x1B[39;49m  \x1B[3C "));
  // The next coloured cell sets both colours again.
  Grid next = blank;
  next.put(0, 2, "d", 0x70);
  EXPECT_EQ(visible(frame(r, next)), visible("\x1B[3H\x1B[30;47md"));
  // From an unknown state the reset alone gives the terminal's own colours.
  for (ColourMode mode : {ColourMode::Ansi16, ColourMode::Palette256, ColourMode::TrueColour}) {
    SCOPED_TRACE("colour mode " + std::to_string(static_cast<int>(mode)));
    AnsiWriter w;
    w.mode = mode;
    TermStyle own;
    own.foreground = kTerminalColour;
    own.background = kTerminalColour;
    writeStyle(w, own);
    EXPECT_EQ(visible(w.out), visible("\x1B[0m"));
  }
  // Outside overlay the grid is the whole screen: a never-written cell stays black.
  FrameRenderer full;
  placeGrid(full, 80, 25);
  EXPECT_NE(frame(full, blank).find("\x1B[0;30;40m "), std::string::npos);
}

struct ColourCase {
  uint8_t pc;
  const char* foreground;
  const char* background;  // colours 0-7 only: bit 7 is blink
  const char* trueForeground;
  int palette;  // the nearest cube or grey-ramp entry, never one of the theme's 0-15
};

TEST(FrameDiff, PcColoursAsAnsiVgaRgbAndPalette) {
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
  EXPECT_EQ(colourParameter(1, true, ColourMode::TrueColour), "48;2;0;0;170");
  EXPECT_EQ(colourParameter(7, true, ColourMode::Palette256), "48;5;248");
}

TEST(FrameDiff, DisplayFromTheEnvironment) {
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
TEST(FrameDiff, SgrOfAnAttributeInEachForm) {
  struct Case {
    ColourMode mode;
    uint8_t attribute;
    const char* sgr;
  };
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
    SCOPED_TRACE("attribute " + std::to_string(c.attribute));
    AnsiWriter w;
    w.mode = c.mode;
    writeStyle(w, styleOfAttribute(c.attribute, c.mode));
    EXPECT_EQ(visible(w.out), visible(c.sgr));
  }
}

}  // namespace
