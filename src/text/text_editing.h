// Editing a TextView: typing with word wrap, deleting and joining, splitting and deleting lines.
#pragma once

#include <cstdint>

#include "text/text_view.h"

// Types ch at the cursor (insert or overwrite), wrapping a full line first; ch 0 only wraps.
void insertChar(TextView* view, uint8_t ch);
// Deletes the character at the cursor or, at a line end, joins the next line. 0 when nothing
// changed (the end of the last line).
int deleteChar(TextView* view);
// Splits the line at the cursor; the cursor goes to the start of the new line.
void breakLine(TextView* view);
// Removes the current line (the last line is only emptied).
void deleteLine(TextView* view);
