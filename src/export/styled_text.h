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

// The runs of one line (code page 437, no line feed) that starts in attribute start: 0x01
// toggles the intensity bit, 0x02 swaps foreground and background, 0x03 with the byte after it
// sets the foreground ("A" to "O": 1 to 15) or goes back to start ("@"). A NUL ends the line.
// Adjacent runs differ in attribute; none is empty.
std::vector<StyledRun> styleLine(std::string_view line, uint8_t start);

// The text in reading form: the marks dropped, every other byte as UTF-8, tabs and line feeds
// kept, the line feeds at its end dropped. A NUL ends the text.
std::string readingText(std::string_view text);

// Splits text at its line feeds, after dropping those at its end; no lines for an empty text.
std::vector<std::string_view> textLines(std::string_view text);
