#include "platform/frame_diff.h"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace {

// The most bytes a frame draws with the cursor left shown.
constexpr size_t kDrawnUnderCursor = 512;

// One bit per grid row.
using RowSet = std::bitset<kMaxGridRows>;

struct CursorRequest {
  uint16_t shape;
  int column;
  int row;
};

// A band of grid rows (top to bottom, inclusive) whose cells from column left to right move
// `by` rows: up when positive, down when negative. The rows it leaves behind come in blank
// between those columns. Narrower than the grid, the band needs left/right margins.
struct RowShift {
  int top = 0;
  int bottom = 0;
  int by = 0;
  int left = 0;
  int right = 0;
};

// Overlay: a cell never written (character 0, attribute 0) that has to be sent, as when a
// window closes over the terminal's own content, is a blank in the terminal's own colours, not
// black on black. Monochrome never sets colours, so the terminal's own are in use already.
TermStyle cellStyle(const FrameRenderer& r, const uint8_t* cell) {
  TermStyle s = styleOfAttribute(cell[1], r.writer.mode);
  if (r.overlay && cell[0] == 0 && cell[1] == 0 && r.writer.mode != ColourMode::Monochrome) {
    s.foreground = kTerminalColour;
    s.background = kTerminalColour;
  }
  return s;
}

bool cellChanged(const FrameRenderer& r, const uint8_t* cells, int index) {
  return r.shown[index * 2] != cells[index * 2] || r.shown[index * 2 + 1] != cells[index * 2 + 1];
}

// Cells from grid column `from` to `to` (exclusive) of a row, sent again instead of a cursor
// move when that is shorter: they are unchanged, so only their glyphs count, and only when they
// need no SGR. Returns the byte count, or -1 when they cannot be sent as they are.
int resendCost(const FrameRenderer& r, int row, int from, int to) {
  if (from < 0 || !r.writer.styleKnown) return -1;
  int cost = 0;
  for (int column = from; column < to; ++column) {
    int index = (row * r.gridColumns + column) * 2;
    // Overlay: a cell never written shows the terminal's own content; a blank would erase it.
    if (r.overlay && r.shown[index] == 0 && r.shown[index + 1] == 0) return -1;
    if (cellStyle(r, &r.shown[index]) != r.writer.style) return -1;
    cost += static_cast<int>(byteUtf8(r.shown[index]).size());
  }
  return cost;
}

// Puts the terminal cursor on grid cell (column, row), by a cursor move or by sending the
// unchanged cells between, whichever is shorter.
void moveToCell(FrameRenderer& r, int row, int column) {
  AnsiWriter& w = r.writer;
  int targetRow = r.originRow + row;
  int targetColumn = r.originColumn + column;
  if (w.positionKnown && w.row == targetRow && w.column < targetColumn) {
    int from = w.column - r.originColumn;
    int cost = resendCost(r, row, from, column);
    if (cost >= 0 && cost <= static_cast<int>(cursorMove(w, targetRow, targetColumn).size())) {
      for (int c = from; c < column; ++c) writeGlyph(w, r.shown[(row * r.gridColumns + c) * 2]);
      return;
    }
  }
  writeCursorMove(w, targetRow, targetColumn);
}

void sendCell(FrameRenderer& r, const uint8_t* cells, int row, int column) {
  int index = (row * r.gridColumns + column) * 2;
  moveToCell(r, row, column);
  writeStyle(r.writer, cellStyle(r, &cells[index]));
  writeGlyph(r.writer, cells[index]);
  r.shown[index] = cells[index];
  r.shown[index + 1] = cells[index + 1];
  ++r.counters.cellsSent;
}

// The dirty range of a row: its first and last changed column; false when none changed.
bool dirtyRange(const FrameRenderer& r, const uint8_t* cells, int row, int& first, int& last) {
  first = -1;
  for (int column = 0; column < r.gridColumns; ++column) {
    if (!cellChanged(r, cells, row * r.gridColumns + column)) continue;
    if (first < 0) first = column;
    last = column;
  }
  return first >= 0;
}

// Sends the row's changed cells, and those from column `from` to `to` whatever the terminal
// shows (none when from > to).
void renderRow(FrameRenderer& r, const uint8_t* cells, int row, int from, int to) {
  int first = from;
  int last = to;
  int dirtyFirst = 0;
  int dirtyLast = 0;
  if (dirtyRange(r, cells, row, dirtyFirst, dirtyLast)) {
    first = std::min(first, dirtyFirst);
    last = std::max(last, dirtyLast);
  }
  for (int column = first; column <= last; ++column) {
    bool forced = column >= from && column <= to;
    if (forced || cellChanged(r, cells, row * r.gridColumns + column)) {
      sendCell(r, cells, row, column);
    }
  }
}

