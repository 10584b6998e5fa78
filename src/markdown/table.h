// Markdown tables laid out as boxes of code page 437 lines.
#pragma once

#include <md4c.h>

#include <string_view>
#include <vector>

#include "markdown/wrapping.h"

// A box of lines around the cells of rows (the first row the header, highlighted), each cell
// wrapped so that the table fits width when it can; each line starts with prefix, the first
// line's prefix being firstPrefixWidth columns wide. Cells are trimmed in place.
std::vector<Piece> layOutTable(std::vector<std::vector<Glyphs>>& rows,
                               const std::vector<MD_ALIGN>& aligns, int firstPrefixWidth,
                               std::string_view prefix, int width, int origin);
