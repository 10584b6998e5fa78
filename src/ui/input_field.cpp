/*
 * Runs the editing of a one-line text field. editField fits the spec to the window, has the
 * converter load the value into a local buffer and then reads keys until one ends the editing;
 * other keys change the buffer, the cursor or the insert mode, and drawField shows the result. The
 * helpers share the cursor, length and scroll in the spec and rely on cursor <= length and a NUL
 * at text[length]. The converter is asked to write the value only at the end, and not after Esc.
 */
#include "ui/input_field.h"

#include <algorithm>
#include <cstring>

#include "screen/video.h"
#include "screen/windows.h"
#include "screen/writing.h"
#include "ui/key_help.h"

uint8_t fieldInsertMode = 1;
uint8_t fieldDoneAttr = kGreyOnBlack;

namespace {

void clearText(FieldSpec& f, char* text) {
  std::memset(text, 0, kFieldTextSize);
  f.length = f.cursor = f.scroll = 0;
}

// Cuts the field so that its cells and both end marks lie in the current window's interior;
// false when not even one text cell fits.
bool fitField(FieldSpec& f) {
  const Window& w = *currentWindow;
  // On the root, writeText never reaches the last column.
  int interior = w.below ? w.width - 2 : screenColumns - 1;
  int rows = w.below ? w.height - 2 : screenRows;
  if (f.column < 1 || f.row < 1 || f.row > rows) return false;
  // In a window 40 wide the interior is 38; at column 10 that leaves room 27, so the 28 cells end
  // at 37 and the right mark stands on 38. The cut width stays in the spec after the call.
  int room = interior - f.column - 1;  // largest width: the right mark on the last column
  if (room < 0) return false;
  f.width = static_cast<uint8_t>(std::min<int>(f.width, room));
  return true;
}

// The unconditional first step lets repeated presses go on from the start of a word: in "ab cd"
// from 3 it passes the blank to 2, then runs back to 0.
void moveWordLeft(FieldSpec& f, const char* text) {
  if (f.cursor > 0) --f.cursor;
  while (f.cursor > 0 && text[f.cursor - 1] != ' ') --f.cursor;
}

void moveWordRight(FieldSpec& f, const char* text) {
  while (f.cursor < f.length && text[f.cursor] != ' ') ++f.cursor;
  while (f.cursor < f.length && text[f.cursor] == ' ') ++f.cursor;
}

bool endsEditing(KeyCode key) {
  switch (key) {
    case KeyEnter:
    case KeyCtrlEnter:
    case KeyUp:
    case KeyPgUp:
    case KeyDown:
    case KeyPgDn:
    case KeyEsc:
      return true;
    default:
      return false;
  }
}

// Acts on one key that does not end the editing; true when the text changed.
bool editKey(FieldSpec& f, char* text, KeyCode key) {
  switch (key) {
    case KeyBackspace:
      if (f.cursor == 0) return false;
      // Stepping back first turns Backspace into Del on the character before.
      --f.cursor;
      return deleteFieldChar(&f, text) != 0;
    case KeyDel:
      return deleteFieldChar(&f, text) != 0;
    case KeyHome:
      f.cursor = 0;
      return false;
    case KeyEnd:
      f.cursor = f.length;
      return false;
    case KeyLeft:
      if (f.cursor > 0) --f.cursor;
      return false;
    case KeyRight:
      if (f.cursor < f.length) ++f.cursor;
      return false;
    case KeyCtrlLeft:
      moveWordLeft(f, text);
      return false;
    case KeyCtrlRight:
      moveWordRight(f, text);
      return false;
    case KeyCtrlEnd: {
      bool changed = f.cursor < f.length;
      // Zeroing up to the end of the buffer also puts the NUL at the new length.
      std::memset(text + f.cursor, 0, kFieldTextSize - f.cursor);
      f.length = f.cursor;
      return changed;
    }
    case KeyCtrlHome:
      clearText(f, text);
      return true;
    case KeyIns:
      fieldInsertMode = !fieldInsertMode;
      return false;
    default:
      break;
  }
  // Keys without a character, and control codes (which are markup or end the text), are not
  // characters the field can hold.
  int typed = typedByte(key);
  if (typed < 0) {
    warnBeep();
    return false;
  }
  return insertFieldChar(&f, text, static_cast<uint8_t>(typed)) != 0;
}

// Esc converts in the other direction, which reloads the text from the value, so the edits vanish
// from the screen too and length has to be measured again.
void finish(FieldSpec& f, void* value, char* text, KeyCode key) {
  f.converter(&f, value, text, key == KeyEsc ? 0 : 1);
  if (key == KeyEsc) f.length = static_cast<uint8_t>(std::strlen(text));
  // The run covers both end marks and the width + 1 cells between them; the text is then shown
  // from its start, wherever it was scrolled to.
  fillRun(f.column - 1, f.row, f.width + 3, ' ', f.doneAttr);
  writeTextClipped(f.column, f.row, f.doneAttr, text, f.width + 1);
}

}  // namespace

