#include "export/markdown_text.h"

#include <algorithm>

#include "export/styled_text.h"

namespace {

constexpr int kTopHeadingLevel = 2;  // the document title is the only "#"
constexpr int kDeepestHeadingLevel = 6;
constexpr size_t kShortestFence = 3;
constexpr std::string_view kNoTitle = "(no title)";

bool isAsciiPunctuation(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
         (c >= '{' && c <= '~');
}

void putHeading(std::string& out, int level, std::string_view title) {
  std::string text = readingLine(title);
  if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; }))
    text = kNoTitle;
  if (!out.empty()) out += '\n';
  out.append(static_cast<size_t>(std::min(level, kDeepestHeadingLevel)), '#');
  out += ' ' + markdownHeadingText(text) + '\n';
}

void putText(std::string& out, std::string_view text) {
  std::string reading = readingText(text);
  if (reading.empty()) return;
  if (!out.empty()) out += '\n';
  out += markdownCodeBlock(reading);
}

void putItems(std::string& out, const std::vector<OutlineItem>& items, int level) {
  for (const OutlineItem& item : items) {
    putHeading(out, level, item.title);
    if (item.submenu)
      putItems(out, item.items, level + 1);
    else
      putText(out, item.text);
  }
}

}  // namespace

std::string markdownHeadingText(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    if (isAsciiPunctuation(c)) out += '\\';
    out += c == '\t' ? ' ' : c;
  }
  return out;
}

std::string markdownCodeBlock(std::string_view utf8) {
  size_t longest = 0;
  size_t run = 0;
  for (char c : utf8) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  std::string fence(std::max(kShortestFence, longest + 1), '`');
  std::string out = fence + "text\n" + std::string(utf8);
  if (!out.ends_with('\n')) out += '\n';
  return out + fence + '\n';
}

std::string markdownText(const Outline& outline) {
  std::string out;
  putHeading(out, 1, outline.title);
  putText(out, outline.intro);
  putItems(out, outline.items, kTopHeadingLevel);
  return out;
}
