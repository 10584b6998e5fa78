// Bytes the terminal renderer writes for typical frame changes, against the bytes a minimal
// diff needs: for every changed cell its glyph, the attribute changes between consecutive
// changed cells as the shortest SGR, and a cursor move before every cell that the previous
// one does not leave the cursor on (the shortest move, or the unchanged cells between sent
// again when that is shorter and needs no SGR); nothing else (no clearing, no cursor hiding).
// Each frame is measured with the cell diff alone and with scroll regions (TERM=xterm), some
// also with left/right margins; the last ones on a grid of 200 x 50, as a terminal of that size
// gets it.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_writer.h"
#include "platform/cp437.h"
#include "platform/frame_diff.h"
#include "support/grid_cells.h"

namespace {

// A grid of cells with its size.
struct Cells {
  GridSize size = {kGridColumns, kGridRows};
  std::vector<uint8_t> cells = std::vector<uint8_t>(kGridBytes);
  const uint8_t* data() const { return cells.data(); }
  bool same(const Cells& other, int i) const {
    return cells[i] == other.cells[i] && cells[i + 1] == other.cells[i + 1];
  }
};

void put(Cells& g, int column, int row, std::string_view text, uint8_t attribute) {
  putCells(g.cells.data(), column, row, text, attribute, g.size.columns);
}

void fillRow(Cells& g, int row, int left, int width, uint8_t character, uint8_t attribute) {
  for (int c = left; c < left + width; ++c)
    put(g, c, row, std::string_view(reinterpret_cast<const char*>(&character), 1), attribute);
}

const char* const kWords[] = {"the",  "viewer",    "shows", "an",     "entry", "window",
                              "with", "scrolling", "text",  "and",    "a",     "status",
                              "line", "topics",    "menu",  "search", "print", "save"};

// Line n of the text from column `left` on: words of varying length, one of every few
// highlighted, the last one starting before column `end`.
void textLine(Cells& g, int row, int n, int left, int end) {
  int column = left;
  for (int w = 0; column < end; ++w) {
    const char* word = kWords[(static_cast<unsigned>(n) * 2654435761u / 256 + w * 5) % 18];
    uint8_t attribute = (n + w) % 6 == 0 ? 0x1E : 0x17;
    put(g, column, row, word, attribute);
    column += static_cast<int>(std::string_view(word).size()) + 1;
  }
}

// The viewer's usual screen on a grid of `size`: title row, an entry window of all rows but
// those two (`width` columns from `left`), status row.
Cells viewerScreen(int firstLine, int left = 0, int width = 78,
                   GridSize size = {kGridColumns, kGridRows}) {
  Cells g{size, std::vector<uint8_t>(static_cast<size_t>(size.columns) * size.rows * 2)};
  int bottom = size.rows - 1;
  for (int row = 0; row < size.rows; ++row) fillRow(g, row, 0, size.columns, 0xB0, 0x07);
  fillRow(g, 0, 0, size.columns, ' ', 0x1E);
  put(g, 30, 0, "Selfdoc \x84 d\x82mo", 0x1E);
  for (int row = 1; row < bottom; ++row) {
    fillRow(g, row, left, width, ' ', 0x17);
    put(g, left, row, "\xB3", 0x1F);
    put(g, left + width - 1, row, "\xB3", 0x1F);
    textLine(g, row, firstLine + row, left + 2, left + width - 8);
  }
  fillRow(g, bottom, 0, size.columns, ' ', 0x70);
  put(g, 1, bottom, "Esc", 0x7F);
  put(g, 5, bottom, "Quit   F1 Help   F7 Search", 0x70);
  return g;
}

// start: the terminal as the previous frame left it (cursor position, SGR state).
size_t minimalBytes(const Cells* before, const Cells& after, AnsiWriter w) {
  w.out.clear();
  size_t total = 0;
  int columns = after.size.columns;
  for (int row = 0; row < after.size.rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      int i = (row * columns + column) * 2;
      if (before && before->same(after, i)) continue;
      std::string move = cursorMove(w, row, column);
      size_t cost = move.size();
      if (w.positionKnown && w.row == row && w.column < column && w.styleKnown) {
        size_t resend = 0;
        bool possible = true;
        for (int c = w.column; c < column; ++c) {
          int j = (row * columns + c) * 2;
          possible = possible && styleOfAttribute(after.cells[j + 1], w.mode) == w.style;
          resend += cp437Utf8(after.cells[j]).size();
        }
        if (possible && resend < cost) cost = resend;
      }
      total += cost;
      w.row = row;
      w.column = column;
      w.positionKnown = true;
      size_t sgrStart = w.out.size();
      writeStyle(w, styleOfAttribute(after.cells[i + 1], w.mode));
      total += w.out.size() - sgrStart;
      total += cp437Utf8(after.cells[i]).size();
      ++w.column;
      if (w.column >= columns) w.positionKnown = false;
    }
  }
  return total;
}

