/*
 * Interprets terminal output into a grid of cells, so that tests can compare what a screen would
 * show with what a character and attribute should look like. A model is made at a fixed size and
 * then fed bytes, which move the cursor, change the pen, scroll the region or put glyphs drawn
 * with the current pen. Rows, columns and margins are kept zero-based and inclusive, while the
 * sequences count from 1. Input the model does not know sets an error text, and feeding stops for
 * good while that text is set.
 */
#include "terminal_model.h"

#include <algorithm>
#include <cstdlib>

#include "platform/cp437.h"

namespace {

// Cleared cells keep only the pen's background; the glyph and the other attributes return to their
// defaults.
ModelCell blankOf(const ModelCell& pen) {
  ModelCell c;
  c.background = pen.background;
  return c;
}

// The region's rows move; with left/right margins on, only their cells between the margins.
void scrollRegion(TerminalModel& t, int by) {
  int left = t.leftRightMode ? t.left : 0;
  int right = t.leftRightMode ? t.right : t.columns - 1;
  // Rows move one step per pass, in the order that reads each row before it is overwritten. With
  // rows 0 to 2 and by = 1, row 0 takes row 1, row 1 takes row 2, and row 2 is blanked because its
  // source lies outside the region. A negative count runs from the bottom up.
  for (int n = 0; n < std::abs(by); ++n) {
    for (int i = 0; i <= t.bottom - t.top; ++i) {
      int row = by > 0 ? t.top + i : t.bottom - i;
      int from = by > 0 ? row + 1 : row - 1;
      for (int column = left; column <= right; ++column) {
        bool blank = from < t.top || from > t.bottom;
        t.cells[row * t.columns + column] =
            blank ? blankOf(t.pen) : t.cells[from * t.columns + column];
      }
    }
  }
}

std::vector<std::string> split(std::string_view params) {
  // Starting with one empty entry makes "" a single empty parameter, and "5;;7" gives "5", "" and
  // "7".
  std::vector<std::string> out(1);
  for (char c : params) {
    if (c == ';') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// A missing or empty parameter takes the fallback, but an explicit 0 is returned as 0.
int numberOr(const std::vector<std::string>& p, size_t i, int fallback) {
  return i < p.size() && !p[i].empty() ? std::atoi(p[i].c_str()) : fallback;
}

// DECLRMM: while it is on, CSI s sets the left/right margins; off, it saves the cursor. The
// margins stay as they were when it goes off, so a frame that never reset them shows.
void setPrivateMode(TerminalModel& t, std::string_view params, char final) {
  // Other private modes are accepted without effect and without an error.
  if (params == "?69" && (final == 'h' || final == 'l')) t.leftRightMode = final == 'h';
}

void setMargins(TerminalModel& t, const std::vector<std::string>& p) {
  if (!t.leftRightMode) {
    t.savedRow = t.row;
    t.savedColumn = t.column;
    return;
  }
  int left = numberOr(p, 0, 1) - 1;
  int right = numberOr(p, 1, t.columns) - 1;
  // On 80 columns "10;81" gives 9 and 80, which is refused with the old margins kept. Without
  // parameters the margins span the full width.
  if (left >= right || right >= t.columns) return void(t.error = "DECSLRM out of range");
  t.left = left;
  t.right = right;
  t.row = t.column = 0;
}

void applySgr(TerminalModel& t, const std::vector<std::string>& p) {
  ModelCell& pen = t.pen;
  // Parameters apply from left to right, so "0;1" resets the pen and then makes it bold.
  for (size_t i = 0; i < p.size(); ++i) {
    int n = p[i].empty() ? 0 : std::atoi(p[i].c_str());
    if (n == 0) {
      pen = ModelCell{};
    } else if ((n == 38 || n == 48) && i + 2 < p.size()) {
      // 38;5;n or 38;2;r;g;b
      size_t parts = p[i + 1] == "5" ? 2 : 4;
      std::string colour = p[i];
      for (size_t k = 1; k <= parts && i + k < p.size(); ++k) colour += ";" + p[i + k];
      (n == 38 ? pen.foreground : pen.background) = colour;
      i += parts;
    } else if ((n >= 30 && n <= 39) || (n >= 90 && n <= 97)) {
      pen.foreground = p[i];
    } else if ((n >= 40 && n <= 49) || (n >= 100 && n <= 107)) {
      pen.background = p[i];
    } else if (n == 1 || n == 22) {
      pen.bold = n == 1;
    } else if (n == 4 || n == 24) {
      pen.underline = n == 4;
    } else if (n == 7 || n == 27) {
      pen.reverse = n == 7;
    } else if (n == 5 || n == 25) {
      pen.blink = n == 5;
    } else {
      t.error = "SGR " + p[i];
    }
  }
}

// Vertical moves stop at the region's margins when they start inside it.
int verticalLimit(const TerminalModel& t, int to) {
  // With a region of rows 5 to 10, a move down from row 7 to 12 stops at 10, while one that starts
  // at row 12 is held only by the screen's edges.
  bool inside = t.row >= t.top && t.row <= t.bottom;
  int low = inside ? t.top : 0;
  int high = inside ? t.bottom : t.rows - 1;
  return std::clamp(to, low, high);
}

void applyCsi(TerminalModel& t, std::string_view params, char final) {
  if (!params.empty() && params[0] == '?') return setPrivateMode(t, params, final);
  if (!params.empty() && params.back() == ' ') return;  // DECSCUSR
  std::vector<std::string> p = split(params);
  // A count of 0 is taken as 1, as is a missing one.
  int n = std::max(1, numberOr(p, 0, 1));
  switch (final) {
    case 'H':
      t.row = std::clamp(numberOr(p, 0, 1) - 1, 0, t.rows - 1);
      t.column = std::clamp(numberOr(p, 1, 1) - 1, 0, t.columns - 1);
      return;
    case 'A':
      t.row = verticalLimit(t, t.row - n);
      return;
    case 'B':
      t.row = verticalLimit(t, t.row + n);
      return;
    case 'C':
      t.column = std::min(t.column + n, t.columns - 1);
      return;
    case 'D':
      t.column = std::max(t.column - n, 0);
      return;
    case 'G':
      t.column = std::clamp(n - 1, 0, t.columns - 1);
      return;
    case 'd':
      t.row = std::clamp(n - 1, 0, t.rows - 1);
      return;
    case 'm':
      return applySgr(t, p);
    case 'S':
      return scrollRegion(t, n);
    case 'T':
      return scrollRegion(t, -n);
    case 'J':
      if (numberOr(p, 0, 0) == 2) return std::fill(t.cells.begin(), t.cells.end(), blankOf(t.pen));
      break;
    case 's':
      return setMargins(t, p);
    case 'r':
      t.top = numberOr(p, 0, 1) - 1;
      t.bottom = numberOr(p, 1, t.rows) - 1;
      t.row = t.column = 0;
      return;
  }
  // Unknown final bytes end up here, as does J with a parameter other than 2.
  t.error = "CSI " + std::string(params) + final;
}

void putGlyph(TerminalModel& t, std::string glyph) {
  ModelCell& c = t.cells[t.row * t.columns + t.column];
  c = t.pen;
  c.glyph = std::move(glyph);
  // The cursor stays in the last column instead of wrapping, so a further glyph there replaces the
  // one before.
  if (t.column < t.columns - 1) ++t.column;
}

}  // namespace

TerminalModel makeTerminalModel(int columns, int rows) {
  TerminalModel t;
  t.columns = columns;
  t.rows = rows;
  t.bottom = rows - 1;
  t.right = columns - 1;
  t.cells.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), ModelCell{});
  return t;
}

