#include "text/text_display.h"

#include <algorithm>
#include <string_view>

#include "doc/display_marks.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "screen/writing.h"

namespace {

// The first index at or after `from` where the writer, reading the line from its start, meets a
// character or a mark: the byte after a 0x03 is that mark's argument and never a character.
int32_t markBoundary(const char* text, int32_t length, int32_t from) {
  std::string_view line(text, static_cast<std::size_t>(length));
  std::size_t i = 0;
  while (static_cast<int32_t>(i) < from) {
    MarkStep step = markStep(line, i);
    if (step.kind == MarkKind::End) return from;
    i += step.length;
  }
  return static_cast<int32_t>(i);
}

// The cell of a row shown from hs that byte index `at` falls on: the bytes between take one cell
// each except the marks, which take none (an argument left at hs is skipped with its mark, a
// mark cut by `at` takes none). Past the line's end each index counts one cell, as the cursor
// may stand there.
int32_t cellOf(const char* text, int32_t length, int32_t hs, int32_t at) {
  if (at <= hs) return at - hs;
  int32_t start = markBoundary(text, length, hs);
  if (start >= at) return 0;
  int32_t end = std::clamp(length, start, at);
  return markedCells({text + start, static_cast<std::size_t>(end - start)}) + (at - end);
}

// The visible bytes of a line of `length` characters: those from index `from` to `to`
// (clamped to the line), as shown from horizontal scroll hs.
std::string_view slice(const char* text, int32_t length, int32_t from, int32_t to) {
  if (to > length) to = length;
  if (from >= to) return {};
  return {text + from, static_cast<std::size_t>(to - from)};
}

// Writes bytes [from, to) of a line in inverse video at their place in a row shown from hs.
void writeBlockPart(const TextView* view, int y, const char* text, int32_t length, int32_t hs,
                    int32_t from, int32_t to) {
  if (from < hs) from = hs;
  from = markBoundary(text, length, from);
  int32_t cell = cellOf(text, length, hs, from);
  int32_t cellsLeft = view->width - cell;
  std::string_view part = slice(text, length, from, to);
  if (part.empty() || cellsLeft <= 0) return;
  writeTextClipped(view->left + cell, y, inverseAttr, part, cellsLeft);
}

// Writes the visible part of a line and blanks the rest of its row.
void drawRowText(const TextView* view, int y, const char* text, int32_t length, int32_t hs) {
  std::string_view visible = slice(text, length, markBoundary(text, length, hs), length);
  int32_t cells = 0;
  if (!visible.empty()) {
    writeTextClipped(view->left, y, view->attribute, visible, view->width);
    cells = std::min(visibleLength(visible), static_cast<int>(view->width));
  }
  if (cells < view->width) clearRun(view->left + cells, y, view->width - cells);
}

// The block's part on a line other than the current one.
void drawLineBlock(const TextView* view, int y, const TextLine* line, int32_t hs) {
  int32_t n = line->number;
  if (n < view->blockStartLine || n > view->blockEndLine) return;
  int32_t from = n == view->blockStartLine ? view->blockStartColumn : 0;
  int32_t to = n == view->blockEndLine ? view->blockEndColumn : line->length;
  writeBlockPart(view, y, line->text, line->length, hs, from, to);
}

// The line shown in the top row: row lines above current, lowering row where the text begins.
const TextLine* findTopLine(TextView* view) {
  const TextLine* line = view->current;
  for (int16_t steps = view->row; steps > 0; --steps) {
    if (line->prev) {
      line = line->prev;
    } else {
      --view->row;
    }
  }
  return line;
}

}  // namespace

void setRedraw(TextView* view, uint8_t flag) {
  view->drawing = flag;
}

void computeBlock(TextView* view) {
  int32_t number = view->current->number;
  if (number < view->markLine) {
    view->blockStartLine = number;
    view->blockStartColumn = view->column;
    view->blockEndLine = view->markLine;
    view->blockEndColumn = view->markColumn;
  } else {
    view->blockStartLine = view->markLine;
    view->blockStartColumn = view->markColumn;
    view->blockEndLine = number;
    view->blockEndColumn = view->column;
  }
}

void drawCurrentLine(TextView* view, int32_t hs) {
  if (view->drawing == 0) return;
  drawRowText(view, view->top + view->row, view->editBuffer, editLength(view), hs);
}

void drawCurrentBlock(TextView* view, int32_t hs) {
  if (view->drawing == 0 || view->markLine == 0) return;
  int y = view->top + view->row;
  int32_t length = editLength(view);
  int32_t number = view->current->number;
  int32_t from = view->column;
  int32_t to = view->column;
  if (view->markLine == number) {
    from = view->markColumn < view->column ? view->markColumn : view->column;
    to = view->markColumn < view->column ? view->column : view->markColumn;
  } else if (view->markLine < number) {
    from = 0;
  } else {
    to = length;
  }
  writeBlockPart(view, y, view->editBuffer, length, hs, from, to);
}

void repaintView(TextView* view, int32_t hs) {
  const TextLine* line = findTopLine(view);
  if (view->drawing == 0) return;
  computeBlock(view);
  showCursor(0);
  for (int r = 0; r < view->height; ++r) {
    int y = view->top + r;
    if (!line) {
      clearRun(view->left, y, view->width);
      continue;
    }
    if (line == view->current) {
      drawRowText(view, y, view->editBuffer, editLength(view), hs);
      drawCurrentBlock(view, hs);
    } else {
      drawRowText(view, y, line->text, line->length, hs);
      if (view->markLine != 0) drawLineBlock(view, y, line, hs);
    }
    line = line->next;
  }
  showCursor(1);
}

void redraw(TextView* view, int level) {
  if (!view->current) return;
  if (view->row < 0) {
    view->row = 0;
    level = RedrawAll;
  } else if (view->row > view->height - 1) {
    view->row = static_cast<int16_t>(view->height > 0 ? view->height - 1 : 0);
    level = RedrawAll;
  }
  int32_t hs = 0;
  if (view->column > view->lastColumn || view->hScroll != 0) {
    level = RedrawAll;
    if (view->hScroll < view->column - view->width) {
      view->hScroll = view->column - view->width;
    } else if (view->hScroll > view->column) {
      view->hScroll = view->column;
    }
    hs = view->hScroll;
  }
  bool marked = view->markLine != 0;
  if (level == RedrawCursor && marked) {
    drawCurrentLine(view, hs);
    drawCurrentBlock(view, hs);
  } else if (level == RedrawLine && !marked) {
    drawCurrentLine(view, hs);
  } else if (level == RedrawLine || level == RedrawAll) {
    repaintView(view, hs);
  }
  if (view->drawing == 0) return;
  int32_t cell = cellOf(view->editBuffer, editLength(view), hs, view->column);
  setCursor(view->left + cell, view->top + view->row);
}