bool anyChange(const FrameRenderer& r, const uint8_t* cells) {
  return std::memcmp(r.shown.data(), cells, r.shown.size()) != 0;
}

// OSC 12 with the colour of the cell's foreground; OSC 112 for the terminal's own.
void colourCursor(FrameRenderer& r, const uint8_t* cell) {
  if (!r.cursorColours || r.writer.mode == ColourMode::Monochrome) return;
  int colour = cellStyle(r, cell).foreground;
  if (colour == r.cursorColour) return;
  r.cursorColour = colour;
  if (colour == kTerminalColour) {
    r.writer.out += "\x1B]112\x1B\\";
    return;
  }
  char rgb[16];
  std::snprintf(rgb, sizeof rgb, "#%06x", static_cast<unsigned>(vgaRgbOf(colour)));
  r.writer.out += std::string("\x1B]12;") + rgb + "\x1B\\";
}

// The cells of row rowOfA from column left to right against those of row rowOfB, in grids of
// rows rowBytes long.
bool sameCells(const uint8_t* a, int rowOfA, const uint8_t* b, int rowOfB, int left, int right,
               int rowBytes) {
  int offset = left * 2;
  return std::memcmp(a + rowOfA * rowBytes + offset, b + rowOfB * rowBytes + offset,
                     (right - left + 1) * 2) == 0;
}

// For a move by `by` rows of the columns shift.left to shift.right, the run of new rows equal
// there to the shown rows `by` away that saves the most rows (rows whose cells there changed in
// place). False when no run saves any.
bool bestBand(const FrameRenderer& r, const uint8_t* cells, int by, RowShift& shift) {
  const uint8_t* shown = r.shown.data();
  int rows = r.gridRows;
  int rowBytes = r.gridColumns * 2;
  int distance = std::abs(by);
  int bestSaving = 0;
  int runStart = -1;
  int saving = 0;
  for (int row = 0; row <= rows; ++row) {
    int from = row + by;
    if (row < rows && from >= 0 && from < rows &&
        sameCells(cells, row, shown, from, shift.left, shift.right, rowBytes)) {
      if (runStart < 0) {
        runStart = row;
        saving = 0;
      }
      if (!sameCells(cells, row, shown, row, shift.left, shift.right, rowBytes)) ++saving;
      continue;
    }
    if (runStart >= 0 && saving > bestSaving) {
      bestSaving = saving;
      // The band holds the rows the run comes from as well.
      shift.top = by > 0 ? runStart : runStart - distance;
      shift.bottom = by > 0 ? row - 1 + distance : row - 1;
      shift.by = by;
    }
    runStart = -1;
  }
  return bestSaving > 0;
}

// The first and last changed column of every row; first is -1 where none changed.
struct ChangedSpans {
  int first[kMaxGridRows];
  int last[kMaxGridRows];
};

// The columns a move by `by` rows accounts for: the span of the changed cells of every row
// whose changed cells all equal the shown ones `by` rows away. Cells outside a band of just
// those columns stay where they are, so the rows it brings in are sent only that wide. False
// unless the span is narrower than the grid and at least the two columns margins need.
bool movedColumns(const FrameRenderer& r, const uint8_t* cells, const ChangedSpans& changed, int by,
                  RowShift& shift) {
  shift.left = r.gridColumns;
  shift.right = -1;
  for (int row = std::max(0, -by); row < std::min(r.gridRows, r.gridRows - by); ++row) {
    int first = changed.first[row];
    int last = changed.last[row];
    if (first < 0 ||
        !sameCells(cells, row, r.shown.data(), row + by, first, last, r.gridColumns * 2)) {
      continue;
    }
    shift.left = std::min(shift.left, first);
    shift.right = std::max(shift.right, last);
  }
  return shift.right > shift.left && shift.right - shift.left < r.gridColumns - 1;
}

// What the terminal shows once the band moved; returns the rows that came in blank.
RowSet applyShift(FrameRenderer& r, const RowShift& s) {
  int distance = std::abs(s.by);
  int rowBytes = r.gridColumns * 2;
  size_t width = static_cast<size_t>(s.right - s.left + 1) * 2;
  uint8_t* shown = r.shown.data() + s.left * 2;
  // Rows are copied in the order that reads every row before it is written.
  for (int n = 0; n <= s.bottom - s.top - distance; ++n) {
    int row = s.by > 0 ? s.top + n : s.bottom - n;
    std::memmove(shown + row * rowBytes, shown + (row + s.by) * rowBytes, width);
  }
  int firstBlank = s.by > 0 ? s.bottom - distance + 1 : s.top;
  RowSet blank;
  for (int row = firstBlank; row < firstBlank + distance; ++row) blank.set(row);
  return blank;
}

