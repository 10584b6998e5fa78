// The cursor and the marked block on lines holding markup bytes: columns count bytes, the
// screen shows cells, and neither may land on the neighbouring characters.
#include <map>
#include <string>
#include <vector>

#include "screen/video.h"
#include "text_test_util.h"

namespace {

using Rows = std::vector<std::string>;

const std::map<char, uint8_t> kLegend = {{'.', 0x07}, {'I', 0x70}, {'B', 0x0F}};

TEST(TextMarkupCells, FoundWordBlockAndCursorSitOnTheWordsCells) {
  struct Case {
    const char* name;
    const char* text;
    int width;
    int32_t hScroll;  // the sideways scroll before the search
    int32_t wantHScroll;
    std::string row, attributes;
    int cursorCell;  // 0-based cell in the view
  };
  const Case cases[] = {
      {"no markup", "xyz word end", 20, 0, 0, "xyz word end        ", "....IIII............", 8},
      {"highlight before the word", "x\x01y\x01z word end", 20, 0, 0, "xyz word end        ",
       ".B..IIII............", 8},
      {"marks right against the word", "ab\x01\x01word\x01\x01 cd", 20, 0, 0,
       "abword cd           ", "..IIII..............", 6},
      // Bytes 9 to 19 are shown: "9", a highlighted "ab", " word" and " t".
      {"scrolled sideways past the marks' start",
       "0123456789\x01"
       "ab\x01 word tail",
       10, 0, 9, "9ab word t", ".BB.IIII..", 8},
      {"scrolled before the search, marks after the scroll",
       "0123456789\x01"
       "ab\x01 word tail",
       10, 6, 9, "9ab word t", ".BB.IIII..", 8},
      // The scroll lands on the colour mark's argument 'D', which shows in no cell.
      {"scroll on a colour argument",
       "ab\x03"
       "Dcdefghij word",
       14, 0, 3, "cdefghij word ", ".........IIII.", 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedView v(c.text, c.width, 2);
    v.view.hScroll = c.hScroll;
    ASSERT_EQ(findText(&v.view, FindMark, "word"), 1);
    redraw(&v.view, RedrawAll);
    EXPECT_EQ(v.view.hScroll, c.wantHScroll);
    EXPECT_EQ(v.rows()[0], c.row);
    EXPECT_EQ(attributeRows(kLegend, 0, 1, 0, c.width)[0], c.attributes);
    EXPECT_EQ(cursorColumn(), 1 + c.cursorCell);
    EXPECT_EQ(cursorRow(), 1);
  }
}

TEST(TextMarkupCells, CursorStepsOverMarksCellByCell) {
  // Bytes: a 0x01 b 0x03 'E' c; the cells of the cursor before each byte and at the end.
  LoadedView v(
      "a\x01"
      "b\x03"
      "Ec",
      10, 1);
  const int cells[] = {0, 1, 1, 2, 2, 2, 3};
  for (int32_t column = 0; column <= 6; ++column) {
    SCOPED_TRACE(column);
    v.view.column = column;
    redraw(&v.view, RedrawCursor);
    EXPECT_EQ(cursorColumn(), 1 + cells[column]);
  }
  EXPECT_EQ(v.rows()[0], "abc       ");
}

}  // namespace
