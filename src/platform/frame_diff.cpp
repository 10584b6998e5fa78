#include "platform/frame_diff.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/cp437.h"

namespace {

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
    int index = (row * kGridColumns + column) * 2;
    // Overlay: a cell never written shows the terminal's own content; a blank would erase it.
    if (r.overlay && r.shown[index] == 0 && r.shown[index + 1] == 0) return -1;
    if (cellStyle(r, &r.shown[index]) != r.writer.style) return -1;
    cost += static_cast<int>(cp437Utf8(r.shown[index]).size());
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
      for (int c = from; c < column; ++c) writeGlyph(w, r.shown[(row * kGridColumns + c) * 2]);
      return;
    }
  }
  writeCursorMove(w, targetRow, targetColumn);
}

void sendCell(FrameRenderer& r, const uint8_t* cells, int row, int column) {
  int index = (row * kGridColumns + column) * 2;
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
  for (int column = 0; column < kGridColumns; ++column) {
    if (!cellChanged(r, cells, row * kGridColumns + column)) continue;
    if (first < 0) first = column;
    last = column;
  }
  return first >= 0;
}

void renderRow(FrameRenderer& r, const uint8_t* cells, int row, bool everyCell) {
  int first = 0;
  int last = kGridColumns - 1;
  if (!everyCell && !dirtyRange(r, cells, row, first, last)) return;
  for (int column = first; column <= last; ++column) {
    if (everyCell || cellChanged(r, cells, row * kGridColumns + column)) {
      sendCell(r, cells, row, column);
    }
  }
}

bool anyChange(const FrameRenderer& r, const uint8_t* cells) {
  return std::memcmp(r.shown.data(), cells, kGridBytes) != 0;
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
  char spec[16];
  std::snprintf(spec, sizeof spec, "#%06x", static_cast<unsigned>(vgaRgbOf(colour)));
  r.writer.out += std::string("\x1B]12;") + spec + "\x1B\\";
}

void placeCursor(FrameRenderer& r, const uint8_t* cells, uint16_t shape, int column, int row) {
  std::string& out = r.writer.out;
  bool visible =
      !(shape & 0x2000) && column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows;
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
  colourCursor(r, &cells[(row * kGridColumns + column) * 2]);
  if (!r.cursorVisible) out += "\x1B[?25h";
  r.cursorVisible = true;
}

}  // namespace

int cursorStyleOf(uint16_t cursorShape) {
  int start = (cursorShape >> 8) & 0x1F;
  int end = cursorShape & 0x1F;
  return end - start >= 3 ? 1 : 3;
}

void placeGrid(FrameRenderer& r, int terminalColumns, int terminalRows) {
  r.originColumn = terminalColumns > kGridColumns ? (terminalColumns - kGridColumns) / 2 : 0;
  r.originRow = terminalRows > kGridRows ? (terminalRows - kGridRows) / 2 : 0;
  r.writer.terminalColumns = terminalColumns;
  r.writer.positionKnown = false;
  r.writer.styleKnown = false;
  r.cursorVisible = true;
  r.cursorStyle = -1;
  r.cursorColour = -1;
  if (r.overlay) {
    r.shown.fill(0);
    r.shownKnown = true;
  } else {
    r.shownKnown = false;
  }
}

void renderFrame(FrameRenderer& r, const uint8_t* cells, uint16_t cursorShape, int cursorColumn,
                 int cursorRow) {
  std::string& out = r.writer.out;
  size_t start = out.size();
  bool everyCell = !r.shownKnown;
  if (everyCell) {
    out += "\x1B[0m\x1B[2J";  // the terminal's own colours around the grid
    r.writer.styleKnown = false;
  }
  if ((everyCell || anyChange(r, cells)) && r.cursorVisible) {
    out += "\x1B[?25l";
    r.cursorVisible = false;
  }
  uint64_t sentBefore = r.counters.cellsSent;
  for (int row = 0; row < kGridRows; ++row) renderRow(r, cells, row, everyCell);
  r.shownKnown = true;
  placeCursor(r, cells, cursorShape, cursorColumn, cursorRow);
  uint64_t sent = r.counters.cellsSent - sentBefore;
  r.counters.cellsSkipped += sent >= kGridColumns * kGridRows ? 0 : kGridColumns * kGridRows - sent;
  if (out.size() > start) {
    ++r.counters.frames;
    r.counters.bytes += out.size() - start;
  }
}