// CSI first ; second final
std::string csiPair(int first, int second, char final) {
  return "\x1B[" + std::to_string(first) + ";" + std::to_string(second) + final;
}

// DECSTBM over the band (DECSLRM too when it is narrower than the grid), the scroll, and the
// whole screen as the region again. Margins never outlast the frame.
void writeScroll(FrameRenderer& r, const RowShift& s) {
  AnsiWriter& w = r.writer;
  bool columns = s.left > 0 || s.right < r.gridColumns - 1;
  // Wider than the grid, the blank rows run past it into the margin, and terminals that fill
  // with the current background would colour it: they get the terminal's own colours.
  if (w.terminalColumns > r.gridColumns && !columns) {
    w.out += "\x1B[0m";
    w.styleKnown = false;
  }
  int top = r.originRow + s.top;
  int bottom = r.originRow + s.bottom;
  int distance = std::abs(s.by);
  // CSI s sets left/right margins only while DECLRMM is on (else it saves the cursor), so the
  // mode goes on before they are set and off after they are reset.
  if (columns) {
    w.out += "\x1B[?69h" + csiPair(r.originColumn + s.left + 1, r.originColumn + s.right + 1, 's');
  }
  w.out += csiPair(top + 1, bottom + 1, 'r');
  if (r.scrollRegions == ScrollRegions::ScrollUpDown) {
    w.out += "\x1B[";
    if (distance > 1) w.out += std::to_string(distance);
    w.out += s.by > 0 ? 'S' : 'T';
  } else {
    // A line feed on the bottom margin moves the band up, a reverse index on the top one down.
    w.positionKnown = false;
    writeCursorMove(w, s.by > 0 ? bottom : top, 0);
    for (int i = 0; i < distance; ++i) w.out += s.by > 0 ? "\n" : "\x1BM";
  }
  if (columns) w.out += "\x1B[s\x1B[?69l";
  w.out += "\x1B[r";
  // DECSTBM and DECSLRM home the cursor; the next move is absolute rather than trusting that.
  w.positionKnown = false;
  ++r.counters.scrolls;
}

void placeCursor(FrameRenderer& r, const uint8_t* cells, uint16_t shape, int column, int row) {
  std::string& out = r.writer.out;
  bool visible =
      !(shape & 0x2000) && column >= 0 && column < r.gridColumns && row >= 0 && row < r.gridRows;
  if (!visible) {
    if (r.cursorVisible) out += "\x1B[?25l";
    r.cursorVisible = false;
    return;
  }
  writeCursorMove(r.writer, r.originRow + row, r.originColumn + column);
  int style = cursorStyleOf(shape);
  if (r.cursorShapes && style != r.cursorStyle) {
    out += "\x1B[" + std::to_string(style) + " q";
    r.cursorStyle = style;
  }
  colourCursor(r, &cells[(row * r.gridColumns + column) * 2]);
  if (!r.cursorVisible) out += "\x1B[?25h";
  r.cursorVisible = true;
}

// The frame, after moving the shown rows by `shift` when there is one. A trial that has grown
// to `giveUpAt` bytes stops there half drawn: it has lost already.
void drawFrame(FrameRenderer& r, const uint8_t* cells, const RowShift* shift,
               const CursorRequest& cursor, size_t giveUpAt = SIZE_MAX) {
  std::string& out = r.writer.out;
  bool everyCell = !r.shownKnown;
  if (everyCell) {
    out += "\x1B[0m\x1B[2J";  // the terminal's own colours around the grid
    r.writer.styleKnown = false;
  }
  size_t drawnFrom = out.size();
  RowSet blank;  // rows sent whole from column `from` to `to`
  if (everyCell) blank.set();
  int from = 0;
  int to = r.gridColumns - 1;
  if (shift) {
    writeScroll(r, *shift);
    blank = applyShift(r, *shift);
    from = shift->left;
    to = shift->right;
  }
  uint64_t sentBefore = r.counters.cellsSent;
  for (int row = 0; row < r.gridRows; ++row) {
    if (out.size() >= giveUpAt) return;
    bool whole = blank.test(row);
    renderRow(r, cells, row, whole ? from : r.gridColumns, whole ? to : -1);
  }
  r.shownKnown = true;
  // A short frame reaches the terminal in one read and is shown whole, so the cursor may stay
  // up; a longer one may be shown half drawn, with the cursor running along the cells.
  if (r.cursorVisible && out.size() - drawnFrom > kDrawnUnderCursor) {
    out.insert(drawnFrom, "\x1B[?25l");
    r.cursorVisible = false;
  }
  placeCursor(r, cells, cursor.shape, cursor.column, cursor.row);
  uint64_t sent = r.counters.cellsSent - sentBefore;
  uint64_t all = static_cast<uint64_t>(r.gridColumns) * r.gridRows;
  r.counters.cellsSkipped += sent >= all ? 0 : all - sent;
}

