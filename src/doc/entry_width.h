// How wide an entry window is for its record's width: the viewer sizes every entry window by this
// rule, and the compiler warns of text lines wider than their window shows by it. It is the rule
// of the 80-column screen the viewer draws, the one the compiler can know of, whatever terminal
// the document is read in later.
#pragma once

// The columns a fitted window has beside its text's width: the frame's two, the blank column
// before the text, and the cell after its last column (where the cursor stands at a line's end).
inline constexpr int kEntryTextMargins = 4;
// From this record width on (a fitted window of 79 columns or more), the window keeps the full
// width of its template.
inline constexpr int kFullEntryWindowFrom = 79 - kEntryTextMargins;
inline constexpr int kFullEntryWindowWidth = 77;
// No entry window is narrower.
inline constexpr int kLeastEntryWindowWidth = 25;

struct EntryWindowWidth {
  bool fitted;  // false: the full window, at its template's place
  // Columns, frame included, that the window is centred for; a fitted window narrower than
  // kLeastEntryWindowWidth then grows to the right.
  int width;
  int lastColumn;  // the view's: it shows lastColumn + 1 cells, and longer lines scroll sideways
};

constexpr EntryWindowWidth entryWindowWidth(int recordWidth) {
  if (recordWidth >= kFullEntryWindowFrom) {
    return {false, kFullEntryWindowWidth, kFullEntryWindowWidth - kEntryTextMargins};
  }
  // A width of 0 or less would leave the view no cells: such an entry gets the least window.
  int text = recordWidth > 0 ? recordWidth : kLeastEntryWindowWidth - kEntryTextMargins;
  return {true, text + kEntryTextMargins, text};
}

// The cells of text an entry window shows of each line before it scrolls sideways.
constexpr int entryTextColumns(int recordWidth) {
  return entryWindowWidth(recordWidth).lastColumn + 1;
}
