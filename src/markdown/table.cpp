#include "markdown/table.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// The widest line of a cell, between its breaks.
int widestLine(const Glyphs& cell) {
  int widest = 0;
  int line = 0;
  for (const Glyph& glyph : cell) {
    line = glyph.kind == GlyphKind::Break ? 0 : line + glyph.width;
    widest = std::max(widest, line);
  }
  return widest;
}

// The widest word of a cell: the least width its column may be wrapped to without cutting one.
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
// time until the table fits in room; of columns equally wide, the leftmost first. A column is
// narrowed down to its widest word while others can give way, below it (the word cut) only when
// none can. That is all columns capped at one width, found by bisection, and the first few of
// those at the cap one narrower.
std::vector<int> columnWidths(const std::vector<std::vector<Glyphs>>& rows, size_t columns,
                              int room, bool& cutWords) {
  std::vector<int> natural(columns, 1);
  std::vector<int> least(columns, 1);
  for (const std::vector<Glyphs>& row : rows) {
    for (size_t c = 0; c < columns; ++c) {
      natural[c] = std::max(natural[c], widestLine(row[c]));
      least[c] = std::max(least[c], widestWord(row[c]));
    }
  }
  long leastTotal = 0;
  for (int w : least) leastTotal += w;
  cutWords = leastTotal > room;
  if (cutWords) least.assign(columns, 1);
  auto capped = [&](int cap, size_t c) { return std::min(natural[c], std::max(cap, least[c])); };
  auto total = [&](int cap) {
    long sum = 0;
    for (size_t c = 0; c < columns; ++c) sum += capped(cap, c);
    return sum;
  };
  int widest = columns == 0 ? 0 : *std::max_element(natural.begin(), natural.end());
  if (total(widest) <= room) {
    cutWords = false;
    return natural;
  }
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

// Breaks each word of cell wider than width into pieces of width columns.
void cutWords(Glyphs& cell, int width) {
  Glyphs cut;
  int word = 0;
  for (const Glyph& glyph : cell) {
    bool blank = glyph.kind == GlyphKind::Space || glyph.kind == GlyphKind::Break;
    if (!blank && word > 0 && word + glyph.width > width) {
      cut.push_back({GlyphKind::Break, "", glyph.origin, 0});
      word = 0;
    }
    word = blank ? 0 : word + glyph.width;
    cut.push_back(glyph);
  }
  cell = std::move(cut);
}

void trimCell(Glyphs& cell) {
  std::erase_if(cell, [](const Glyph& g) { return g.kind == GlyphKind::Mark; });
  while (!cell.empty() && cell.back().kind != GlyphKind::Char) cell.pop_back();
  while (!cell.empty() && cell.front().kind != GlyphKind::Char) cell.erase(cell.begin());
}

}  // namespace

TableLayout layOutTable(std::vector<std::vector<Glyphs>>& rows, const std::vector<Align>& aligns,
                        size_t headerRows, int firstPrefixWidth, std::string_view prefix, int width,
                        int origin) {
  size_t columns = aligns.size();
  for (std::vector<Glyphs>& row : rows) {
    row.resize(columns);
    for (Glyphs& cell : row) trimCell(cell);
  }
  TableLayout layout;
  int room = width - firstPrefixWidth - 3 * static_cast<int>(columns) - 1;
  std::vector<int> widths = columnWidths(rows, columns, room, layout.cutWords);
  long total = firstPrefixWidth + 3 * static_cast<long>(columns) + 1;
  for (int w : widths) total += w;
  layout.tooWide = total > width;
  std::vector<Piece>& lines = layout.lines;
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
      Glyphs cell = std::move(rows[r][c]);
      if (!cell.empty()) origin = cell.front().origin;
      if (layout.cutWords) cutWords(cell, widths[c]);
      if (r < headerRows && !cell.empty()) {
        cell.insert(cell.begin(), {GlyphKind::Mark, kHighlight, origin, 0});
        cell.push_back({GlyphKind::Mark, kHighlight, cell.back().origin, 0});
      }
      cells.push_back(wrapGlyphs(cell, "", "", widths[c], false));
      height = std::max(height, cells.back().size());
    }
    for (size_t y = 0; y < height; ++y) {
      Piece line;
      line.put(prefix, origin);
      line.put("\u2502", origin);
      for (size_t c = 0; c < columns; ++c) {
        Piece part = y < cells[c].size() ? cells[c][y] : Piece{};
        int space = std::max(0, widths[c] - part.columns);
        int before = aligns[c] == Align::Right ? space : aligns[c] == Align::Center ? space / 2 : 0;
        line.put(std::string(static_cast<size_t>(before) + 1, ' '), origin);
        line.put(part);
        line.put(std::string(static_cast<size_t>(space - before) + 1, ' '), origin);
        line.put("\u2502", origin);
      }
      lines.push_back(std::move(line));
    }
    if (r + 1 == headerRows && r + 1 < rows.size()) rule("\u251C", "\u253C", "\u2524");
  }
  rule("\u2514", "\u2534", "\u2518");
  return layout;
}
