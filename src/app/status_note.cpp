/*
 * Saves the bottom row's cells in the note, writes a text over them and later puts the cells back.
 */
#include "app/status_note.h"

#include <algorithm>

#include "input/keyboard.h"
#include "screen/video.h"
#include "screen/writing.h"

namespace {

int noteRow() {
  return screenRows - 1;
}

}  // namespace

void showStatusNote(StatusNote& note, std::string_view text) {
  // A note still shown is taken down first, or its text would be saved as the row's own.
  clearStatusNote(note);
  int row = noteRow();
  note.count = std::min<int>(screenColumns, kMaxGridColumns);
  for (int column = 0; column < note.count; ++column) {
    note.cells[2 * column] = cellCharacter(column, row);
    note.cells[2 * column + 1] = cellAttribute(column, row);
  }
  uint8_t attribute = note.cells[1];
  fillCells(' ', attribute, 0, row, note.count);
  // Rows count from 0 in the cell calls but from 1 here: on a 25-row screen, 24 becomes 25.
  writeScreenText(2, row + 1, attribute, text);
  note.shown = true;
}

void clearStatusNote(StatusNote& note) {
  if (!note.shown) return;
  int row = noteRow();
  for (int column = 0; column < note.count; ++column)
    putCell(column, row, note.cells[2 * column + 1], note.cells[2 * column]);
  note.shown = false;
}

uint16_t statusNoteUntilKey(std::string_view text) {
  StatusNote note;
  uint16_t column = cursorColumn();
  uint16_t row = cursorRow();
  showStatusNote(note, text);
  setCursorAt(column, row);
  KeyCode key = readKey();
  clearStatusNote(note);
  return key;
}
