// Moving the cursor of a TextView: by character, word, line, page, to either end and to a line
// by number. Each move commits before it leaves the line and ends with a redraw.
#pragma once

#include <cstdint>

#include "text/text_view.h"

// Tab, line feed, vertical tab, form feed, carriage return and space; every other byte
// (128 to 255 included) belongs to words.
inline bool isBlankChar(int c) {
  return c == ' ' || (c >= 9 && c <= 13);
}

// 1 when the cursor moved, 0 at the limit (lineDown and lineUp have committed even then).
int lineDown(TextView* view);
int lineUp(TextView* view);
int charLeft(TextView* view);
int charRight(TextView* view);
void pageDown(TextView* view);
void pageUp(TextView* view);
void goTop(TextView* view);
void goBottom(TextView* view);
void lineStart(TextView* view);
void lineEnd(TextView* view);
// The character at the cursor, or a line feed at the end of the line.
uint8_t charAtCursor(const TextView* view);
// Line n becomes current (row kept); 0 when there is no line n (n > lineCount: no commit).
int gotoLine(TextView* view, int32_t n);
int wordLeft(TextView* view);
int wordRight(TextView* view);
