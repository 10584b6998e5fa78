// The document as one self-contained HTML page: the title, the intro, the menus as nested
// navigation, each entry as a section with its text in the entry window's colours, and a
// search box run by a few lines of inline script (without scripts every entry still shows).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "export/outline.h"

// Appends UTF-8 text with & < > " ' as character references: safe in element content and in
// quoted attribute values alike.
void appendHtmlEscaped(std::string& out, std::string_view text);

// Appends an entry text (code page 437 with display marks) for a <pre> that shows attribute
// start: each line's characters escaped, those in another attribute inside a span whose
// classes name what differs (fN: foreground N, bN: background N). Every span closes before
// its line feed; the line feeds at the end of the text are dropped.
void appendStyledHtml(std::string& out, std::string_view text, uint8_t start);

// The whole page, as UTF-8.
std::string htmlPage(const Outline& outline);
