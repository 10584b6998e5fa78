#include "export/styled_text.h"

#include "platform/cp437.h"

namespace {

constexpr uint8_t kHighlightMark = 0x01;
constexpr uint8_t kSwapMark = 0x02;
constexpr uint8_t kColourMark = 0x03;
constexpr uint8_t kStartColour = 0x40;  // after 0x03: back to the line's first attribute

uint8_t swapColours(uint8_t a) {
  return static_cast<uint8_t>((a & 0x88) | ((a & 0x70) >> 4) | ((a & 0x07) << 4));
}

}  // namespace

std::vector<StyledRun> styleLine(std::string_view line, uint8_t start) {
  std::vector<StyledRun> runs;
  uint8_t a = start;
  for (size_t i = 0; i < line.size() && line[i] != '\0'; ++i) {
    auto b = static_cast<uint8_t>(line[i]);
    if (b == kHighlightMark) {
      a ^= 0x08;
    } else if (b == kSwapMark) {
      a = swapColours(a);
    } else if (b == kColourMark) {
      if (++i >= line.size() || line[i] == '\0') break;
      auto colour = static_cast<uint8_t>(line[i]);
      // Bytes past "O" spill into the background bits, as on the screen.
      if (colour > kStartColour) a = static_cast<uint8_t>((a & 0xF0) | (colour - kStartColour));
      if (colour == kStartColour) a = start;
    } else {
      if (runs.empty() || runs.back().attribute != a) runs.push_back({a, {}});
      if (b == '\t')
        runs.back().text += '\t';
      else
        runs.back().text += cp437Utf8(b);
    }
  }
  return runs;
}

std::vector<std::string_view> textLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  std::vector<std::string_view> lines;
  if (text.empty()) return lines;
  for (size_t from = 0;;) {
    size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end == std::string_view::npos ? end : end - from));
    if (end == std::string_view::npos) return lines;
    from = end + 1;
  }
}

std::string readingText(std::string_view text) {
  std::string out;
  bool first = true;
  for (std::string_view line : textLines(text)) {
    if (!first) out += '\n';
    first = false;
    for (const StyledRun& run : styleLine(line, 0)) out += run.text;
  }
  return out;
}
