// The grid and cursor of the machine turned into the bytes that bring a terminal from the frame
// it shows to the new one: only changed cells, cursor moves only where the next cell is not
// under the cursor, SGR only where the attribute changes, the cursor hidden while drawing all
// but short frames.
// Where the terminal has scroll regions, rows that moved up or down are moved by the terminal
// when that costs fewer bytes than sending their cells again; with left/right margins, only
// the columns that moved.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ansi_writer.h"
#include "platform/machine.h"

// How a terminal can move a band of rows: DECSTBM sets the band, then SU/SD scroll it, or a
// line feed on its bottom row / a reverse index on its top row, where SU/SD are missing.
enum class ScrollRegions : uint8_t { None, Index, ScrollUpDown };

// From TERM: xterm, screen, tmux and rxvt scroll by SU/SD; the Linux console, VT100 and VT220
// by index; any other terminal (dumb, unknown, unset) gets the cells only.
ScrollRegions scrollRegionsFor(const char* terminalName);

struct RenderCounters {
  uint64_t frames = 0;   // frames that produced bytes
  uint64_t scrolls = 0;  // frames that moved rows with a scroll region
  uint64_t bytes = 0;
  uint64_t cellsSent = 0;
  uint64_t cellsSkipped = 0;  // cells left alone because the terminal already shows them
};

struct FrameRenderer {
  AnsiWriter writer;
  int gridColumns = kGridColumns;  // the grid's size, as placeGrid last set it
  int gridRows = kGridRows;
  std::vector<uint8_t> shown = std::vector<uint8_t>(kGridBytes);  // the terminal's, cell for cell
  bool shownKnown = false;  // false: the next frame clears the terminal and sends every cell
  // Overlay: the terminal's own content stays; cells the program never wrote (character 0,
  // attribute 0, the blank grid) are not sent.
  bool overlay = false;
  int originRow = 0;  // terminal cell of the grid's top-left corner
  int originColumn = 0;
  bool cursorVisible = true;  // the terminal's cursor as last set; visible at the start
  int cursorStyle = -1;       // the DECSCUSR value last sent, -1 for none
  bool cursorShapes = true;   // the terminal understands DECSCUSR
  // The terminal takes a cursor colour (OSC 12): the cursor gets its cell's foreground, as on
  // the PC, so it shows on any background.
  bool cursorColours = false;
  int cursorColour = -1;  // the PC colour last sent (kTerminalColour: the terminal's), -1 none
  ScrollRegions scrollRegions = ScrollRegions::None;
  // The terminal has left/right margins (DECLRMM, DECSLRM; SU/SD scroll within them): a band
  // of rows can be narrower than the grid, and the rows it brings in are sent only that wide.
  bool columnMargins = false;
  RenderCounters counters;
};

// A grid of gridColumns x gridRows centred in a terminal of this size (at least the grid's).
// Everything the terminal shows is taken as unknown: the next frame paints all cells (overlay:
// all written cells).
void placeGrid(FrameRenderer& r, int terminalColumns, int terminalRows,
               int gridColumns = kGridColumns, int gridRows = kGridRows);

// Appends to r.writer.out the bytes that show cells (the grid's, row by row) and the cursor:
// hidden when cursorShape has bit 0x2000, else at (cursorColumn, cursorRow) of the grid as a
// block or an underline, in the foreground colour of its cell where cursorColours is set. Appends
// nothing when the terminal already shows all that.
void renderFrame(FrameRenderer& r, const uint8_t* cells, uint16_t cursorShape, int cursorColumn,
                 int cursorRow);

// The DECSCUSR value for a cursor shape (start line << 8 | end line): blinking block (1) when
// it covers four or more scan lines, else blinking underline (3).
int cursorStyleOf(uint16_t cursorShape);
