// HTML written in Markdown, checked by the HTML parser before it joins the page made of the
// Markdown: each piece must end where its Markdown block ends, outside any tag, comment or raw
// text, or it would swallow the Markdown after it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct RawHtmlCheck {
  // What ends the piece: the closing of an unclosed tag, comment or raw text element
  // ("\">", "-->", "</script>"...), written after it.
  std::string closing;
  // The elements still open at the piece's end (closing included), outermost first, by their
  // lower-case names; html, head and body are not listed.
  std::vector<std::string> open;
  // Nothing can end it (<plaintext>): the piece must be left out.
  bool unusable = false;
};

// Checks piece, read inside the elements openBefore names (outermost first).
RawHtmlCheck checkRawHtml(const std::vector<std::string>& openBefore, std::string_view piece);

// Whether the parser reads the reference "&NAME;" whole, as the character it names. A name it
// does not know, or one that only begins with a known name ("&notit;"), stays as written.
bool isNamedReference(std::string_view reference);

// The formatting elements, which the parser opens again in every later paragraph while one is
// left open: they are closed where the piece that opened them ends.
bool isFormattingElement(std::string_view name);
