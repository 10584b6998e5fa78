// The document as one self-contained HTML page: the title, the intro, the menus as nested
// navigation, each entry as a section with its text in the entry window's colours. The page's
// script adds a search box that filters the sections and the menus; without scripts there is
// no box, and every entry and link works.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/diagnostic.h"
#include "export/outline.h"

// Appends UTF-8 text with & < > " ' as character references: safe in element content and in
// quoted attribute values alike.
void appendHtmlEscaped(std::string& out, std::string_view text);

// Appends an entry text (code page 437 with display marks) for a <pre> that shows attribute
// start: each line's characters escaped, those in another attribute inside a span whose
// classes name what differs (fN: foreground N, bN: background N). Every span closes before
// its line feed; the line feeds at the end of the text are dropped.
void appendStyledHtml(std::string& out, std::string_view text, uint8_t start);

// The contrast of two sRGB colours (0xRRGGBB) as WCAG reckons it: 1 (none) to 21.
double contrastRatio(uint32_t a, uint32_t b);

// The least contrast of body text that reads well (WCAG level AA).
inline constexpr double kBodyTextContrast = 4.5;

// The whole page, as UTF-8. Text keeps the colours the document gave it; when some fall short
// of kBodyTextContrast, one warning about file names the first and counts the others.
std::string htmlPage(const Outline& outline, std::string_view file, Diagnostics& warnings);
