/*
 * Checks what a text view paints on a headless screen and how painting corrects the view's own
 * scroll state. Most tests load a short text, move the cursor with a script of one-letter commands
 * or set the view's fields directly, then redraw and compare characters, attributes and the cursor
 * with the grid. The fields hold 0-based rows and columns and 1-based line numbers, while the
 * screen cursor is 1-based in both directions. A redraw may change row and hScroll, so the tests
 * read them again afterwards.
 */
#include "text/text_display.h"

#include <map>
#include <string>
#include <vector>

#include "screen/video.h"
#include "screen/windows.h"
#include "text_test_util.h"

namespace {

using Rows = std::vector<std::string>;

// Plain text is '.', the marked block is 'I' and highlighted markup is 'B'.
const std::map<char, uint8_t> kLegend = {{'.', 0x07}, {'I', 0x70}, {'B', 0x0F}};

TEST(TextDisplay, ShowsLinesAndBlanksRowsBelowTheText) {
  LoadedView v("one\ntwo\nthree");
  EXPECT_EQ(v.rows(), (Rows{"one       ", "two       ", "three     ", "          "}));
}

TEST(TextDisplay, VerticalScrollingAtTheEdges) {
  LoadedView v("l1\nl2\nl3\nl4\nl5\nl6");
  // Three steps reach l4 in the bottom row of the four, so nothing has to scroll yet.
  runScript(&v.view, "ddd");
  EXPECT_EQ(v.view.row, 3);
  EXPECT_EQ(v.rows()[0], "l1        ");
  runScript(&v.view, "d");  // past the bottom row: the clamp scrolls one line
  EXPECT_EQ(v.view.row, 3);
  EXPECT_EQ(v.rows(), (Rows{"l2        ", "l3        ", "l4        ", "l5        "}));
  // The cursor climbs from l5 to l2 inside the rows already shown, so the top line stays l2.
  runScript(&v.view, "uuu");
  EXPECT_EQ(v.view.row, 0);
  EXPECT_EQ(v.rows()[0], "l2        ");
  runScript(&v.view, "u");  // past the top row
  EXPECT_EQ(v.view.row, 0);
  EXPECT_EQ(v.rows(), (Rows{"l1        ", "l2        ", "l3        ", "l4        "}));
  runScript(&v.view, "dddd");
  v.view.row = 4;  // as an operation leaves it: height, one past the bottom
  redraw(&v.view, RedrawCursor);
  EXPECT_EQ(v.view.row, 3);
  EXPECT_EQ(v.rows()[3], "l5        ");
}

TEST(TextDisplay, FullRepaintLowersRowToTheLinesAbove) {
  LoadedView v("a\nb\nc\nd", 10, 10);
  runScript(&v.view, "dd");
  // The cursor is on the third line with only two lines above it, so row 5 is impossible and the
  // repaint lowers it to 2.
  v.view.row = 5;
  redraw(&v.view, RedrawAll);
  EXPECT_EQ(v.view.row, 2);
  EXPECT_EQ(v.rows()[0], "a         ");
}

TEST(TextDisplay, SidewaysScrollFollowsTheColumn) {
  struct Case {
    int32_t hScroll, column, wantHScroll;
  };
  // The view is 74 wide and the cursor may stand one cell past its end, so column 74 needs no
  // scroll. Column 75 needs 75 - 74 = 1 and column 100 needs 26. A column left of the scroll pulls
  // the scroll back to itself, as 6 to 3 does.
  const Case cases[] = {{0, 74, 0}, {0, 75, 1}, {6, 3, 3}, {3, 0, 0}, {0, 100, 26}};
  std::string line(120, 'x');
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hScroll << " " << c.column);
    LoadedView v(line.c_str(), 74, 2);
    v.view.hScroll = c.hScroll;
    v.view.column = c.column;
    redraw(&v.view, RedrawCursor);
    EXPECT_EQ(v.view.hScroll, c.wantHScroll);
    EXPECT_EQ(cursorColumn(), 1 + c.column - c.wantHScroll);
  }
}

