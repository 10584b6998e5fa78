#include "support/screen_text.h"

#include <algorithm>

#include "platform/cp437.h"
#include "screen/video.h"

std::string screenLine(int row, int left, int width) {
  std::string out;
  const uint8_t* cells = videoCells();
  for (int c = left; c < left + width && c < kGridColumns; ++c)
    out += byteUtf8(cells[2 * (row * kGridColumns + c)]);
  return out;
}

std::vector<std::string> screenLines(int top, int count, int left, int width) {
  std::vector<std::string> rows;
  for (int r = top; r < top + count; ++r) rows.push_back(screenLine(r, left, width));
  return rows;
}

std::vector<std::string> attributeRows(const std::map<char, uint8_t>& legend, int top, int count,
                                       int left, int width) {
  std::map<uint8_t, char> reverse;
  for (auto [symbol, attr] : legend) reverse[attr] = symbol;
  std::vector<std::string> rows;
  const uint8_t* cells = videoCells();
  for (int r = top; r < top + count; ++r) {
    std::string row;
    for (int c = left; c < left + width && c < kGridColumns; ++c) {
      auto it = reverse.find(cells[2 * (r * kGridColumns + c) + 1]);
      row += it == reverse.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}

void startHeadlessScreen(Headless& h) {
  installHeadless(h);
  fillScreen(' ', 0x07);
  initScreen();
}

void fillScreen(uint8_t character, uint8_t attribute) {
  for (int i = 0; i < kGridBytes; i += 2) {
    videoCells()[i] = character;
    videoCells()[i + 1] = attribute;
  }
}

std::vector<uint8_t> gridSnapshot() {
  return {videoCells(), videoCells() + kGridBytes};
}

void showFrame(const HeadlessFrame& frame) {
  std::copy(frame.cells.begin(), frame.cells.end(), videoCells());
}
