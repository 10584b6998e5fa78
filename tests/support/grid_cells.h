// Cells written straight into an 80 x 25 grid of (character, attribute) pairs, for tests and
// benchmarks that build frames by hand instead of drawing them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"

// The characters of text from (column, row) on, all in attribute; cut at the row's end.
inline void putCells(uint8_t* cells, int column, int row, std::string_view text,
                     uint8_t attribute) {
  for (unsigned char c : text) {
    if (column >= kGridColumns) return;
    uint8_t* cell = cells + (row * kGridColumns + column) * 2;
    cell[0] = c;
    cell[1] = attribute;
    ++column;
  }
}
