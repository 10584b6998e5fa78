// The HTML page a Markdown text makes, as a CommonMark renderer writes it, with the HTML its
// author wrote in place: the HTML parser then reads Markdown and HTML as one tree, as a browser
// would show the file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where each byte of the page came from in the Markdown, kept as runs.
class OriginMap {
 public:
  // From page offset page on, the bytes came from the Markdown offset markdown: the next ones
  // from the offsets after it when contiguous, else all from it.
  void add(size_t page, int markdown, bool contiguous);
  // The Markdown offset of page byte at; lookups that move forward are the quick ones.
  int at(size_t page) const;

 private:
  struct Run {
    size_t page;
    int markdown;
    bool contiguous;
  };
  std::vector<Run> runs_;
  mutable size_t hint_ = 0;
};

// What the page leaves out of the Markdown, at the Markdown offset it stands.
struct PageNote {
  int origin = 0;
  std::string message;
};

struct MarkdownPage {
  std::string html;
  OriginMap origins;
  std::vector<PageNote> notes;
};

// The page of markdown[from...] (what comes before, front matter and byte-order mark, is no
// part of it); none when the Markdown parser fails.
std::optional<MarkdownPage> makePage(std::string_view markdown, size_t from);

// The attribute of an ordered list whose items are numbered "1)" rather than "1.".
inline constexpr std::string_view kDelimiterAttribute = "data-delimiter";
