#include "platform/frame_diff.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/grid_cells.h"
#include "support/visible_bytes.h"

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
  // Outside overlay the grid is the whole screen: a never-written cell stays black.
  FrameRenderer full;
  placeGrid(full, 80, 25);
  EXPECT_NE(frame(full, blank).find("\x1B[0;30;40m "), std::string::npos);
}

}  // namespace