struct Result {
  size_t cellDiff;  // the renderer without scroll regions
  size_t renderer;  // with them
  size_t minimal;
  uint64_t cells;
};

size_t rendered(ColourMode mode, const Cells* before, const Cells& after, uint16_t shape,
                ScrollRegions scroll) {
  FrameRenderer r;
  r.writer.mode = mode;
  r.scrollRegions = scroll;
  placeGrid(r, after.size.columns, after.size.rows, after.size.columns, after.size.rows);
  if (before) {
    renderFrame(r, before->data(), shape, 10, 10);
    r.writer.out.clear();
  }
  renderFrame(r, after.data(), shape, 10, 10);
  return r.writer.out.size();
}

// The renderer has shown `before` (or nothing) and the cursor is hidden; bytes for `after`.
Result measure(ColourMode mode, const Cells* before, const Cells& after, uint16_t shape = 0x2000,
               bool margins = false) {
  FrameRenderer r;
  r.writer.mode = mode;
  r.scrollRegions = ScrollRegions::ScrollUpDown;
  r.columnMargins = margins;
  placeGrid(r, after.size.columns, after.size.rows, after.size.columns, after.size.rows);
  if (before) {
    renderFrame(r, before->data(), shape, 10, 10);
    r.writer.out.clear();
    r.counters = {};
  }
  AnsiWriter start = r.writer;
  renderFrame(r, after.data(), shape, 10, 10);
  size_t minimal = minimalBytes(before, after, start);
  // A shown cursor must come back to its place after the changed cells.
  if (!(shape & 0x2000) && before) {
    AnsiWriter w;
    minimal += cursorMove(w, 10, 10).size();
  }
  return {rendered(mode, before, after, shape, ScrollRegions::None), r.writer.out.size(), minimal,
          r.counters.cellsSent};
}

void report(const char* name, Result r) {
  std::printf("%-34s %9zu %8zu %8zu %6.2fx %6llu\n", name, r.cellDiff, r.renderer, r.minimal,
              static_cast<double>(r.renderer) / static_cast<double>(r.minimal),
              static_cast<unsigned long long>(r.cells));
}

}  // namespace

int main() {
  Cells screen = viewerScreen(40);
  Cells oneCell = screen;
  put(oneCell, 40, 12, "X", 0x17);
  Cells lineDown = viewerScreen(41);
  Cells lineUp = viewerScreen(39);
  Cells pageDown = viewerScreen(62);  // a page of 23 rows, one row kept
  Cells halfPage = viewerScreen(51);
  Cells narrow = viewerScreen(40, 20, 40);  // a window of 40 columns, in the middle
  Cells narrowDown = viewerScreen(41, 20, 40);
  // 200 x 50: a window of 80 columns, centred, of 48 text rows.
  constexpr GridSize kLarge = {200, 50};
  Cells large = viewerScreen(40, 60, 80, kLarge);
  Cells largeDown = viewerScreen(41, 60, 80, kLarge);
  Cells largePage = viewerScreen(87, 60, 80, kLarge);  // a page of 48 rows, one row kept

  struct Form {
    const char* name;
    ColourMode mode;
  };
  const Form forms[] = {{"16 colours", ColourMode::Ansi16},
                        {"256 colours", ColourMode::Palette256},
                        {"24-bit colour", ColourMode::TrueColour},
                        {"monochrome", ColourMode::Monochrome}};
  // ratio: bytes with scroll regions against the smallest cell diff.
  for (const Form& f : forms) {
    std::printf("%s\n%-34s %9s %8s %8s %7s %6s\n", f.name, "frame", "cell diff", "bytes", "minimal",
                "ratio", "cells");
    report("full paint", measure(f.mode, nullptr, screen));
    report("one changed cell", measure(f.mode, &screen, oneCell));
    report("one line scrolled (Down)", measure(f.mode, &screen, lineDown));
    report("one line scrolled (Up)", measure(f.mode, &screen, lineUp));
    report("one line scrolled, margins", measure(f.mode, &screen, lineDown, 0x2000, true));
    report("40 columns, one line", measure(f.mode, &narrow, narrowDown));
    report("40 columns, one line, margins", measure(f.mode, &narrow, narrowDown, 0x2000, true));
    report("PgDn (22 rows)", measure(f.mode, &screen, pageDown));
    report("11 rows scrolled", measure(f.mode, &screen, halfPage));
    report("one changed cell, cursor shown", measure(f.mode, &screen, oneCell, 0x0607));
    report("200x50: full paint", measure(f.mode, nullptr, large));
    report("200x50: one line scrolled", measure(f.mode, &large, largeDown));
    report("200x50: one line scrolled, margins", measure(f.mode, &large, largeDown, 0x2000, true));
    report("200x50: PgDn (47 rows)", measure(f.mode, &large, largePage));
  }
  return 0;
}
