// Searching a TextView for a pattern; line ends read as line feeds.
#pragma once

#include <cstdint>

#include "text/text_view.h"

// Flags of findText: the low byte is which occurrence to stop at (0 and 1: the first).
inline constexpr uint16_t FindCount = 0x00FF;
inline constexpr uint16_t FindFromTop = 0x0200;
// Compare through the search keys (text/search_keys.h): case and accents aside, and a space in
// the pattern matching a line end too.
inline constexpr uint16_t FindIgnoreCase = 0x0400;
// The last occurrence that ends before the cursor instead (FindCount and FindFromTop aside).
inline constexpr uint16_t FindBackward = 0x0800;
inline constexpr uint16_t FindMark = 0x2000;

// Searches from the cursor (or the top) for the wanted occurrence; when found, the cursor stands
// just after it and, with FindMark, the mark at its start. Returns the occurrences found (below
// the wanted count when the search failed; 0 or 1 with FindBackward). With FindIgnoreCase the
// pattern is left upper-cased. Does not redraw: the caller redraws at level 2.
int findText(TextView* view, uint16_t flags, char* pattern);
// The same on a copy of the pattern, for constant patterns such as "[".
int findText(TextView* view, uint16_t flags, const char* pattern);

// The search cursor's steps, meaningful only while findText runs.
uint8_t searchChar();
int searchAdvance();
void searchSeek(int32_t number, int32_t col);
int matchPlain(const char* pattern, bool ignoreCase);