// The plain diff, or a move of rows first where one saves bytes: every distance is tried with
// its best band of whole rows and, where the terminal has left/right margins, of the columns
// the move accounts for; the shortest bytes win, so a move never costs more than the diff.
// Short moves come first: usually one of them wins, and the trials after it stop early.
void drawCheapest(FrameRenderer& r, const uint8_t* cells, const CursorRequest& cursor) {
  std::string earlier = std::move(r.writer.out);
  r.writer.out.clear();
  FrameRenderer best;
  size_t bestSize = SIZE_MAX;
  auto tryShift = [&](const RowShift* shift, size_t giveUpAt) {
    FrameRenderer trial = r;
    drawFrame(trial, cells, shift, cursor, giveUpAt);
    if (trial.writer.out.size() >= giveUpAt) return;
    bestSize = trial.writer.out.size();
    best = std::move(trial);
  };
  bool columns = r.columnMargins && r.scrollRegions == ScrollRegions::ScrollUpDown;
  ChangedSpans changed{};
  for (int row = 0; columns && row < r.gridRows; ++row) {
    dirtyRange(r, cells, row, changed.first[row], changed.last[row]);
  }
  for (int distance = 1; distance < r.gridRows; ++distance) {
    for (int by : {distance, -distance}) {
      RowShift shift{.right = r.gridColumns - 1};
      if (bestBand(r, cells, by, shift)) tryShift(&shift, bestSize);
      RowShift narrow;
      if (columns && movedColumns(r, cells, changed, by, narrow) &&
          bestBand(r, cells, by, narrow)) {
        tryShift(&narrow, bestSize);
      }
    }
  }
  // The diff wins a tie: a move has to save a byte.
  tryShift(nullptr, bestSize == SIZE_MAX ? SIZE_MAX : bestSize + 1);
  r = std::move(best);
  r.writer.out.insert(0, earlier);
}

}  // namespace

ScrollRegions scrollRegionsFor(const char* terminalName) {
  if (!terminalName) return ScrollRegions::None;
  std::string_view name = terminalName;
  for (std::string_view prefix : {"xterm", "screen", "tmux", "rxvt"}) {
    if (name.starts_with(prefix)) return ScrollRegions::ScrollUpDown;
  }
  for (std::string_view prefix : {"linux", "vt100", "vt220"}) {
    if (name.starts_with(prefix)) return ScrollRegions::Index;
  }
  return ScrollRegions::None;
}

int cursorStyleOf(uint16_t cursorShape) {
  int start = (cursorShape >> 8) & 0x1F;
  int end = cursorShape & 0x1F;
  return end - start >= 3 ? 1 : 3;
}

void placeGrid(FrameRenderer& r, int terminalColumns, int terminalRows, int gridColumns,
               int gridRows) {
  r.gridColumns = gridColumns;
  r.gridRows = gridRows;
  r.shown.resize(static_cast<size_t>(gridColumns) * gridRows * 2);
  r.originColumn = terminalColumns > gridColumns ? (terminalColumns - gridColumns) / 2 : 0;
  r.originRow = terminalRows > gridRows ? (terminalRows - gridRows) / 2 : 0;
  r.writer.terminalColumns = terminalColumns;
  r.writer.positionKnown = false;
  r.writer.styleKnown = false;
  r.cursorVisible = true;
  r.cursorStyle = -1;
  r.cursorColour = -1;
  if (r.overlay) {
    std::fill(r.shown.begin(), r.shown.end(), uint8_t{0});
    r.shownKnown = true;
  } else {
    r.shownKnown = false;
  }
}

void renderFrame(FrameRenderer& r, const uint8_t* cells, uint16_t cursorShape, int cursorColumn,
                 int cursorRow) {
  std::string& out = r.writer.out;
  size_t start = out.size();
  CursorRequest cursor{cursorShape, cursorColumn, cursorRow};
  bool scrollable = r.shownKnown && !r.overlay && r.scrollRegions != ScrollRegions::None;
  if (scrollable && anyChange(r, cells)) {
    drawCheapest(r, cells, cursor);
  } else {
    drawFrame(r, cells, nullptr, cursor);
  }
  if (out.size() > start) {
    ++r.counters.frames;
    r.counters.bytes += out.size() - start;
  }
}
