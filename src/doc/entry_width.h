// How wide an entry window is for its record's width on a screen of a given width: the viewer
// sizes every entry window by this rule, and the compiler warns of text lines wider than their
// window shows by it on the 80-column screen, the one the compiler can know of, whatever
// terminal the document is read in later.
#pragma once

// The screen the compiler's warnings are for.
inline constexpr int kWarningScreenColumns = 80;
// The columns a fitted window has beside its text's width: the frame's two, the blank column
// before the text, and the cell after its last column (where the cursor stands at a line's end).
inline constexpr int kEntryTextMargins = 4;
// No entry window is narrower.
inline constexpr int kLeastEntryWindowWidth = 25;

// The full window: the screen's width but a column on the left and two on the right (77 of 80).
constexpr int fullEntryWindowWidth(int screenWidth) {
  return screenWidth - 3;
}

struct EntryWindowWidth {
  bool fitted;  // false: the full window, at its template's place
  // Columns, frame included, that the window is centred for; a fitted window narrower than
  // kLeastEntryWindowWidth then grows to the right.
  int width;
  int lastColumn;  // the view's: it shows lastColumn + 1 cells, and longer lines scroll sideways
};

// From a fitted width of one column less than the screen's on (79 of 80), the window is the
// full one.
constexpr EntryWindowWidth entryWindowWidth(int recordWidth, int screenWidth) {
  if (recordWidth >= screenWidth - 1 - kEntryTextMargins) {
    int full = fullEntryWindowWidth(screenWidth);
    return {false, full, full - kEntryTextMargins};
  }
  // A width of 0 or less would leave the view no cells: such an entry gets the least window.
  int text = recordWidth > 0 ? recordWidth : kLeastEntryWindowWidth - kEntryTextMargins;
  return {true, text + kEntryTextMargins, text};
}

// The cells of text an entry window on the 80-column screen shows of each line before it
// scrolls sideways.
constexpr int entryTextColumns(int recordWidth) {
  return entryWindowWidth(recordWidth, kWarningScreenColumns).lastColumn + 1;
}
