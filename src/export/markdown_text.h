// The document as Markdown: a heading for the title, one for each entry and submenu (a level
// deeper for each menu level), and every text as a fenced "selfdoc" block in source form, since
// Markdown would reflow it and lose its layout; the entries' options, the status line and the
// edit help go in the selfdoc comments the Markdown front end reads back, what no heading says
// in front matter, and what the form cannot say is named in a comment.
#pragma once

#include <string>
#include <string_view>

#include "export/outline.h"

// A heading's text with every ASCII punctuation character backslash-escaped, so that no title
// reads as markup.
std::string markdownHeadingText(std::string_view utf8);

// A fenced code block of the UTF-8 text: a run of backticks longer than any in the text (three
// at least), so no line of the text can close it.
std::string markdownCodeBlock(std::string_view utf8);

// The same with the info string given.
std::string fencedBlock(std::string_view utf8, std::string_view info);

// The whole document, as UTF-8.
std::string markdownText(const Outline& outline);
