/*
 * Turns the test screen's video memory into strings and back. The grid is one flat byte array, row
 * after row, with two bytes to a cell: the character, then its attribute. The readers look at the
 * live grid on each call, so the screen has to be installed and in its text mode first.
 */
#include "support/screen_text.h"

#include <algorithm>

#include "platform/cp437.h"
#include "screen/video.h"

namespace {

int rowsFrom(int top, int count) {
  return count == kToTheEnd ? gridRows() - top : count;
}

int columnsFrom(int left, int width) {
  return width == kToTheEnd ? gridColumns() - left : width;
}

}  // namespace

// Columns past the grid's right edge are dropped, so the result can hold fewer cells than width
// asks for; row is used as given and must lie on the grid.
std::string screenLine(int row, int left, int width) {
  std::string out;
  const uint8_t* cells = videoCells();
  int end = left + columnsFrom(left, width);
  for (int c = left; c < end && c < gridColumns(); ++c)
    out += byteUtf8(cells[2 * (row * gridColumns() + c)]);
  return out;
}

std::vector<std::string> screenLines(int top, int count, int left, int width) {
  std::vector<std::string> rows;
  int end = top + rowsFrom(top, count);
  for (int r = top; r < end; ++r) rows.push_back(screenLine(r, left, width));
  return rows;
}

std::vector<std::string> attributeRows(const std::map<char, uint8_t>& legend, int top, int count,
                                       int left, int width) {
  std::map<uint8_t, char> reverse;
  // If two symbols share an attribute, the later one in character order wins.
  for (auto [symbol, attr] : legend) reverse[attr] = symbol;
  std::vector<std::string> rows;
  const uint8_t* cells = videoCells();
  int bottom = top + rowsFrom(top, count);
  int end = left + columnsFrom(left, width);
  for (int r = top; r < bottom; ++r) {
    std::string row;
    for (int c = left; c < end && c < gridColumns(); ++c) {
      auto it = reverse.find(cells[2 * (r * gridColumns() + c) + 1]);
      row += it == reverse.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}

void startHeadlessScreen(Headless& h, GridSize size) {
  h.display = size;
  installHeadless(h);
  biosSetTextMode(size.columns, size.rows);
  fillScreen(' ', 0x07);
  initScreen();
}

void fillScreen(uint8_t character, uint8_t attribute) {
  for (int i = 0; i < gridBytes(); i += 2) {
    videoCells()[i] = character;
    videoCells()[i + 1] = attribute;
  }
}

std::vector<uint8_t> gridSnapshot() {
  return {videoCells(), videoCells() + gridBytes()};
}

// The frame must not hold more cells than the current grid, since the copy runs to the frame's
// end.
void showFrame(const HeadlessFrame& frame) {
  std::copy(frame.cells.begin(), frame.cells.end(), videoCells());
}
