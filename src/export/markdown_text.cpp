#include "export/markdown_text.h"

#include <algorithm>

#include "compiler/extract.h"
#include "export/styled_text.h"
#include "platform/cp437.h"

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

// The open document's characters as extract reads them: a text in its own characters is
// written in them, and building it again gives the same table.
const CharacterTable& documentCharacters() {
  static CharacterTable table;
  for (int b = 0; b < kByteValues; ++b)
    table.codePoint[b] = static_cast<uint32_t>(byteCharacter(static_cast<uint8_t>(b)));
  return table;
}

// The text in source form, in a "selfdoc" block that the Markdown front end reads back as it is.
void putText(std::string& out, std::string_view text) {
  std::string source = sourceText(text, &documentCharacters());
  if (source.empty()) return;
  if (!out.empty()) out += '\n';
  out += fencedBlock(source, "selfdoc");
}

void putOptions(std::string& out, std::string_view options) {
  if (!options.empty()) out += "<!-- selfdoc: " + std::string(options) + " -->\n";
}

// The status text's source lines inside a comment: a ">" escaped, so nothing in it ends the
// comment.
void putStatus(std::string& out, const Outline& outline) {
  if (!outline.hasStatus) return;
  out += "<!-- selfdoc status {" + outline.statusOptions + "}: ";
  std::string source = sourceText(outline.status);
  if (source.ends_with('\n')) source.pop_back();
  for (char c : source) out += c == '>' ? std::string("\\x3E") : std::string(1, c);
  out += " -->\n";
}

// The heading level of the deepest entry.
int deepestLevel(const std::vector<OutlineItem>& items, int level) {
  int deepest = items.empty() ? 0 : level;
  for (const OutlineItem& item : items)
    if (item.submenu) deepest = std::max(deepest, deepestLevel(item.items, level + 1));
  return deepest;
}

// What the document holds that this form cannot say, so that a reader knows it is gone.
void putUnsaid(std::string& out, const Outline& outline) {
  std::vector<std::string> unsaid;
  if (outline.hasEditHelp) unsaid.emplace_back("the edit help entry");
  if (!outline.introTitle.empty()) unsaid.emplace_back("the intro's title");
  if (outline.titleAttribute) unsaid.emplace_back("the title row's colour");
  if (deepestLevel(outline.items, kTopHeadingLevel) > kDeepestHeadingLevel)
    unsaid.emplace_back("submenus deeper than six heading levels (kept as headings of the last)");
  if (unsaid.empty()) return;
  out += "<!-- not in this form:";
  for (size_t i = 0; i < unsaid.size(); ++i) out += (i ? ", " : " ") + unsaid[i];
  out += " -->\n";
}

// The menu's name in front matter, a YAML string in double quotes.
void putFrontMatter(std::string& out, const Outline& outline) {
  if (outline.menuName.empty()) return;
  out += "---\nmenu: \"";
  for (char c : readingLine(outline.menuName)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += "\"\n---\n";
}

void putItems(std::string& out, const std::vector<OutlineItem>& items, int level) {
  for (const OutlineItem& item : items) {
    putHeading(out, level, item.title);
    putOptions(out, item.options);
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
  return fencedBlock(utf8, "text");
}

std::string fencedBlock(std::string_view utf8, std::string_view info) {
  size_t longest = 0;
  size_t run = 0;
  for (char c : utf8) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  std::string fence(std::max(kShortestFence, longest + 1), '`');
  std::string out = fence + std::string(info) + '\n' + std::string(utf8);
  if (!out.ends_with('\n')) out += '\n';
  return out + fence + '\n';
}

std::string markdownText(const Outline& outline) {
  std::string out;
  putFrontMatter(out, outline);
  putHeading(out, 1, outline.title);
  putOptions(out, outline.introOptions);
  putStatus(out, outline);
  putUnsaid(out, outline);
  putText(out, outline.intro);
  putItems(out, outline.items, kTopHeadingLevel);
  return out;
}
