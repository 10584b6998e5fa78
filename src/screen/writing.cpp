/*
 * Writes characters and attributes into the cell grid, two bytes a cell. Grid writes here pass
 * through putCell, where cellOffset drops cells off the screen, so callers may hand in coordinates
 * that reach past it. The text writers first set currentAttr and work out a start column, then
 * leave the string to putString, which also moves the cursor. Window-relative calls read
 * currentWindow, so it must be set before them.
 */
#include "screen/writing.h"

#include <cstdarg>
#include <cstdio>

#include "doc/display_marks.h"
#include "platform/machine.h"
#include "screen/video.h"

namespace {

// Byte offset of a cell, or -1 when it lies outside the screen or the buffer.
int cellOffset(int column, int row) {
  if (column < 0 || row < 0 || column >= screenColumns || row >= screenRows) return -1;
  int offset = 2 * (row * screenColumns + column);
  // screenColumns and screenRows are set apart from the buffer's size, so both bytes of the cell
  // are checked against it.
  return offset + 1 < gridBytes() ? offset : -1;
}

// The start column of an aligned string of n cells in an area of `width` columns from `left`.
int alignedColumn(uint16_t attribute, int x, int left, int width, int n) {
  // The result is a 1-based column. With left 10, width 20 and 5 cells, right gives 24, ending at
  // 28 beside the border at 29, and centre gives 17. With both bits set neither test matches and x
  // is used.
  uint16_t align = attribute & (AlignRight | AlignCentre);
  if (align == AlignRight) return left + width - n - 1;
  if (align == AlignCentre) return (width - n) / 2 + left;
  return left + x;
}

}  // namespace

void putCell(int column, int row, uint8_t attribute, uint8_t character) {
  int offset = cellOffset(column, row);
  if (offset < 0) return;
  videoCells()[offset] = character;
  videoCells()[offset + 1] = attribute;
}

void fillCells(uint8_t character, uint8_t attribute, int column, int row, int count) {
  for (int i = 0; i < count; ++i) putCell(column + i, row, attribute, character);
}

uint8_t cellCharacter(int column, int row) {
  int offset = cellOffset(column, row);
  return offset < 0 ? 0 : videoCells()[offset];
}

uint8_t cellAttribute(int column, int row) {
  int offset = cellOffset(column, row);
  return offset < 0 ? 0 : videoCells()[offset + 1];
}

void fillRunAt(int column, int row, int count, uint8_t character, uint16_t attribute) {
  fillCells(character, static_cast<uint8_t>(mapAttribute(attribute)), column, row, count);
}

void fillRun(int x, int y, int count, uint8_t character, uint16_t attribute) {
  fillRunAt(currentWindow->left + x - 1, currentWindow->top + y - 1, count, character,
            mapAttribute(attribute));
}

void fillBlock(int x, int y, int width, int height, uint16_t attribute, uint8_t character) {
  for (int r = 0; r < height; ++r) {
    fillCells(character, static_cast<uint8_t>(attribute), currentWindow->left + x,
              currentWindow->top + y + r, width);
  }
}

void putString(int column, int row, std::string_view text, int limit) {
  auto start = static_cast<uint8_t>(currentAttr);
  uint8_t a = start;
  // The limit itself is not written: column 10 and limit 29 allow 19 cells, 10 to 28.
  int allowed = limit - column;
  int written = 0;
  for (size_t i = 0; written < allowed;) {
    MarkStep step = markStep(text, i);
    if (step.kind == MarkKind::End) break;
    i += step.length;
    if (step.kind == MarkKind::Character) {
      putCell(column - 1 + written, row - 1, a, step.byte);
      // Counted even when putCell drops the cell, so a text starting left of the screen keeps its
      // alignment.
      ++written;
    } else {
      // Marks change only the local attribute and use up none of the allowed cells; currentAttr
      // stays as it was.
      a = markedAttribute(a, step, start);
    }
  }
  setCursorAt(column + written, row);
}

int visibleLength(std::string_view text) {
  return markedCells(text);
}

void writeScreenText(int x, int y, uint16_t attribute, std::string_view text) {
  currentAttr = mapAttribute(attribute);
  putString(alignedColumn(attribute, x, 0, screenColumns, visibleLength(text)), y, text,
            screenColumns);
}

void writeText(int x, int y, uint16_t attribute, std::string_view text) {
  // Stays set after the call: a later attribute with a low byte of 0 maps to it.
  currentAttr = mapAttribute(attribute);
  const Window& w = *currentWindow;
  putString(alignedColumn(attribute, x, w.left, w.width, visibleLength(text)), w.top + y, text,
            w.rightLimit);
}

void writeTextClipped(int x, int y, uint16_t attribute, std::string_view text, int maxCells) {
  currentAttr = mapAttribute(attribute);
  const Window& w = *currentWindow;
  int column = alignedColumn(attribute, x, w.left, w.width, visibleLength(text));
  putString(column, w.top + y, text, column + maxCells);
}

void writeTextf(int x, int y, uint16_t attribute, const char* format, ...) {
  char buffer[80];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  writeText(x, y, attribute, buffer);
}

void writeLines(int x, int y, uint16_t attribute, const char* const* lines) {
  for (int i = 0; lines[i]; ++i) writeText(x, y + i, attribute, lines[i]);
}

void setCursorAt(int column, int row) {
  // Keeps each 0-based coordinate within one byte, 0 to 255.
  auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
  biosSetCursorPosition(clamp(column - 1), clamp(row - 1));
}

void setCursor(int x, int y) {
  setCursorAt(currentWindow->left + x, currentWindow->top + y);
}
