// The text object behind an entry window: the entry's text as a list of lines, a cursor in it,
// and the edit buffer that holds the working copy of the line under the cursor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "list/item_list.h"
#include "screen/video.h"

// One line: a StoreInline node of TextView::lines, allocated with room for exactly its text.
// Walk the lines from firstLine(view) through next.
struct TextLine {
  TextLine* next;  // null for the last line
  TextLine* prev;  // null for the first line
  int32_t number;  // 1 for the first line, as of the last renumbering
  int32_t length;  // characters in text
  char text[1];    // length + 1 bytes, NUL-terminated, no line feed
};

// Bytes of a TextLine payload before its text (number and length).
inline constexpr std::size_t kLineHeaderBytes =
    offsetof(TextLine, text) - offsetof(ItemNode, payload);
static_assert(offsetof(TextLine, number) == offsetof(ItemNode, payload));

// The size the edit buffer starts with; it grows when a longer line needs it.
inline constexpr int32_t kEditBufferSize = 519;

struct TextView {
  const char* text = nullptr;  // NUL-terminated, lines ended by line feed; owned by the caller
  int16_t left = 2;            // window column of the first cell (1-based)
  int16_t top = 1;             // window row of the first row
  int16_t lastColumn = 73;     // width - 1
  int16_t height = 20;         // rows
  int16_t wrapLength = 150;    // typing into a line this long wraps it
  uint8_t attribute = kGreyOnBlack;
  uint8_t insertMode = 0;  // 1 insert, 0 overwrite
  uint8_t tabSize = 4;     // 0 is taken as 4
  int32_t markLine = 0;    // 0: no mark
  int32_t markColumn = 0;
  ItemList lines;
  TextLine* current = nullptr;
  char* editBuffer = nullptr;  // the current line's working copy, NUL-terminated
  int16_t row = 0;             // view row of the cursor, 0 = top
  int32_t column = 0;          // index into editBuffer, 0 to its length
  uint16_t error = 0;          // 0, or the listError of a failed line insertion
  int16_t width = 0;           // cells, kept at lastColumn + 1
  int32_t hScroll = 0;         // index of the first character shown in each row
  uint8_t lineDirty = 0;       // editBuffer holds uncommitted changes
  uint8_t drawing = 0;         // 0 suspends drawing; set to 0xFF before loadText to skip its draw
  int32_t charCount = 0;       // sum of line lengths as of the last renumbering
  int32_t lineCount = 0;
  int32_t blockStartLine = 0;
  int32_t blockStartColumn = 0;
  int32_t blockEndLine = 0;
  int32_t blockEndColumn = 0;
  int32_t longestLine = 0;  // longest line loaded; not 0 means loaded
  uint8_t modified = 0;
  int32_t editCapacity = 0;  // bytes allocated for editBuffer
};

// Every view starts as a copy of this; start-up sets its attribute for colour displays.
extern TextView textViewTemplate;

inline TextLine* firstLine(const TextView* view) {
  return reinterpret_cast<TextLine*>(view->lines.head);
}
inline TextLine* lastLine(const TextView* view) {
  return reinterpret_cast<TextLine*>(view->lines.tail);
}

// Builds the lines from text (tabs expanded), makes line 1 current and, unless drawing was 0xFF,
// draws the view. A second call on a loaded view does nothing. error is not 0 when memory ran
// out; the owner then releases the view.
void loadText(TextView* view);
// Frees the lines and the edit buffer. The record and its text belong to the caller. Returns 0.
int releaseText(TextView* view);
// Writes the edit buffer back into current when lineDirty is set (growing the line if needed).
void commitLine(TextView* view);
// Numbers the lines 1 to N from the head and sets charCount.
void renumberLines(TextView* view);
// Puts a node with room for newLength characters in line's place (links, number and the list's
// head and tail follow); its text is empty for the caller to fill. current follows when it was
// line. Null, with the list unchanged, when there is no memory.
TextLine* resizeLine(TextView* view, TextLine* line, int32_t newLength);
// The loader's step: the line staged in the edit buffer, of the given length, joins the list.
// Returns 0 when it could not be allocated.
int appendLine(TextView* view, int32_t length);

// Makes line current and copies its text into the edit buffer (growing it if needed); does not
// commit. Returns 0, changing nothing, when the buffer cannot grow. Use it instead of copying
// into editBuffer by hand.
int setCurrentLine(TextView* view, TextLine* line);
// Makes the edit buffer hold at least length characters and the NUL. 0 when out of memory.
int reserveEditBuffer(TextView* view, int32_t length);
// Length of the edit buffer's text.
int32_t editLength(const TextView* view);