const ModelCell& modelCell(const TerminalModel& t, int row, int column) {
  return t.cells[row * t.columns + column];
}

void feedTerminalModel(TerminalModel& t, std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size() && t.error.empty()) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      size_t end = i + 2;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
      // Nothing is carried over between calls, so a sequence must arrive whole in one piece of
      // input.
      if (end == bytes.size()) return void(t.error = "cut CSI");
      applyCsi(t, bytes.substr(i + 2, end - i - 2), bytes[end]);
      i = end + 1;
    } else if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == 'M') {
      // ESC M moves up one row, and on the region's top row it scrolls the content down instead.
      if (t.row == t.top)
        scrollRegion(t, -1);
      else if (t.row > 0)
        --t.row;
      i += 2;
    } else if (b == '\r') {
      t.column = 0;
      ++i;
    } else if (b == '\n') {
      // A line feed keeps the column. Below the region, on the screen's last row, it does nothing.
      if (t.row == t.bottom)
        scrollRegion(t, 1);
      else if (t.row < t.rows - 1)
        ++t.row;
      ++i;
    } else if (b >= 0x20 && b != 0x7F) {
      // The lead byte gives the UTF-8 length: 0x41 is 1 byte, 0xC3 starts 2 and 0xE2 starts 3. A
      // glyph fills one cell whatever its length.
      size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      putGlyph(t, std::string(bytes.substr(i, length)));
      i += length;
    } else {
      t.error = "byte " + std::to_string(b);
    }
  }
}

ModelCell expectedCell(uint8_t character, uint8_t attribute, ColourMode mode) {
  TermStyle s = styleOfAttribute(attribute, mode);
  ModelCell c;
  c.glyph = std::string(byteUtf8(character));
  // In monochrome the colours keep a fresh cell's defaults, and only bold, underline, reverse and
  // blink carry the attribute.
  if (mode != ColourMode::Monochrome) {
    c.foreground = colourParameter(s.foreground, false, mode);
    c.background = colourParameter(s.background, true, mode);
  }
  c.bold = s.bold;
  c.underline = s.underline;
  c.reverse = s.reverse;
  c.blink = s.blink;
  return c;
}
