// The comments that carry what the source format's directives would: "selfdoc: OPTIONS",
// "selfdoc status {OPTIONS}: TEXT" and "selfdoc edithelp {OPTIONS}: TITLE".
#pragma once

#include <string_view>
#include <vector>

// What a comment says; every view points into the comment it was read from.
struct SelfdocComment {
  enum class Kind { None, Options, Status, EditHelp, Unknown };
  Kind kind = Kind::None;                 // None: a comment of some other kind
  std::string_view word;                  // "selfdoc", where the comment's own faults are reported
  std::vector<std::string_view> options;  // the option tokens, blanks and commas apart
  std::vector<std::string_view> leftOut;  // tokens that hold a brace, which no option does
  std::string_view text;                  // a status line's text, the edit help's title
  bool unbraced = false;                  // status or edit help options not in braces
};

// Reads the text between "<!--" and "-->".
SelfdocComment readSelfdocComment(std::string_view comment);

// s without blanks and line ends at either end.
std::string_view trimmed(std::string_view s);