void convertField(FieldSpec* field, void* value, char* text, int direction) {
  char* v = static_cast<char*>(value);
  size_t n = field->maxLen;
  if (direction == 0) {
    // A null value loads as empty text, and a longer one is cut to maxLen characters.
    size_t len = v ? strnlen(v, n) : 0;
    std::memcpy(text, v ? v : "", len);
    text[len] = 0;
  } else if (v) {
    size_t len = strnlen(text, n);
    std::memcpy(v, text, len);
    v[len] = 0;
  }
}

void drawField(FieldSpec* field, const char* text, int partial, uint16_t attribute) {
  FieldSpec& f = *field;
  if (f.cursor < f.scroll) {
    f.scroll = f.cursor;
    partial = 0;
  } else if (f.cursor > f.scroll + f.width) {
    // Puts the cursor on the last cell: with width 9, cursor 10 gives scroll 1. Scrolling shifts
    // the whole text, so a partial draw becomes a full one.
    f.scroll = static_cast<uint8_t>(f.cursor - f.width);
    partial = 0;
  }
  if (!partial) {
    showCursor(0);
    fillRun(f.column, f.row, f.width + 1, ' ', attribute);
    writeTextClipped(f.column, f.row, attribute, text + f.scroll, f.width + 1);
    showCursor(1);
    writeText(f.column - 1, f.row, f.doneAttr, f.scroll > 0 ? "\x11" : "[");
    writeText(f.column + f.width + 1, f.row, f.doneAttr,
              f.length - f.scroll > f.width ? "\x10" : "]");
  }
  setCursor(f.column + f.cursor - f.scroll, f.row);
}

int insertFieldChar(FieldSpec* field, char* text, uint8_t character) {
  FieldSpec& f = *field;
  // Clearing comes before the length check, so a full field still accepts the character that
  // replaces its text.
  if (f.editFlags & FieldTypeOver) {
    clearText(f, text);
    f.editFlags &= ~FieldTypeOver;
  }
  bool atEnd = f.cursor >= f.length;
  // Overwriting inside the text does not lengthen it, so a full field allows that.
  if ((atEnd || fieldInsertMode) && f.length >= f.maxLen) {
    warnBeep();
    return 0;
  }
  if (atEnd) {
    text[f.length++] = static_cast<char>(character);
    f.cursor = f.length;
  } else if (fieldInsertMode) {
    std::memmove(text + f.cursor + 1, text + f.cursor, f.length - f.cursor);
    text[f.cursor++] = static_cast<char>(character);
    ++f.length;
  } else {
    text[f.cursor++] = static_cast<char>(character);
  }
  text[f.length] = 0;
  return 1;
}

int deleteFieldChar(FieldSpec* field, char* text) {
  FieldSpec& f = *field;
  if (f.cursor >= f.length) return 0;
  // The count includes the NUL: with the cursor at 2 in "abcde", three bytes move, d, e and the
  // NUL.
  std::memmove(text + f.cursor, text + f.cursor + 1, f.length - f.cursor);
  text[--f.length] = 0;
  return 1;
}

KeyCode editField(FieldSpec* field, void* value) {
  FieldSpec& f = *field;
  if (!f.converter) f.converter = convertField;
  if (!f.doneAttr) f.doneAttr = fieldDoneAttr;
  if (!f.editAttr) f.editAttr = static_cast<uint8_t>(brightAttr);
  if (!fitField(f)) return KeyEsc;
  char text[kFieldTextSize] = {};
  f.converter(&f, value, text, 0);
  // Ends the text even if a converter filled the whole buffer, so strlen stops and length fits its
  // uint8_t.
  text[kFieldTextSize - 1] = 0;
  f.length = static_cast<uint8_t>(std::strlen(text));
  f.cursor = f.scroll = 0;
  f.editFlags |= FieldTypeOver;
  drawField(&f, text, 0, f.editAttr);
  for (;;) {
    KeyCode key = f.keyReader ? f.keyReader(&f) : readKey();
    if (key == KeyF1) {
      showKeyHelp(KeyPlace::Field);
      continue;
    }
    if (key == KeyResize) key = KeyEsc;  // the field closes for the new layout as Esc closes it
    if (endsEditing(key)) {
      finish(f, value, text, key);
      return key;
    }
    bool changed = editKey(f, text, key);
    // Any first editing key drops the flag, so moving the cursor keeps the old text for editing;
    // F1 skips this and leaves it set.
    f.editFlags &= ~FieldTypeOver;
    drawField(&f, text, changed ? 0 : 1, f.editAttr);
  }
}