TEST(TextDisplay, LongLineScrollsSidewaysAndShorterLinesBlank) {
  std::string text = std::string(300, '-') + "0123456789ABCDEF\nxy";
  LoadedView v(text.c_str());
  runScript(&v.view, "E");
  // The line has 300 + 16 = 316 characters and the cursor stands after the last one, so indexes
  // 306 to 315 are shown. The two characters of the next line lie left of that and its row is
  // blank.
  EXPECT_EQ(v.view.hScroll, 316 - 10);
  EXPECT_EQ(v.rows(), (Rows{"6789ABCDEF", "          ", "          ", "          "}));
  EXPECT_EQ(cursorColumn(), 11);  // just right of the view's last cell
  runScript(&v.view, "H");
  EXPECT_EQ(v.view.hScroll, 0);
  EXPECT_EQ(v.rows()[1], "xy        ");
}

TEST(TextDisplay, MarkupBytesTakeNoCells) {
  // The byte 0x01 switches the highlight on and off, and 0x03 takes the 'D' after it as its
  // argument. The literal is split because b, c and D are hex digits and would otherwise be read
  // as part of the escapes.
  LoadedView v(
      "a\x01"
      "b\x01"
      "cdefghijklm\n"
      "\x03"
      "Dxyz");
  EXPECT_EQ(v.rows()[0], "abcdefghij");
  EXPECT_EQ(attributeRows(kLegend, 0, 1, 0, 10)[0], ".B........");
  EXPECT_EQ(v.rows()[1], "xyz       ");
}

TEST(TextDisplay, BlockOnOneLineClippedByTheScroll) {
  struct Case {
    int32_t hScroll;
    std::string attributes;
  };
  // The block covers columns 4 to 8, as the cursor's column 9 is not part of it. Scrolled by 6,
  // only columns 6 to 8 remain, in the first three cells; scrolled by 9, none do.
  const Case cases[] = {
      {0, "....IIIII..........."}, {6, "III................."}, {9, "...................."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hScroll);
    LoadedView v("abcdefghijklmnopqrstuvwxyz", 20, 2);
    v.view.markLine = 1;
    v.view.markColumn = 4;
    v.view.hScroll = c.hScroll;
    v.view.column = 9;
    redraw(&v.view, RedrawCursor);
    EXPECT_EQ(attributeRows(kLegend, 0, 1, 0, 20)[0], c.attributes);
  }
}

TEST(TextDisplay, BlockOverSeveralLinesInBothDirections) {
  for (bool markFirst : {true, false}) {
    SCOPED_TRACE(markFirst);
    LoadedView v("abcdef\nghijkl\nmnopqr\nstu", 8, 4);
    if (markFirst) {
      v.view.markLine = 1;
      v.view.markColumn = 2;
      runScript(&v.view, "ddr");
    } else {
      runScript(&v.view, "rr");
      v.view.markLine = 3;
      v.view.markColumn = 1;
    }
    redraw(&v.view, RedrawAll);
    EXPECT_EQ(attributeRows(kLegend, 0, 4, 0, 8),
              (Rows{"..IIII..", "IIIIII..", "I.......", "........"}));
  }
}

TEST(TextDisplay, BlockOverSeveralLinesScrolledSideways) {
  struct Case {
    int32_t markLine, markColumn, cursorLine, cursorColumn;
    Rows attributes;
  };
  // Lines of 30 letters in a view 10 wide scrolled by 5: cells 0 to 9 show indexes 5 to 14.
  const Case cases[] = {
      {1, 12, 3, 13, {".......III", "IIIIIIIIII", "IIIIIIII..", ".........."}},
      {1, 3, 3, 5, {"IIIIIIIIII", "IIIIIIIIII", "..........", ".........."}},
      {3, 13, 1, 12, {".......III", "IIIIIIIIII", "IIIIIIII..", ".........."}},
      {3, 20, 2, 6, {"..........", ".IIIIIIIII", "IIIIIIIIII", ".........."}},
      {4, 2, 2, 14, {"..........", ".........I", "IIIIIIIIII", ".........."}},
  };
  std::string line(30, 'x');
  std::string text = line + "\n" + line + "\n" + line + "\n" + line;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.markLine << ":" << c.markColumn << " to " << c.cursorLine
                                    << ":" << c.cursorColumn);
    LoadedView v(text.c_str(), 10, 4);
    for (int i = 1; i < c.cursorLine; ++i) lineDown(&v.view);
    v.view.markLine = c.markLine;
    v.view.markColumn = c.markColumn;
    v.view.column = c.cursorColumn;
    // A column shows in cell column - 5: a mark at column 12 starts the block in cell 7, and a
    // cursor at column 13 ends it before cell 8. The cursor columns all lie between 5 and 15, so
    // the redraw has no cause to change the scroll.
    v.view.hScroll = 5;
    redraw(&v.view, RedrawCursor);
    EXPECT_EQ(v.view.hScroll, 5);
    EXPECT_EQ(attributeRows(kLegend, 0, 4, 0, 10), c.attributes);
    EXPECT_EQ(cursorColumn(), 1 + c.cursorColumn - 5);
  }
}

