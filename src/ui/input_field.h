// A one-line input field on one row of the current window: the value is copied into an edit text,
// edited with the line-editing keys in insert or overwrite mode, scrolled sideways with marks at
// both ends, and copied back unless the user leaves with Esc.
#pragma once

#include <cstdint>

#include "input/keyboard.h"

// typeFlags: the value is a file name (the field treats it as text; the prompt asks before
// overwriting a file).
inline constexpr uint16_t FieldFileName = 0x40;
// editFlags: the next typed character first clears the text (set for the first key only).
inline constexpr uint16_t FieldTypeOver = 0x1000;

inline constexpr int kFieldTextSize = 256;

struct FieldSpec;
// direction 0: value -> text; 1: text -> value.
using FieldConverter = void (*)(FieldSpec* field, void* value, char* text, int direction);
using FieldKeyReader = KeyCode (*)(FieldSpec* field);

struct FieldSpec {
  uint8_t column = 0;    // window column of the first text cell
  uint8_t row = 0;       // window row
  uint8_t width = 0;     // the field shows width + 1 cells
  uint8_t maxLen = 0;    // most characters the text may hold
  uint8_t cursor = 0;    // 0 to length
  uint8_t editAttr = 0;  // 0: brightAttr
  uint8_t doneAttr = 0;  // end marks and the text after editing; 0: fieldDoneAttr
  uint16_t typeFlags = 0;
  uint16_t editFlags = 0;
  FieldConverter converter = nullptr;  // null: convertField
  FieldKeyReader keyReader = nullptr;  // null: readKey
  uint8_t length = 0;                  // characters in the edit text
  uint8_t scroll = 0;                  // first character shown
};

// Insert mode for every field, initially on; Ins flips it for the rest of the run.
extern uint8_t fieldInsertMode;
extern uint8_t fieldDoneAttr;

// Edits the value (for text, a buffer of at least maxLen + 1 bytes). Returns the key that ended:
// Enter, line feed, Up, PgUp, Down, PgDn (the value is updated) or Esc (it is not). A field that
// does not fit in the window is cut to it; one with no room at all returns Esc at once.
KeyCode editField(FieldSpec* field, void* value);
// Copies at most maxLen characters between a NUL-terminated value and the edit text.
void convertField(FieldSpec* field, void* value, char* text, int direction);
// Shows the text from scroll on, the end marks and the cursor; partial only places the cursor
// (unless keeping the cursor in view scrolls).
void drawField(FieldSpec* field, const char* text, int partial, uint16_t attribute);
// 1 when the text changed, 0 when nothing was done (a refusal sounds warnBeep).
int insertFieldChar(FieldSpec* field, char* text, uint8_t character);
int deleteFieldChar(FieldSpec* field, char* text);
