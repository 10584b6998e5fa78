// Reading the cell grid in tests: rows of text (each byte as the UTF-8 of the character it
// stands for, byteUtf8) and a parallel layer of attributes drawn with a legend of one character
// per attribute.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/headless.h"

// A count or width that reaches to the grid's last row or column.
inline constexpr int kToTheEnd = -1;

// Rows [top, top + count) of columns [left, left + width), as UTF-8.
std::vector<std::string> screenLines(int top = 0, int count = kToTheEnd, int left = 0,
                                     int width = kToTheEnd);
std::string screenLine(int row, int left = 0, int width = kToTheEnd);

// The same area with each cell's attribute shown by its legend character ('?' when the
// attribute is not in the legend).
std::vector<std::string> attributeRows(const std::map<char, uint8_t>& legend, int top = 0,
                                       int count = kToTheEnd, int left = 0, int width = kToTheEnd);

// A test's headless machine: a display of the given size, installed, in a text mode of that
// size, and initScreen()-ed, with the grid cleared to spaces in attribute 0x07.
void startHeadlessScreen(Headless& h, GridSize size = {kGridColumns, kGridRows});

// Fills the whole grid with one character and attribute (a known background for restore tests).
void fillScreen(uint8_t character, uint8_t attribute);
// A copy of the whole grid, to compare before and after.
std::vector<uint8_t> gridSnapshot();
// Puts a recorded frame (Headless::recordFrames) back on the grid, so the helpers above read the
// screen as it was shown then.
void showFrame(const HeadlessFrame& frame);
