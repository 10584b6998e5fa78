// A small terminal for renderer tests: it takes the sequences the renderer writes (cursor moves,
// CR, LF, reverse index, SGR, clear, scroll regions and left/right margins, SU/SD, mode
// switches, UTF-8 glyphs) and keeps the cells they leave. Autowrap is off, as the terminal
// backend sets it, and erased or scrolled-in cells take the current background, as terminals
// with BCE do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_writer.h"

struct ModelCell {
  std::string glyph = " ";
  std::string foreground = "39";  // the SGR parameter last given for it
  std::string background = "49";
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
  bool operator==(const ModelCell&) const = default;
};

struct TerminalModel {
  int columns = 80;
  int rows = 25;
  std::vector<ModelCell> cells;
  ModelCell pen;  // the current SGR state; its glyph is unused
  int row = 0;
  int column = 0;
  int top = 0;  // the scroll region, inclusive
  int bottom = 0;
  bool leftRightMode = false;  // DECLRMM
  int left = 0;                // the left/right margins, inclusive
  int right = 0;
  int savedRow = 0;  // the cursor CSI s saved with DECLRMM off
  int savedColumn = 0;
  std::string error;  // the first sequence the model does not know
};

TerminalModel makeTerminalModel(int columns, int rows);
void feedTerminalModel(TerminalModel& t, std::string_view bytes);
const ModelCell& modelCell(const TerminalModel& t, int row, int column);

// The cell a renderer in `mode` means for a grid cell (character, attribute).
ModelCell expectedCell(uint8_t character, uint8_t attribute, ColourMode mode);
