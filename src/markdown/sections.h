// The sections a Markdown document is read into, and the source-format text they make: the
// title, the intro, the status line, and the headings as the topics menu and its submenus.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/wrapping.h"

// The source-format text made of a Markdown text, with the Markdown byte offset each of its
// bytes came from (origin has one entry a byte of text).
struct GeneratedSource {
  std::string text;
  std::vector<int> origin;
  // The front matter's "menu:", the name of the topics menu (@document's menu=).
  std::optional<std::string> menu;
};

// A heading and the text under it up to the next heading.
struct Section {
  int level = 0;  // 1 to 6; 0 for the text before the first heading
  Glyphs title;
  int origin = 0;
  Piece options;  // a selfdoc comment's options
  std::vector<Piece> body;
};

struct StatusLine {
  Piece text;
  Piece options;
};

// The edit help entry: a selfdoc comment's title and options, the text of the block after it.
struct EditHelp {
  Piece title;
  Piece options;
  std::vector<Piece> body;
  int origin = 0;
};

struct MarkdownDocument {
  std::vector<Section> sections;  // the first one is the text before the first heading
  std::optional<Glyphs> title;    // the front matter's
  int titleOrigin = 0;
  std::optional<Glyphs> introTitle;  // the front matter's: then no heading titles the intro
  int introTitleOrigin = 0;
  std::optional<Glyphs> menu;  // the front matter's name of the topics menu
  int menuOrigin = 0;
  Piece colour;  // the front matter's title row colour, a number in source form
  std::optional<StatusLine> status;
  std::optional<EditHelp> editHelp;
};

// Reports a warning at a Markdown offset.
using WarnAt = std::function<void(int origin, std::string message)>;

// The source text of document; file names the document when nothing else does. Each section's
// text is let go once it is written, so the document is not held twice.
//
// A level-1 heading that is the first heading and the only one of its level is the title (or,
// beside a front matter title, the intro's), and its text is the intro's; beside a front matter
// title and intro title it is an entry like any other. Every other heading is
// an entry of the menu of the nearest heading above it of a lower level (the topics menu when
// there is none): one with headings under it opens their submenu, its own text the submenu's
// first entry. A text longer than an entry holds is split into parts, "Title (2/3)".
GeneratedSource writeSource(MarkdownDocument& document, std::string_view file, const WarnAt& warn);
