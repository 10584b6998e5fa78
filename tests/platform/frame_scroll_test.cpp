// Rows that move are moved by the terminal's scroll region where that is shorter; the screen
// must come out the same as with the cell diff alone.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/frame_diff.h"
#include "support/grid_cells.h"
#include "support/visible_bytes.h"
#include "terminal_model.h"

namespace {

using Cells = std::array<uint8_t, kGridBytes>;
constexpr uint16_t kHidden = 0x2000;

void put(Cells& g, int column, int row, std::string_view text, uint8_t attribute) {
  putCells(g.data(), column, row, text, attribute);
}

// Line n of a window's text, 40 cells, different on every line.
std::string windowLine(int n) {
  std::string s = "line " + std::to_string(100 + n).substr(1) + " ";
  while (s.size() < 40) s += static_cast<char>('a' + (n * 3 + s.size()) % 26);
  return s;
}

// Dots all over (every other row colons when `striped`), and a window of 40 x 10 cells at
// column 10, row 5, showing text lines from `first` on.
Cells dottedScene(int first, bool striped = false) {
  Cells g{};
  for (int row = 0; row < kGridRows; ++row) {
    put(g, 0, row, std::string(80, striped && row % 2 ? ':' : '.'), 0x07);
  }
  for (int row = 5; row < 15; ++row) put(g, 10, row, windowLine(first + row - 5), 0x1F);
  return g;
}

// The bytes of the dotted scene's row that shows window line n, sent cell for cell from the
// row's start in attribute 0x07.
std::string sceneRow(int n) {
  return std::string(10, '.') + "\x1B[97;44m" + windowLine(n) + "\x1B[37;40m" +
         std::string(30, '.');
}

std::string frameBytes(FrameRenderer& r, const Cells& g) {
  renderFrame(r, g.data(), kHidden, 0, 0);
  std::string bytes = std::move(r.writer.out);
  r.writer.out.clear();
  return bytes;
}

FrameRenderer rendererShowing(const Cells& g, ScrollRegions scroll, int columns = 80, int rows = 25,
                              bool margins = false) {
  FrameRenderer r;
  r.scrollRegions = scroll;
  r.columnMargins = margins;
  placeGrid(r, columns, rows);
  frameBytes(r, g);
  return r;
}

TEST(FrameScroll, ScrollRegionsFromTerm) {
  const std::pair<const char*, ScrollRegions> cases[] = {
      {"xterm-256color", ScrollRegions::ScrollUpDown},
      {"screen", ScrollRegions::ScrollUpDown},
      {"tmux-256color", ScrollRegions::ScrollUpDown},
      {"rxvt-unicode", ScrollRegions::ScrollUpDown},
      {"linux", ScrollRegions::Index},
      {"vt100", ScrollRegions::Index},
      {"vt220", ScrollRegions::Index},
      {"dumb", ScrollRegions::None},
      {"", ScrollRegions::None},
      {nullptr, ScrollRegions::None},
      {"adm3a", ScrollRegions::None},
  };
  for (const auto& [name, want] : cases) {
    EXPECT_EQ(scrollRegionsFor(name), want) << (name ? name : "(unset)");
  }
}

struct ScrollCase {
  const char* name;
  ScrollRegions scroll;
  int columns;
  int rows;
  int firstBefore;
  int firstAfter;
  std::string bytes;
  bool margins = false;  // the terminal has left/right margins
  bool striped = false;  // rows differ outside the window: only its columns can move
};

constexpr bool kMargins = true;
constexpr bool kStriped = true;

TEST(FrameScroll, BytesForMovedRows) {
  std::string threeDown = sceneRow(0) + "\x1B[7H" + sceneRow(1) + "\x1B[8H" + sceneRow(2);
  // With margins the band is the window's changed columns: 16 to 49 (line numbers' units on),
  // 15 to 49 where the tens change too. Only those come in blank.
  std::string columnsUp = "\x1B[?69h\x1B[17;50s\x1B[6;15r\x1B[S\x1B[s\x1B[?69l\x1B[r";
  std::string columnsUpRow = "\x1B[15;16H\x1B[97;44m" + windowLine(10).substr(5);
  std::string columnsDown = "\x1B[?69h\x1B[16;50s\x1B[6;15r\x1B[3T\x1B[s\x1B[?69l\x1B[r";
  std::string columnsDownRows = "\x1B[6;16H\x1B[97;44m" + windowLine(0).substr(5) + "\x1B[7;16H" +
                                windowLine(1).substr(5) + "\x1B[8;16H" + windowLine(2).substr(5);
  const ScrollCase cases[] = {
      {"up one", ScrollRegions::ScrollUpDown, 80, 25, 0, 1,
       "\x1B[6;15r\x1B[S\x1B[r\x1B[15H" + sceneRow(10)},
      {"down three", ScrollRegions::ScrollUpDown, 80, 25, 3, 0,
       "\x1B[6;15r\x1B[3T\x1B[r\x1B[6H" + threeDown},
      {"up one by line feed", ScrollRegions::Index, 80, 25, 0, 1,
       "\x1B[6;15r\x1B[15H\n\x1B[r\x1B[15H" + sceneRow(10)},
      {"down three by reverse index", ScrollRegions::Index, 80, 25, 3, 0,
       "\x1B[6;15r\x1B[6H\x1BM\x1BM\x1BM\x1B[r\x1B[6H" + threeDown},
      // The margin scrolls along: blank in the terminal's own colours, whatever the terminal
      // fills new rows with.
      {"centred in a wider terminal", ScrollRegions::ScrollUpDown, 100, 31, 0, 1,
       "\x1B[0m\x1B[9;18r\x1B[S\x1B[r\x1B[18;11H\x1B[0;37;40m" + sceneRow(10)},
      {"up one in the window's columns", ScrollRegions::ScrollUpDown, 80, 25, 0, 1,
       columnsUp + columnsUpRow, kMargins, kStriped},
      {"down three in the window's columns", ScrollRegions::ScrollUpDown, 80, 25, 3, 0,
       columnsDown + columnsDownRows, kMargins, kStriped},
      // Whole rows could move too, but the narrower band spares the background.
      {"up one in the window's columns, rows alike", ScrollRegions::ScrollUpDown, 80, 25, 0, 1,
       columnsUp + columnsUpRow, kMargins},
      // Only the grid's columns move, so the margin needs no colours of its own.
      {"window's columns in a wider terminal", ScrollRegions::ScrollUpDown, 100, 31, 0, 1,
       "\x1B[?69h\x1B[27;60s\x1B[9;18r\x1B[S\x1B[s\x1B[?69l\x1B[r\x1B[18;26H\x1B[97;44m" +
           windowLine(10).substr(5),
       kMargins, kStriped},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    FrameRenderer r = rendererShowing(dottedScene(c.firstBefore, c.striped), c.scroll, c.columns,
                                      c.rows, c.margins);
    Cells after = dottedScene(c.firstAfter, c.striped);
    EXPECT_EQ(visible(frameBytes(r, after)), visible(c.bytes));
    EXPECT_EQ(r.counters.scrolls, 1u);
    EXPECT_EQ(r.shown, std::vector<uint8_t>(after.begin(), after.end()));
  }
}

TEST(FrameScroll, CellsOnlyWhereNoRowMatchesOrTheTerminalCannotScroll) {
  struct Case {
    const char* name;
    ScrollRegions scroll;
    bool striped;  // rows differ outside the window, so no row equals its neighbour
  };
  // Without margins known (the default), the window's columns cannot move on their own.
  const Case cases[] = {
      {"rows differ outside the window", ScrollRegions::ScrollUpDown, true},
      {"unknown terminal", ScrollRegions::None, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameRenderer r = rendererShowing(dottedScene(0, c.striped), c.scroll);
    FrameRenderer plain = rendererShowing(dottedScene(0, c.striped), ScrollRegions::None);
    Cells after = dottedScene(1, c.striped);
    std::string bytes = frameBytes(r, after);
    EXPECT_EQ(visible(bytes), visible(frameBytes(plain, after)));
    EXPECT_EQ(bytes.find("\x1B[r"), std::string::npos);
    EXPECT_EQ(r.counters.scrolls, 0u);
  }
  // A move that saves too little loses to the diff: one short changed line.
  Cells before = dottedScene(0);
  for (int row = 0; row < kGridRows; ++row) put(before, 0, row, std::string(80, ' '), 0x07);
  Cells after = before;
  put(before, 0, 3, "ab", 0x07);
  put(after, 0, 2, "ab", 0x07);
  FrameRenderer r = rendererShowing(before, ScrollRegions::ScrollUpDown);
  EXPECT_EQ(visible(frameBytes(r, after)), visible("\x1B[3Hab\x1B[4H  "));
}

// The viewer's picture on a grid of any size: title row, a framed window over a patterned
// background, a status row, and now and then a dialog box over the window.
struct Walk {
  GridSize grid = {kGridColumns, kGridRows};
  int first = 0;
  bool dialog = false;
  uint8_t edited = 'x';
  int cursorRow = -1;
  bool striped = false;  // the background differs from row to row
  int textRows() const { return grid.rows - 2; }
  // Enough lines for pages of every size: 90 on 80 x 25.
  int textLines() const { return std::max(90, 4 * textRows()); }
};

std::vector<uint8_t> walkScene(const Walk& w) {
  int columns = w.grid.columns;
  int rows = w.grid.rows;
  std::vector<uint8_t> g(static_cast<size_t>(columns) * rows * 2);
  auto put = [&](int column, int row, std::string_view text, uint8_t attribute) {
    putCells(g.data(), column, row, text, attribute, columns);
  };
  for (int row = 0; row < rows; ++row) {
    put(0, row, std::string(columns, w.striped && row % 2 ? '\xB1' : '\xB0'), 0x07);
  }
  put(0, 0, std::string(columns, ' '), 0x1E);
  put(30, 0, "Selfdoc \x84 d\x82mo", 0x1E);
  for (int row = 1; row <= w.textRows(); ++row) {
    int n = w.first + row - 1;
    put(2, row, "\xB3" + std::string(columns - 6, ' ') + "\xB3", 0x1F);
    if (n < w.textLines()) put(4, row, windowLine(n).substr(0, 10 + n * 7 % 60), 0x17);
    if (n % 5 == 0) put(6, row, "marked", 0x1E);
  }
  put(30, rows / 2, std::string(1, static_cast<char>(w.edited)), 0x17);
  if (w.dialog) {
    for (int row = 8; row < 13; ++row) put(20, row, std::string(30, '\xDB'), 0x4F);
  }
  put(0, rows - 1, std::string(columns, ' '), 0x70);
  put(2, rows - 1, "Line " + std::to_string(w.first + 1), 0x70);
  return g;
}

// The next step of a walk: mostly scrolls of every size, some edits and dialogs.
void step(Walk& w, uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  uint32_t pick = (seed >> 16) % 16;
  int page = w.textRows() - 1;
  int moves[] = {1, -1, 1, -1, 1, page, -page, 3, -5, 11, 200, -200};
  if (pick < 12) w.first = std::clamp(w.first + moves[pick], 0, w.textLines() - w.textRows());
  if (pick == 12) w.dialog = !w.dialog;
  if (pick == 13) ++w.edited;
  if (pick == 14) w.cursorRow = w.cursorRow < 0 ? static_cast<int>(seed % w.textRows()) + 1 : -1;
}

void expectSameScreen(const TerminalModel& t, const FrameRenderer& r, const std::vector<uint8_t>& g,
                      ColourMode mode) {
  ASSERT_EQ(t.error, "");
  // No frame leaves a scroll region or margins behind.
  ASSERT_FALSE(t.leftRightMode);
  ASSERT_EQ(t.left, 0);
  ASSERT_EQ(t.right, t.columns - 1);
  ASSERT_EQ(t.top, 0);
  ASSERT_EQ(t.bottom, t.rows - 1);
  // The model cell of each (character, attribute), made once.
  std::map<int, ModelCell> cache;
  auto expected = [&](uint8_t character, uint8_t attribute) -> const ModelCell& {
    auto [at, made] = cache.try_emplace(character << 8 | attribute);
    if (made) at->second = expectedCell(character, attribute, mode);
    return at->second;
  };
  const ModelCell outside;
  for (int row = 0; row < t.rows; ++row) {
    for (int column = 0; column < t.columns; ++column) {
      int gridRow = row - r.originRow;
      int gridColumn = column - r.originColumn;
      bool inGrid =
          gridRow >= 0 && gridRow < r.gridRows && gridColumn >= 0 && gridColumn < r.gridColumns;
      int i = (gridRow * r.gridColumns + gridColumn) * 2;
      const ModelCell& want = inGrid ? expected(g[i], g[i + 1]) : outside;
      // Compared before the assertion: one per cell would take most of the test's time.
      if (modelCell(t, row, column) == want) continue;
      ASSERT_EQ(modelCell(t, row, column), want) << "row " << row << ", column " << column;
    }
  }
}

TEST(FrameScroll, SameScreenAsTheCellDiffOverALongWalk) {
  struct Case {
    ScrollRegions scroll;
    int columns;
    int rows;
    ColourMode mode;
    bool margins = false;  // left/right margins: fewer bytes than the case before, without
    bool striped = false;  // the background differs from row to row
    GridSize grid = {kGridColumns, kGridRows};
  };
  const Case cases[] = {
      {ScrollRegions::None, 80, 25, ColourMode::Ansi16},
      {ScrollRegions::ScrollUpDown, 80, 25, ColourMode::Ansi16},
      {ScrollRegions::ScrollUpDown, 80, 25, ColourMode::Ansi16, kMargins},
      {ScrollRegions::Index, 80, 25, ColourMode::Ansi16},
      {ScrollRegions::ScrollUpDown, 100, 31, ColourMode::TrueColour},
      {ScrollRegions::ScrollUpDown, 100, 31, ColourMode::TrueColour, kMargins},
      {ScrollRegions::Index, 83, 27, ColourMode::Monochrome},
      {ScrollRegions::ScrollUpDown, 80, 25, ColourMode::Palette256, kMargins, kStriped},
      // A grid as large as the terminal, and one of the largest text mode.
      {ScrollRegions::None, 200, 50, ColourMode::Ansi16, false, false, {200, 50}},
      {ScrollRegions::ScrollUpDown, 200, 50, ColourMode::Ansi16, false, false, {200, 50}},
      {ScrollRegions::ScrollUpDown, 200, 50, ColourMode::Ansi16, kMargins, false, {200, 50}},
      {ScrollRegions::Index, 203, 53, ColourMode::Palette256, false, false, {200, 50}},
      {ScrollRegions::ScrollUpDown,
       255,
       255,
       ColourMode::TrueColour,
       kMargins,
       kStriped,
       {255, 255}},
  };
  uint64_t plainBytes = 0;
  uint64_t previousBytes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("scroll " + std::to_string(static_cast<int>(c.scroll)) + ", " +
                 std::to_string(c.columns) + "x" + std::to_string(c.rows) +
                 (c.margins ? ", margins" : "") + (c.striped ? ", striped" : "") + ", grid " +
                 std::to_string(c.grid.columns) + "x" + std::to_string(c.grid.rows));
    TerminalModel t = makeTerminalModel(c.columns, c.rows);
    FrameRenderer r;
    r.scrollRegions = c.scroll;
    r.columnMargins = c.margins;
    r.writer.mode = c.mode;
    placeGrid(r, c.columns, c.rows, c.grid.columns, c.grid.rows);
    Walk w;
    w.grid = c.grid;
    w.striped = c.striped;
    uint32_t seed = 7;
    // 400 frames of 80 x 25, as many cells on a larger grid (at least 24 frames).
    int frames = std::max(24, 400 * kGridColumns * kGridRows / (c.grid.columns * c.grid.rows));
    for (int n = 0; n < frames; ++n) {
      SCOPED_TRACE("frame " + std::to_string(n));
      std::vector<uint8_t> g = walkScene(w);
      uint16_t shape = w.cursorRow < 0 ? kHidden : 0x0607;
      renderFrame(r, g.data(), shape, 9, w.cursorRow);
      feedTerminalModel(t, r.writer.out);
      r.writer.out.clear();
      expectSameScreen(t, r, g, c.mode);
      if (shape != kHidden) {
        EXPECT_EQ(t.row, r.originRow + w.cursorRow);
        EXPECT_EQ(t.column, r.originColumn + 9);
      }
      if (HasFatalFailure()) return;
      step(w, seed);
    }
    if (c.scroll == ScrollRegions::None) {
      plainBytes = r.counters.bytes;
      EXPECT_EQ(r.counters.scrolls, 0u);
    } else {
      EXPECT_GT(r.counters.scrolls, static_cast<uint64_t>(frames / 8));
    }
    if (c.columns == c.grid.columns && c.scroll != ScrollRegions::None && !c.striped) {
      EXPECT_LT(r.counters.bytes, plainBytes);
    }
    if (c.margins && !c.striped) {
      EXPECT_LT(r.counters.bytes, previousBytes);
    }
    previousBytes = r.counters.bytes;
  }
}

}  // namespace
