#include "export/markdown_text.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "compiler/extract.h"
#include "export/styled_text.h"
#include "platform/cp437.h"

namespace {

constexpr int kTopHeadingLevel = 2;  // the document title is the only "#"
constexpr int kDeepestHeadingLevel = 6;
constexpr size_t kShortestFence = 3;

std::string hexNumber(unsigned value) {
  std::array<char, 16> digits{};
  std::snprintf(digits.data(), digits.size(), "0x%02X", value);
  return digits.data();
}

bool isAsciiPunctuation(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
         (c >= '{' && c <= '~');
}

// An empty title is an empty heading, which builds an entry without a title again.
void putHeading(std::string& out, int level, std::string_view title) {
  std::string text = markdownHeadingText(readingLine(title));
  if (!out.empty()) out += '\n';
  out.append(static_cast<size_t>(std::min(level, kDeepestHeadingLevel)), '#');
  out += (text.empty() ? "" : " ") + text + '\n';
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

// A text in source form inside a comment: a ">" escaped, so nothing in it ends the comment.
std::string commentSafe(std::string source) {
  if (source.ends_with('\n')) source.pop_back();
  std::string out;
  for (char c : source) out += c == '>' ? std::string("\\x3E") : std::string(1, c);
  return out;
}

// The status text's source lines inside a comment.
void putStatus(std::string& out, const Outline& outline) {
  if (!outline.hasStatus) return;
  out += "<!-- selfdoc status {" + outline.statusOptions +
         "}: " + commentSafe(sourceText(outline.status, &documentCharacters())) + " -->\n";
}

// The edit help's title in a comment, its text in the selfdoc block that follows (an empty one
// for an empty text, so that no other block is taken for it).
void putEditHelp(std::string& out, const Outline& outline) {
  if (!outline.hasEditHelp) return;
  // In source form, which writes every byte but a line feed.
  std::string title = outline.editHelpTitle;
  std::replace(title.begin(), title.end(), '\n', ' ');
  out += "<!-- selfdoc edithelp {" + outline.editHelpOptions +
         "}: " + commentSafe(sourceLine(title, true, &documentCharacters())) + " -->\n";
  out += fencedBlock(sourceText(outline.editHelp, &documentCharacters()), "selfdoc");
}

// The heading level of the deepest entry.
int deepestLevel(const std::vector<OutlineItem>& items, int level) {
  int deepest = items.empty() ? 0 : level;
  for (const OutlineItem& item : items)
    if (item.submenu) deepest = std::max(deepest, deepestLevel(item.items, level + 1));
  return deepest;
}

// Whether a heading or the front matter gives the title back as it is: Markdown has no display
// marks, and runs blanks together.
bool titleReadsBack(std::string_view title) {
  if (title.starts_with(' ') || title.ends_with(' ') || title.find("  ") != std::string_view::npos)
    return false;
  return std::none_of(title.begin(), title.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// A submenu without entries is a heading without headings under it, which builds a topic.
bool emptySubmenu(const std::vector<OutlineItem>& items) {
  return std::any_of(items.begin(), items.end(), [](const OutlineItem& item) {
    return item.submenu && (item.items.empty() || emptySubmenu(item.items));
  });
}

bool titlesReadBack(const std::vector<OutlineItem>& items) {
  return std::all_of(items.begin(), items.end(), [](const OutlineItem& item) {
    return titleReadsBack(item.title) && titlesReadBack(item.items);
  });
}

// What the document holds that this form cannot say, so that a reader knows it is gone.
void putUnsaid(std::string& out, const Outline& outline, int topLevel) {
  std::vector<std::string> unsaid;
  if (deepestLevel(outline.items, topLevel) > kDeepestHeadingLevel)
    unsaid.emplace_back("submenus deeper than six heading levels (kept as headings of the last)");
  if (!titleReadsBack(outline.title) || !titleReadsBack(outline.introTitle) ||
      !titleReadsBack(outline.menuName) || !titlesReadBack(outline.items) ||
      outline.editHelpTitle.find('\n') != std::string::npos)
    unsaid.emplace_back("display marks, control bytes and runs of blanks in titles");
  if (emptySubmenu(outline.items)) unsaid.emplace_back("submenus without entries");
  if (!outline.statusTitle.empty()) unsaid.emplace_back("the status line's title");
  if (outline.menuTexts) unsaid.emplace_back("the texts of submenus' items");
  if (outline.textsCut) unsaid.emplace_back("texts past a NUL byte or the file's end");
  if (!outline.recordsAsNested) unsaid.emplace_back("the records' order, keys and reserved fields");
  if (unsaid.empty()) return;
  out += "<!-- not in this form:";
  for (size_t i = 0; i < unsaid.size(); ++i) out += (i ? ", " : " ") + unsaid[i];
  out += " -->\n";
}

// A YAML string in double quotes.
void putYamlString(std::string& out, std::string_view key, std::string_view bytes) {
  out += std::string(key) + ": \"";
  for (char c : readingLine(bytes)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += "\"\n";
}

// Front matter for what a heading cannot say: the intro's title (and that no heading gives
// it), the document title when the topics take the "#" headings, the menu's name and the title
// row's colour.
void putFrontMatter(std::string& out, const Outline& outline, bool titleHere) {
  bool introHere = titleHere || !outline.introTitle.empty();
  if (!introHere && outline.menuName.empty() && !outline.titleAttribute) return;
  out += "---\n";
  if (titleHere) putYamlString(out, "title", outline.title);
  if (introHere) putYamlString(out, "intro", outline.introTitle);
  if (!outline.menuName.empty()) putYamlString(out, "menu", outline.menuName);
  if (outline.titleAttribute) out += "colour: " + hexNumber(outline.titleAttribute) + "\n";
  out += "---\n";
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

// The topics take "##" headings below the "#" of the title, or, when their submenus need every
// level, the "#" headings themselves, the title going into front matter.
std::string markdownText(const Outline& outline) {
  std::string out;
  bool titleInFrontMatter = deepestLevel(outline.items, kTopHeadingLevel) > kDeepestHeadingLevel;
  int topLevel = titleInFrontMatter ? 1 : kTopHeadingLevel;
  putFrontMatter(out, outline, titleInFrontMatter);
  if (!titleInFrontMatter) putHeading(out, 1, outline.title);
  putOptions(out, outline.introOptions);
  putStatus(out, outline);
  putEditHelp(out, outline);
  putUnsaid(out, outline, topLevel);
  putText(out, outline.intro);
  putItems(out, outline.items, topLevel);
  return out;
}
