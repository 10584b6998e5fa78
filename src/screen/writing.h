// Writing cells, runs, blocks and marked-up strings into the cell grid.
//
// Marked-up strings are lines in the grammar of doc/display_marks.h: 0x01 toggles intensity,
// 0x02 swaps foreground and background, 0x03 and the byte after it choose a colour; a NUL ends
// the string. Every other byte is a character of one cell. Every write is clipped to the grid.
#pragma once

#include <cstdint>
#include <string_view>

// Absolute, 0-based; no attribute mapping.
void putCell(int column, int row, uint8_t attribute, uint8_t character);
void fillCells(uint8_t character, uint8_t attribute, int column, int row, int count);
// The cell's (character, attribute), or (0, 0) outside the grid.
uint8_t cellCharacter(int column, int row);
uint8_t cellAttribute(int column, int row);

// Runs and blocks. fillRunAt is absolute 0-based, fillRun window 1-based (both map the
// attribute), fillBlock window 0-based (unmapped).
void fillRunAt(int column, int row, int count, uint8_t character, uint16_t attribute);
void fillRun(int x, int y, int count, uint8_t character, uint16_t attribute);
void fillBlock(int x, int y, int width, int height, uint16_t attribute, uint8_t character);

// The core writer, absolute 1-based: at most limit - column cells in currentAttr. A limit not to
// the right of the column writes nothing. The cursor ends after the last cell written.
void putString(int column, int row, std::string_view text, int limit);
// Absolute 1-based, limit screenColumns.
void writeScreenText(int x, int y, uint16_t attribute, std::string_view text);
// Window 1-based, limit the window's right text limit.
void writeText(int x, int y, uint16_t attribute, std::string_view text);
// Window 1-based, at most maxCells cells.
void writeTextClipped(int x, int y, uint16_t attribute, std::string_view text, int maxCells);
// Formats into 80 bytes (79 characters at most), then writeText.
void writeTextf(int x, int y, uint16_t attribute, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// lines ends with a null pointer; line i goes to (x, y + i).
void writeLines(int x, int y, uint16_t attribute, const char* const* lines);

// Cells a marked-up string takes.
int visibleLength(std::string_view text);

// Absolute 1-based and window 1-based.
void setCursorAt(int column, int row);
void setCursor(int x, int y);
