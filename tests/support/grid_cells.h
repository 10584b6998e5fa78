// Cells written straight into a grid of (character, attribute) pairs, 80 x 25 unless said
// otherwise, for tests and benchmarks that build frames by hand instead of drawing them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"

// The characters of text from (column, row) on, all in attribute, in a grid of `columns`
// columns; cut at the row's end.
inline void putCells(uint8_t* cells, int column, int row, std::string_view text, uint8_t attribute,
                     int columns = kGridColumns) {
  for (unsigned char c : text) {
    if (column >= columns) return;
    uint8_t* cell = cells + (row * columns + column) * 2;
    cell[0] = c;
    cell[1] = attribute;
    ++column;
  }
}
