// The display marks: the bytes of a line of text that change the attribute the rest of the line
// is drawn in instead of showing. Every reader of marked-up text (the screen's string writers, the
// text view, the compiler's window widths, the exports, saved files) steps through a line with
// markStep, so all of them agree on which bytes are characters.
//
// Header only and including nothing of the project: the viewer's screen and text floors, which
// may not include doc/, use it as well as doc/ itself (scripts/check_includes.py, EVERY_FLOOR).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr char kMarkHighlight = '\x01';  // toggles the intensity bit
inline constexpr char kMarkSwap = '\x02';       // swaps the foreground and background colours
inline constexpr char kMarkColour = '\x03';     // with the byte after it, the colour choice:
// '@' goes back to the line's starting attribute; 'A' to 'O' choose the foreground colours 1 to
// 15 (bytes past 'O' reach into the background bits, as they do on the screen); 0x00 ends the
// line; 0x01 to 0x3F change nothing.
inline constexpr char kFirstColourChoice = '@';
inline constexpr char kLastColourChoice = 'O';

// Highlight, Swap and Colour have the values of their mark bytes.
enum class MarkKind : uint8_t { End = 0, Highlight = 1, Swap = 2, Colour = 3, Character = 4 };

struct MarkStep {
  MarkKind kind = MarkKind::End;
  uint8_t byte = 0;    // the character, or the colour mark's byte
  uint8_t length = 0;  // bytes taken; at End 1 when a colour mark with no byte ended the line
};

// The step at index `at` of a line: its end (the line's size or a NUL), a mark, or a character
// of one cell (every other byte, 0x04 and the line feed among them: a reader of a whole text
// splits it into lines first). A colour mark whose byte is missing or NUL ends the line.
constexpr MarkStep markStep(std::string_view line, size_t at) {
  if (at >= line.size() || line[at] == '\0') return {};
  auto b = static_cast<uint8_t>(line[at]);
  if (b > static_cast<uint8_t>(kMarkColour)) return {MarkKind::Character, b, 1};
  if (b != static_cast<uint8_t>(kMarkColour)) return {static_cast<MarkKind>(b), b, 1};
  if (at + 1 >= line.size() || line[at + 1] == '\0') return {MarkKind::End, 0, 1};
  return {MarkKind::Colour, static_cast<uint8_t>(line[at + 1]), 2};
}

// The attribute a mark step leaves, from attribute a in a line that started in `start`.
constexpr uint8_t markedAttribute(uint8_t a, MarkStep step, uint8_t start) {
  constexpr auto kStartColour = static_cast<uint8_t>(kFirstColourChoice);
  switch (step.kind) {
    case MarkKind::Highlight:
      return static_cast<uint8_t>(a ^ 0x08);
    case MarkKind::Swap:
      return static_cast<uint8_t>((a & 0x88) | ((a & 0x70) >> 4) | ((a & 0x07) << 4));
    case MarkKind::Colour:
      if (step.byte == kStartColour) return start;
      if (step.byte > kStartColour)
        return static_cast<uint8_t>((a & 0xF0) | (step.byte - kStartColour));
      return a;
    default:
      return a;
  }
}

// The cells a line takes on the screen: its characters, up to its end.
constexpr int markedCells(std::string_view line) {
  int cells = 0;
  for (size_t i = 0;;) {
    MarkStep step = markStep(line, i);
    if (step.kind == MarkKind::End) return cells;
    if (step.kind == MarkKind::Character) ++cells;
    i += step.length;
  }
}
