/*
 * Moves the cursor by changing column, row and the current line, then redraws. Leaving a line
 * takes two steps in fixed order: commitLine stores the edit buffer, then setCurrentLine
 * overwrites that buffer with the new line. The character moves fall back on the line moves at
 * line ends, and the page and word moves repeat those smaller moves with drawing suspended. Row
 * may be set outside the window here, since redraw clamps it.
 */
#include "text/text_navigation.h"

#include "text/text_display.h"

namespace {

// Moves the cursor onto a neighbouring line, keeping the column where the line is long enough.
int stepLine(TextView* view, TextLine* target, int rowStep) {
  if (!target || !setCurrentLine(view, target)) return 0;
  view->row = static_cast<int16_t>(view->row + rowStep);
  // Column 20 on a 12-character target becomes 12 and stays 12 on later moves; the old column is
  // not remembered.
  if (view->column > target->length) view->column = target->length;
  redraw(view, RedrawLine);
  return 1;
}

int32_t topLineNumber(const TextView* view) {
  return view->current->number - view->row;
}

// The end of a word move: a full repaint when the view scrolled, else the current line.
int finishWordMove(TextView* view, uint8_t drawing, int32_t top, int32_t hScroll, int result) {
  // Puts back the saved state rather than 1, because setRedraw does not nest and the caller may
  // have suspended drawing itself.
  setRedraw(view, drawing);
  bool scrolled = topLineNumber(view) != top || view->hScroll != hScroll;
  redraw(view, scrolled ? RedrawAll : RedrawLine);
  return result;
}

}  // namespace

int lineDown(TextView* view) {
  if (!view->current) return 0;
  commitLine(view);
  // Read through view->current after the commit, which may have replaced the node.
  return stepLine(view, view->current->next, 1);
}

int lineUp(TextView* view) {
  if (!view->current) return 0;
  commitLine(view);
  return stepLine(view, view->current->prev, -1);
}

int charLeft(TextView* view) {
  if (!view->current) return 0;
  if (view->column > 0) {
    --view->column;
  } else if (lineUp(view)) {
    view->column = editLength(view);
  } else {
    return 0;
  }
  redraw(view, RedrawCursor);
  return 1;
}

int charRight(TextView* view) {
  if (!view->current) return 0;
  if (view->column < editLength(view)) {
    ++view->column;
  } else if (lineDown(view)) {
    view->column = 0;
  } else {
    return 0;
  }
  redraw(view, RedrawCursor);
  return 1;
}

void pageDown(TextView* view) {
  if (!view->current) return;
  setRedraw(view, 0);
  // With height 10, row 3 gives 6 moves, down to the last row; from row 9 it gives 9, a page less
  // one line.
  int moves = view->row == view->height - 1 ? view->height - 1 : view->height - 1 - view->row;
  for (int i = 0; i < moves && lineDown(view); ++i) {
  }
  setRedraw(view, 1);
  redraw(view, RedrawAll);
}

void pageUp(TextView* view) {
  if (!view->current) return;
  setRedraw(view, 0);
  if (view->row == 0) {
    for (int i = 0; i < view->height - 1 && lineUp(view); ++i) {
    }
  } else {
    while (view->row > 0 && lineUp(view)) {
    }
  }
  setRedraw(view, 1);
  redraw(view, RedrawAll);
}

void goTop(TextView* view) {
  if (!view->current) return;
  commitLine(view);
  setCurrentLine(view, firstLine(view));
  view->column = 0;
  view->row = 0;
  redraw(view, RedrawAll);
}

void goBottom(TextView* view) {
  if (!view->current) return;
  commitLine(view);
  if (view->lines.count > 1) setCurrentLine(view, lastLine(view));
  // One past the last row index; redraw clamps it.
  view->row = view->height;
  view->column = view->current->length;
  redraw(view, RedrawAll);
}

void lineStart(TextView* view) {
  if (!view->current) return;
  view->column = 0;
  redraw(view, RedrawCursor);
}

void lineEnd(TextView* view) {
  if (!view->current) return;
  view->column = editLength(view);
  redraw(view, RedrawCursor);
}

uint8_t charAtCursor(const TextView* view) {
  // The line feed counts as blank, so word moves treat a line end as a gap between words.
  if (!view->editBuffer || view->column < 0 || view->column >= editLength(view)) return '\n';
  return static_cast<uint8_t>(view->editBuffer[view->column]);
}

int gotoLine(TextView* view, int32_t n) {
  if (!view->current || view->lineCount < n || n < 0) return 0;
  commitLine(view);
  TextLine* line = view->current;
  while (line && line->number < n) line = line->next;
  while (line && line->number > n) line = line->prev;
  // n = 0 passes the first check, but the backward walk then runs off the head and leaves line
  // null.
  if (!line || !setCurrentLine(view, line)) return 0;
  if (view->column > line->length) view->column = line->length;
  redraw(view, RedrawAll);
  return 1;
}

int wordLeft(TextView* view) {
  if (!view->current) return 0;
  uint8_t drawing = view->drawing;
  int32_t top = topLineNumber(view);
  int32_t hScroll = view->hScroll;
  setRedraw(view, 0);
  int result = 0;
  if (charLeft(view)) {
    bool atStart = false;
    while (!atStart && isBlankChar(charAtCursor(view))) atStart = !charLeft(view);
    while (!atStart && !isBlankChar(charAtCursor(view))) atStart = !charLeft(view);
    if (!atStart) {
      // The loops stop on the blank before the word, so one step right reaches its first
      // character: in "x ab cd", column 5 goes back to 1, then to 2.
      charRight(view);
      result = 1;
    }
  }
  return finishWordMove(view, drawing, top, hScroll, result);
}

int wordRight(TextView* view) {
  if (!view->current) return 0;
  uint8_t drawing = view->drawing;
  int32_t top = topLineNumber(view);
  int32_t hScroll = view->hScroll;
  setRedraw(view, 0);
  bool atEnd = false;
  while (!atEnd && !isBlankChar(charAtCursor(view))) atEnd = !charRight(view);
  while (!atEnd && isBlankChar(charAtCursor(view))) atEnd = !charRight(view);
  return finishWordMove(view, drawing, top, hScroll, atEnd ? 0 : 1);
}