TEST(TextDisplay, MarkBeyondTheLineEndReadsNothingOutside) {
  LoadedView v("abc\ndef", 10, 2);
  v.view.markLine = 1;
  // The block runs from the cursor at column 0 to a mark far past the three letters, and is cut at
  // the line's end.
  v.view.markColumn = 500;
  redraw(&v.view, RedrawCursor);
  EXPECT_EQ(attributeRows(kLegend, 0, 1, 0, 10)[0], "III.......");
}

TEST(TextDisplay, ShorteningAFullLineBlanksTheLastCell) {
  LoadedView v("0123456789");
  v.view.insertMode = 1;
  // Nine characters move left, and the tenth cell must not keep its old '9'.
  runScript(&v.view, "X");
  EXPECT_EQ(v.rows()[0], "123456789 ");
}

TEST(TextDisplay, SuspendedDrawingWritesNothingButKeepsTheScrollState) {
  LoadedView v("l1\nl2\nl3\nl4\nl5\nl6");
  // With a mark set, a redraw that did write would also have a block to paint.
  v.view.markLine = 1;
  fillScreen('#', 0x07);
  std::vector<uint8_t> before = gridSnapshot();
  setRedraw(&v.view, 0);
  runScript(&v.view, "ddddE");
  redraw(&v.view, RedrawCursor);
  EXPECT_EQ(v.view.row, 3);
  runScript(&v.view, "uuu");
  v.view.row = 3;  // more rows than lines above: the walk up still lowers it
  redraw(&v.view, RedrawAll);
  EXPECT_EQ(v.view.row, 1);
  EXPECT_EQ(gridSnapshot(), before);
  setRedraw(&v.view, 1);
  redraw(&v.view, RedrawAll);
  EXPECT_EQ(v.rows()[0], "l1        ");
}

TEST(TextDisplay, DrawsInsideTheCurrentWindowWithItsFill) {
  Headless h;
  startHeadlessScreen(h);
  ASSERT_NE(openWindowAt(1, 2, 20, 6, WinNoAnimation | 0x07, 0x17, '.'), nullptr);
  TextView view = textViewTemplate;
  view.text =
      "one\n"
      "0123456789ABCDEFGHIJ";
  view.lastColumn = 15;
  view.height = 4;
  view.drawing = 0xFF;
  loadText(&view);
  redraw(&view, RedrawAll);
  // The view is 16 wide inside 18 window columns, which leaves one fill cell on each side. Cells
  // without text show the window's fill character, not a space.
  EXPECT_EQ(screenLines(2, 4, 1, 18), (Rows{".one..............", ".0123456789ABCDEF.",
                                            "..................", ".................."}));
  EXPECT_EQ(attributeRows({{'b', 0x17}}, 2, 1, 1, 18)[0], "bbbbbbbbbbbbbbbbbb");
  runScript(&view, "dE");  // column 20 in a view 16 wide: scrolled by 4
  EXPECT_EQ(view.hScroll, 4);
  EXPECT_EQ(screenLines(2, 2, 1, 18), (Rows{"..................", ".456789ABCDEFGHIJ."}));
  EXPECT_EQ(cursorColumn(), 2 + 1 + 16);  // the window's column 1 is screen column 2
  // The cursor is on the view's second row, which is screen row 3 counted from 0.
  EXPECT_EQ(cursorRow(), 4);
  releaseText(&view);
  closeWindow();
}

}  // namespace
