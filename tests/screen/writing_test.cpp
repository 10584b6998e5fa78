/*
 * Text, markup, alignment and fills are written through the current window and then read back from
 * the grid cell by cell. Tests run on the root window unless they call enterWindow, which makes a
 * small blue window current without drawing it. Text calls take 1-based positions relative to the
 * window, whereas the helpers that read the grid count from 0.
 */
#include "screen/writing.h"

#include <gtest/gtest.h>

#include "screen/video.h"
#include "support/screen_text.h"

namespace {

class Writing : public testing::Test {
 protected:
  void SetUp() override { startHeadlessScreen(h); }
  // The current window may be the fixture's own member, so the global has to let go of it before
  // the fixture dies.
  void TearDown() override { currentWindow = rootWindow(); }
  // A 20 x 6 window at column 10, row 5 (first interior cell 11, 6) in blue.
  void enterWindow() {
    // Starting from the root gives the fields not set below usable values.
    win = *rootWindow();
    win.width = 20;
    win.height = 6;
    win.left = 11;
    win.top = 6;
    // This gives 30, the 1-based column of the right border; text may fill columns 12 to 29.
    win.rightLimit = 11 + 20 - 2 + 1;
    win.textAttr = 0x17;
    currentWindow = &win;
  }
  Headless h;
  Window win;
};

}  // namespace

TEST_F(Writing, HotLetterMarkup) {
  // The literal is split because F is a hex digit and would otherwise join the \x01 escape. Each
  // \x01 toggles bit 0x08, turning 0x70 into 0x78 and back, and takes no cell.
  writeScreenText(1, 1, 0x70,
                  "\x01"
                  "F\x01ind text   <F7>");
  EXPECT_EQ(screenLine(0, 0, 17), "Find text   <F7> ");
  EXPECT_EQ(attributeRows({{'#', 0x70}, {'*', 0x78}, {'.', 0x07}}, 0, 1, 0, 17)[0],
            "*###############.");
  EXPECT_EQ(visibleLength("\x01"
                          "F\x01ind text   <F7>"),
            16);
}

