#include "markdown/table.h"

#include <algorithm>
#include <string>

namespace {

// The widest word of a cell: the least width its column may be wrapped to.
int widestWord(const Glyphs& cell) {
  int widest = 0;
  int word = 0;
  for (const Glyph& glyph : cell) {
    word =
        glyph.kind == GlyphKind::Space || glyph.kind == GlyphKind::Break ? 0 : word + glyph.width;
    widest = std::max(widest, word);
  }
  return widest;
}

// Column widths for the cells: their natural widths, the widest column narrowed one unit at a
// time (down to its widest word) until the table fits in room; of columns equally wide, the
// leftmost first. That is all columns capped at one width, found by bisection, and the first
// few of those at the cap one narrower.
std::vector<int> columnWidths(const std::vector<std::vector<Glyphs>>& rows, size_t columns,
                              int room) {
  std::vector<int> natural(columns, 1);
  std::vector<int> least(columns, 1);
  for (const std::vector<Glyphs>& row : rows) {
    for (size_t c = 0; c < columns; ++c) {
      natural[c] = std::max(natural[c], widthOf(row[c], 0, row[c].size()));
      least[c] = std::max(least[c], widestWord(row[c]));
    }
  }
  auto capped = [&](int cap, size_t c) { return std::min(natural[c], std::max(cap, least[c])); };
  auto total = [&](int cap) {
    long sum = 0;
    for (size_t c = 0; c < columns; ++c) sum += capped(cap, c);
    return sum;
  };
  int widest = columns == 0 ? 0 : *std::max_element(natural.begin(), natural.end());
  if (total(widest) <= room) return natural;
  if (total(0) > room) return least;
  // The least cap at which the table is still too wide: one narrower, it fits.
  int low = 1;
  int high = widest;
  while (low < high) {
    int middle = low + (high - low) / 2;
    if (total(middle) > room)
      high = middle;
    else
      low = middle + 1;
  }
  std::vector<int> widths(columns);
  for (size_t c = 0; c < columns; ++c) widths[c] = capped(low, c);
  long over = total(low) - room;
  for (size_t c = 0; c < columns && over > 0; ++c) {
    if (widths[c] == low && least[c] < low) {
      --widths[c];
      --over;
    }
  }
  return widths;
}

void trimCell(Glyphs& cell) {
  std::erase_if(cell, [](const Glyph& g) { return g.kind == GlyphKind::Mark; });
  while (!cell.empty() && cell.back().kind != GlyphKind::Char) cell.pop_back();
  while (!cell.empty() && cell.front().kind != GlyphKind::Char) cell.erase(cell.begin());
}

}  // namespace

std::vector<Piece> layOutTable(std::vector<std::vector<Glyphs>>& rows,
                               const std::vector<MD_ALIGN>& aligns, int firstPrefixWidth,
                               std::string_view prefix, int width, int origin) {
  size_t columns = aligns.size();
  for (std::vector<Glyphs>& row : rows) {
    row.resize(columns);
    for (Glyphs& cell : row) trimCell(cell);
  }
  int room = width - firstPrefixWidth - 3 * static_cast<int>(columns) - 1;
  std::vector<int> widths = columnWidths(rows, columns, room);
  std::vector<Piece> lines;
  auto rule = [&](std::string_view left, std::string_view middle, std::string_view right) {
    Piece line;
    line.put(prefix, origin);
    line.put(left, origin);
    for (size_t c = 0; c < columns; ++c) {
      for (int i = 0; i < widths[c] + 2; ++i) line.put("\u2500", origin);
      line.put(c + 1 < columns ? middle : right, origin);
    }
    lines.push_back(std::move(line));
  };
  rule("\u250C", "\u252C", "\u2510");
  for (size_t r = 0; r < rows.size(); ++r) {
    std::vector<std::vector<Piece>> cells;
    size_t height = 1;
    for (size_t c = 0; c < columns; ++c) {
      Glyphs cell = rows[r][c];
      if (!cell.empty()) origin = cell.front().origin;
      if (r == 0 && !cell.empty()) {
        cell.insert(cell.begin(), {GlyphKind::Mark, kHighlight, origin, 0});
        cell.push_back({GlyphKind::Mark, kHighlight, cell.back().origin, 0});
      }
      cells.push_back(wrapGlyphs(cell, "", "", widths[c]));
      height = std::max(height, cells.back().size());
    }
    for (size_t y = 0; y < height; ++y) {
      Piece line;
      line.put(prefix, origin);
      line.put("\u2502", origin);
      for (size_t c = 0; c < columns; ++c) {
        Piece part = y < cells[c].size() ? cells[c][y] : Piece{};
        int space = std::max(0, widths[c] - part.columns);
        int before = aligns[c] == MD_ALIGN_RIGHT    ? space
                     : aligns[c] == MD_ALIGN_CENTER ? space / 2
                                                    : 0;
        line.put(std::string(static_cast<size_t>(before) + 1, ' '), origin);
        line.put(part);
        line.put(std::string(static_cast<size_t>(space - before) + 1, ' '), origin);
        line.put("\u2502", origin);
      }
      lines.push_back(std::move(line));
    }
    if (r == 0) rule("\u251C", "\u253C", "\u2524");
  }
  rule("\u2514", "\u2534", "\u2518");
  return lines;
}
