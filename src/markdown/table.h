// Tables laid out as boxes of code page 437 lines.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "markdown/wrapping.h"

enum class Align { Left, Center, Right };

// The most columns a table keeps: the cells after them are left out.
inline constexpr size_t kMaxTableColumns = 256;

struct TableLayout {
  std::vector<Piece> lines;
  bool cutWords = false;  // a word wider than its column was cut to fit the width
  bool tooWide = false;   // the table does not fit the width even so
};

// A box of lines around the cells of rows (the first headerRows of them highlighted, a rule under
// them), each column aligned as aligns says and wrapped, its words cut if need be, so that the
// table fits width when it can; each line starts with prefix, the first line's prefix being
// firstPrefixWidth columns wide. Cells are trimmed in place.
TableLayout layOutTable(std::vector<std::vector<Glyphs>>& rows, const std::vector<Align>& aligns,
                        size_t headerRows, int firstPrefixWidth, std::string_view prefix, int width,
                        int origin);