// \x02 inverts the colour bits: 0x1E xor 0x77 is 0x69. \x03 consumes the next byte and, from 0x40
// up, replaces the foreground with that byte minus 0x40, so "A" turns 0x70 into 0x71 and "Q" adds
// 0x11 to a cleared foreground.
TEST_F(Writing, MarksTable) {
  struct Case {
    const char* text;
    uint8_t attr;
    const char* shown;
    uint8_t attrs[3];
  } cases[] = {
      {"a\x02"
       "b",
       0x1E,
       "ab",
       {0x1E, 0x69}},
      {"a\x03"
       "Ab",
       0x70,
       "ab",
       {0x70, 0x71}},
      {"a\x03"
       "Ab\x03@c",
       0x70,
       "abc",
       {0x70, 0x71, 0x70}},
      {"a\x03\x00"
       "b",
       0x70,
       "a",
       {0x70}},
      {"a\x03\x10"
       "b",
       0x70,
       "ab",
       {0x70, 0x70}},  // 0x01-0x3F select nothing
      {"a\x03"
       "Qb",
       0x07,
       "ab",
       {0x07, 0x11}},  // past "O" the value reaches the background
      {"\x01"
       "a\x01"
       "b",
       0x17,
       "ab",
       {0x1F, 0x17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Without this, a shorter row would find letters of the previous one: "a" follows "abc", and
    // the cell after it must be blank.
    fillScreen(' ', 0x07);
    std::string_view text(c.text, std::string_view(c.text).size() + 2);  // past an embedded NUL
    writeScreenText(1, 1, c.attr, text);
    std::string shown = c.shown;
    EXPECT_EQ(screenLine(0, 0, shown.size() + 1), shown + " ");
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(cellAttribute(i, 0), c.attrs[i]) << i;
  }
}

TEST_F(Writing, MaxCellsCountsCharactersOnly) {
  enterWindow();
  // The two marks are free, so the limit of 5 reaches "e". Only "cd" lies between them and is
  // bright.
  writeTextClipped(1, 1, 0x07,
                   "ab\x01"
                   "cd\x01"
                   "ef",
                   5);
  EXPECT_EQ(screenLine(6, 11, 6), "abcde ");
  EXPECT_EQ(cellAttribute(13, 6), 0x1F);
  EXPECT_EQ(cellAttribute(15, 6), 0x17);
  EXPECT_EQ(cursorColumn(), 17);  // after the last cell written, also when cut
  EXPECT_EQ(cursorRow(), 7);
}

TEST_F(Writing, WindowCoordinatesAndTheBorderRow) {
  enterWindow();
  // Row 1 is the first interior row, grid row 6, so row 0 lands on the top border instead of being
  // rejected.
  writeText(1, 1, 0x07, "in");
  writeText(1, 0, 0x07, "top");
  EXPECT_EQ(screenLine(6, 11, 2), "in");
  EXPECT_EQ(screenLine(5, 11, 3), "top");
  EXPECT_EQ(cellAttribute(11, 6), 0x17);  // black background takes the window's
}

TEST_F(Writing, AlignmentOnTheRootAndInAWindow) {
  writeText(1, 3, 0x07 | AlignRight, "end");
  EXPECT_EQ(screenLine(2, 75, 5), "end  ");  // ends in column 78
  writeText(1, 4, 0x07 | AlignCentre, "mid!");
  EXPECT_EQ(screenLine(3, 37, 4), "mid!");  // 1-based column (80 - 4) / 2 = 38
  writeText(5, 5, 0x07 | AlignRight | AlignCentre, "x");
  EXPECT_EQ(cellCharacter(4, 4), 'x');  // both bits: not aligned
  writeScreenText(1, 6, 0x07 | AlignRight, "r");
  EXPECT_EQ(cellCharacter(77, 5), 'r');  // ends in column 78
  enterWindow();
  // Right alignment uses the window's interior here, putting the two letters in grid columns 27
  // and 28.
  writeText(1, 2, 0x07 | AlignRight, "zz");
  EXPECT_EQ(screenLine(7, 27, 3), "zz ");  // last interior column is 28
}

TEST_F(Writing, RootWindowCutsAfter79Cells) {
  writeText(1, 1, 0x07, std::string(100, 'w'));
  EXPECT_EQ(screenLine(0), std::string(79, 'w') + " ");
  EXPECT_EQ(screenLine(1), std::string(80, ' '));
  EXPECT_EQ(cursorColumn(), 80);
}

// A limit of zero, a negative limit and a start past the border must each leave the screen blank
// and not wrap or count backwards.
TEST_F(Writing, NoRoomWritesNothing) {
  enterWindow();
  writeTextClipped(1, 1, 0x07, "abc", 0);
  writeText(40, 2, 0x07, "abc");  // beyond the right border
  writeTextClipped(1, 3, 0x07, "abc", -5);
  EXPECT_EQ(screenLines(6, 3), std::vector<std::string>(3, std::string(80, ' ')));
}

TEST_F(Writing, OutsideTheGridIsClipped) {
  putCell(-1, 0, 0x07, 'x');
  putCell(80, 0, 0x07, 'x');
  putCell(0, 25, 0x07, 'x');
  fillCells('x', 0x07, 78, 24, 10);
  EXPECT_EQ(screenLine(24, 76), "  xx");
  // Clears the two cells that survived clipping; the last check on this row expects a blank in
  // column 79.
  fillCells(' ', 0x07, 78, 24, 2);
  writeScreenText(-5, 1, 0x07 | AlignCentre, std::string(200, 'c'));  // wider than the screen
  EXPECT_EQ(screenLine(0), std::string(79, 'c') + " ");
  EXPECT_EQ(screenLine(1), std::string(80, ' '));
  writeTextf(1, 25, 0x07, "%s", std::string(300, 'f').c_str());
  EXPECT_EQ(screenLine(24), std::string(79, 'f') + " ");
}

// fillBlock counts from 0 inside the window and uses its attribute as given. fillRun counts from 1
// and merges the background. fillRunAt addresses the screen itself, even with a window current.
TEST_F(Writing, FillsAndBlocks) {
  enterWindow();
  fillBlock(0, 0, 3, 2, 0x07, '#');
  EXPECT_EQ(cellAttribute(11, 6), 0x07);  // unmapped inside a blue window
  EXPECT_EQ(screenLine(7, 11, 4), "### ");
  fillRun(2, 3, 2, '=', 0x0E);
  EXPECT_EQ(screenLine(8, 11, 4), " == ");
  EXPECT_EQ(cellAttribute(12, 8), 0x1E);
  fillRunAt(0, 0, 2, '-', 0x100E);  // KeepBackground keeps black
  EXPECT_EQ(cellAttribute(0, 0), 0x0E);
}

TEST_F(Writing, LinesAndFormattedText) {
  const char* lines[] = {"one", "two", nullptr};
  // The null pointer ends the list, and each string goes one row lower in the same column.
  writeLines(3, 2, 0x07, lines);
  writeTextf(3, 4, 0x07, "%d-%s", 42, "x");
  EXPECT_EQ(screenLines(1, 3, 2, 4), (std::vector<std::string>{"one ", "two ", "42-x"}));
}
