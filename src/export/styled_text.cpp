/*
 * Turns lines of text holding display marks into runs of one attribute, and into plain reading
 * text built from those runs. readingText cuts a text with textLines and passes each line through
 * styleLine, so both forms drop the same marks.
 */
#include "export/styled_text.h"

#include "doc/display_marks.h"
#include "platform/cp437.h"

std::vector<StyledRun> styleLine(std::string_view line, uint8_t start) {
  std::vector<StyledRun> runs;
  uint8_t a = start;
  for (size_t i = 0;;) {
    MarkStep step = markStep(line, i);
    if (step.kind == MarkKind::End) return runs;
    i += step.length;
    if (step.kind != MarkKind::Character) {
      a = markedAttribute(a, step, start);
      continue;
    }
    // A run opens only when a character arrives, so marks in a row, or at the line's end, leave no
    // empty run.
    if (runs.empty() || runs.back().attribute != a) runs.push_back({a, {}});
    if (step.byte == '\t')
      runs.back().text += '\t';
    else
      runs.back().text += byteUtf8(step.byte);
  }
}

std::vector<std::string_view> textLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  std::vector<std::string_view> lines;
  if (text.empty()) return lines;
  for (size_t from = 0;;) {
    size_t end = text.find('\n', from);
    // Blank lines inside the text are kept: "a\n\nb" gives "a", "" and "b".
    lines.push_back(text.substr(from, end == std::string_view::npos ? end : end - from));
    if (end == std::string_view::npos) return lines;
    from = end + 1;
  }
}

std::string readingLine(std::string_view line) {
  std::string out;
  for (const StyledRun& run : styleLine(line, 0)) out += run.text;
  return out;
}

std::string readingText(std::string_view text) {
  std::string out;
  for (std::string_view line : textLines(text)) {
    out += readingLine(line);
    out += '\n';
  }
  return out;
}
