// Texts with display marks, taken apart the way the viewer draws them: runs of characters that
// show in one attribute.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Characters (UTF-8; tabs kept) that show in one PC text attribute.
struct StyledRun {
  uint8_t attribute = 0;
  std::string text;
};

// The runs of one line (the document's bytes, no line feed; a title's line feed is a character)
// that starts in attribute start, its marks as doc/display_marks.h reads them, each other byte
// as the UTF-8 of the character it stands for in the open document (byteUtf8). A NUL ends the
// line. Adjacent runs differ in attribute; none is empty.
std::vector<StyledRun> styleLine(std::string_view line, uint8_t start);

// A title, or one line, in reading form: the marks dropped, every other byte as UTF-8, tabs kept.
std::string readingLine(std::string_view line);
// A text in reading form: each of its textLines as above and a line feed after it; empty when
// the text has no lines. A line of marks alone is an empty line.
std::string readingText(std::string_view text);

// Splits text at its line feeds, after dropping those at its end; no lines for an empty text. A
// NUL ends the text.
std::vector<std::string_view> textLines(std::string_view text);
