#include "screen/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/writing.h"
#include "support/screen_text.h"

namespace {

constexpr uint16_t kPlain = WinNoAnimation | 0x07;

class Windows : public testing::Test {
 protected:
  void SetUp() override {
    startHeadlessScreen(h);
    setFrameStyle(0);
  }
  void TearDown() override {
    closeAllWindows();
    setFrameStyle(0);
  }
  Headless h;
};

// A background that shows every cell a window or shadow covers and forgets.
void patternScreen() {
  for (int r = 0; r < kGridRows; ++r) {
    for (int c = 0; c < kGridColumns; ++c) {
      putCell(c, r, static_cast<uint8_t>(0x10 + (r + c) % 0x60),
              static_cast<uint8_t>('a' + (r * 7 + c) % 26));
    }
  }
}

}  // namespace

TEST_F(Windows, FrameGlyphsOfAllSixStyles) {
  const char* expected[kFrameStyleCount][4] = {
      {"╒════╕", "│....│", "│....│", "╘════╛"}, {"╔════╗", "║....║", "║....║", "╚════╝"},
      {"▄▄▄▄▄▄", "▌....▐", "▌....▐", "▀▀▀▀▀▀"}, {"┌────┐", "│....│", "│....│", "└────┘"},
      {"······", "·....·", "·....·", "······"}, {"      ", " .... ", " .... ", "      "},
  };
  for (int style = 0; style < kFrameStyleCount; ++style) {
    SCOPED_TRACE(style);
    fillScreen(' ', 0x07);
    WindowSpec layout{5, 3, 6, 4, WinNoAnimation | 0x1E, 0x17, '.', static_cast<uint8_t>(style)};
    ASSERT_NE(openWindow(&layout), nullptr);
    std::vector<std::string> rows = screenLines(2, 4, 4, 6);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(rows[r], expected[style][r]) << r;
    EXPECT_EQ(attributeRows({{'F', 0x1E}, {'t', 0x17}}, 2, 4, 4, 6),
              (std::vector<std::string>{"FFFFFF", "FttttF", "FttttF", "FFFFFF"}));
    EXPECT_EQ(currentFrameStyle(), &frameStyles[0]);  // the template's style was for the opening
    EXPECT_EQ(currentWindow->frameStyle, &frameStyles[style]);
    closeWindow();
  }
}

TEST_F(Windows, PlacementTable) {
  struct Case {
    int column, row, width, height;
    uint16_t options;
    int left, top, width2, height2;  // interior corner (0-based) and size after opening
  } cases[] = {
      {1, 1, 40, 8, WinCentred, 20, 8, 40, 8},  // frame corner at column 20, row 8 (1-based)
      {50, 3, 40, 8, 0, 40, 3, 40, 8},          // right border in column 79
      {3, 20, 10, 8, 0, 3, 17, 10, 8},          // bottom border in row 24
      {0, -5, 10, 5, 0, 1, 1, 10, 5},           // corners left of and above the screen
      {200, 200, 10, 5, 0, 70, 20, 10, 5},      // far off the screen
      {1, 1, 100, 30, 0, 1, 1, 80, 25},         // larger than the screen: cut to it
      {10, 10, 0, -3, 0, 10, 10, 2, 2},         // no size at all: a bare frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.column << "," << c.row << " " << c.width << "x" << c.height);
    Window* w = openWindowAt(c.column, c.row, c.width, c.height, kPlain | c.options, 0x07, ' ');
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->left, c.left);
    EXPECT_EQ(w->top, c.top);
    EXPECT_EQ(w->width, c.width2);
    EXPECT_EQ(w->height, c.height2);
    EXPECT_LE(w->left - 1 + w->width, screenColumns);
    EXPECT_LE(w->top - 1 + w->height, screenRows);
    EXPECT_EQ(cursorColumn(), w->left + 1);  // on the first interior cell
    EXPECT_EQ(cursorRow(), w->top + 1);
    closeWindow();
  }
}

TEST_F(Windows, WriteTextStartsOnTheFirstInteriorCell) {
  openWindowAt(10, 5, 20, 6, kPlain, 0x07, ' ');
  writeText(1, 1, 0x07, "hi");
  EXPECT_EQ(screenLine(5, 9, 4), "│hi ");
  EXPECT_EQ(currentWindow->rightLimit, 29);
}

TEST_F(Windows, ShadowOnlyWhereThereIsRoom) {
  struct Case {
    int column, row;
    bool shadow;
  } cases[] = {
      {1, 5, false},    // no free column on the left
      {10, 17, false},  // bottom border in row 24: the shadow row would be the last row
      {2, 16, true},    // bottom border in row 23: shadow in column 1 and row 24
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
    fillScreen('x', 0x1F);
    openWindowAt(c.column, c.row, 6, 8, kPlain | WinShadow, 0x07, ' ');
    EXPECT_EQ(currentWindow->hasShadow, c.shadow ? 1 : 0);
    int frameLeft = c.column - 1, frameTop = c.row - 1;
    // The column left of the window from one row below its top, and the row under it from one
    // column left of it to one short of its right edge.
    std::string column, row;
    for (int r = frameTop; r <= frameTop + 8; ++r)
      column += static_cast<char>(cellCharacter(frameLeft - 1, r));
    for (int x = frameLeft - 1; x <= frameLeft + 6; ++x)
      row += static_cast<char>(cellCharacter(x, frameTop + 8));
    if (c.shadow) {
      EXPECT_EQ(column, "x        ");
      EXPECT_EQ(row, "      xx");
      EXPECT_EQ(cellAttribute(frameLeft - 1, frameTop + 8), 0x07);
    } else if (frameLeft > 0) {
      EXPECT_EQ(column, std::string(9, 'x'));
    }
    closeWindow();
    EXPECT_EQ(screenLine(frameTop + 1, 0, 8), "xxxxxxxx");
  }
}

TEST_F(Windows, ThreeNestedWindowsRestoreTheScreenByteForByte) {
  patternScreen();
  setCursorAt(7, 9);
  std::vector<uint8_t> before0 = gridSnapshot();
  openWindowAt(5, 3, 40, 15, WinShadow | 0x1E, 0x17, ' ');  // explodes
  writeText(2, 2, 0x0F, "first window");
  std::vector<uint8_t> before1 = gridSnapshot();
  openWindowAt(30, 10, 30, 10, WinShadow | WinZoom | 0x70, 0x70, 0xB0);
  std::vector<uint8_t> before2 = gridSnapshot();
  uint16_t column2 = cursorColumn(), row2 = cursorRow();
  WindowSpec layout{1, 1, 20, 6, WinCentred | WinShadow | 0x4E, 0x47, ' ', 1};
  openWindow(&layout);  // centred over the second window, animated
  drawTitle(" Three ");
  writeText(1, 1, 0x07, "deepest");
  closeWindow();
  EXPECT_EQ(gridSnapshot(), before2);
  EXPECT_EQ(cursorColumn(), column2);
  EXPECT_EQ(cursorRow(), row2);
  closeWindow();
  EXPECT_EQ(gridSnapshot(), before1);
  closeWindow();
  EXPECT_EQ(gridSnapshot(), before0);
  EXPECT_EQ(cursorColumn(), 7);
  EXPECT_EQ(cursorRow(), 9);
  EXPECT_EQ(currentWindow, rootWindow());
  EXPECT_EQ(rootWindow()->above, nullptr);
}

TEST_F(Windows, ClosingTheRootChangesNothing) {
  patternScreen();
  setCursorAt(3, 4);
  std::vector<uint8_t> before = gridSnapshot();
  closeWindow();
  EXPECT_EQ(gridSnapshot(), before);
  EXPECT_EQ(currentWindow, rootWindow());
  EXPECT_EQ(cursorColumn(), 3);
}

TEST_F(Windows, ClearRunStaysInTheInterior) {
  openWindowAt(5, 5, 20, 6, kPlain, 0x07, ' ');
  fillRect(0, 0, 80, 25, '#');  // paint over everything, frame included
  struct Case {
    int x, y, count;
    int firstColumn, cells;  // 0-based
  } cases[] = {
      {15, 1, 10, 19, 4},  // x 15 to 18, the last interior column
      {1, 2, 18, 5, 18},   // exactly the interior
      {-3, 3, 6, 5, 2},    // starts left of the interior
      {5, 0, 5, 0, 0},     // the border row
      {5, 5, 5, 0, 0},     // below the interior
      {19, 1, 3, 0, 0},    // on the right border
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.count);
    fillRect(0, 0, 80, 25, '#');
    clearRun(c.x, c.y, c.count);
    int spaces = 0, first = -1;
    for (int r = 0; r < 25; ++r) {
      for (int col = 0; col < 80; ++col) {
        if (cellCharacter(col, r) != ' ') continue;
        ++spaces;
        if (first < 0) first = col;
        EXPECT_EQ(r, currentWindow->top + c.y - 1);
      }
    }
    EXPECT_EQ(spaces, c.cells);
    if (c.cells) {
      EXPECT_EQ(first, c.firstColumn);
    }
  }
}

TEST_F(Windows, ClearRunOnTheRoot) {
  fillScreen('#', 0x07);
  clearRun(75, 1, 6);  // ends exactly in the last column: drawn whole
  EXPECT_EQ(screenLine(0, 72, 8), "##      ");
  clearRun(75, 2, 7);  // would pass it: cut to end one column earlier
  EXPECT_EQ(screenLine(1, 72, 8), "##     #");
}

TEST_F(Windows, TitlesCentredAndCut) {
  openWindowAt(10, 5, 20, 6, WinNoAnimation | 0x1E, 0x17, ' ');
  drawTitle(" Temas ");
  EXPECT_EQ(screenLine(4, 9, 20), "╒═════ Temas ══════╕");
  EXPECT_EQ(cellAttribute(16, 4), 0x1F);  // brightAttr on the window's background
  EXPECT_EQ(cellAttribute(11, 4), 0x1E);
  drawTitle(" A title far too long for its window ");
  EXPECT_EQ(screenLine(4, 9, 20), "╒ A title far too l╕");
  EXPECT_EQ(screenLine(4, 0, 9), std::string(9, ' '));
  closeWindow();
  drawTitle(" Root ");
  EXPECT_EQ(screenLine(0, 35, 8), "  Root  ");
  EXPECT_EQ(cellAttribute(0, 0), 0x70);
  EXPECT_EQ(cellAttribute(79, 0), 0x70);
}

TEST_F(Windows, FrameStyleFiveIsSpacesInTheFrameAttribute) {
  fillScreen('x', 0x07);
  WindowSpec layout{2, 2, 4, 3, WinNoAnimation | 0x4E, 0x07, '.', 5};
  openWindow(&layout);
  EXPECT_EQ(screenLines(1, 3, 1, 4), (std::vector<std::string>{"    ", " .. ", "    "}));
  EXPECT_EQ(cellAttribute(1, 1), 0x4E);
}

TEST_F(Windows, StyleNumbersOutsideTheTableSelectNothing) {
  EXPECT_EQ(setFrameStyle(3), 0);
  EXPECT_EQ(setFrameStyle(6), 3);
  EXPECT_EQ(setFrameStyle(-1), 3);
  EXPECT_EQ(currentFrameStyle(), &frameStyles[3]);
  WindowSpec layout{2, 2, 4, 3, kPlain, 0x07, ' ', 200};
  openWindow(&layout);
  EXPECT_EQ(currentWindow->frameStyle, &frameStyles[3]);
  EXPECT_EQ(currentFrameStyle(), &frameStyles[3]);
}

TEST_F(Windows, RestoreScreenClosesEverythingAndClears) {
  patternScreen();
  openWindowAt(3, 3, 10, 5, kPlain, 0x17, ' ');
  openWindowAt(5, 5, 10, 5, kPlain, 0x17, ' ');
  restoreScreen();
  EXPECT_EQ(currentWindow, rootWindow());
  EXPECT_EQ(screenLine(12), std::string(80, ' '));
  EXPECT_EQ(cellAttribute(40, 12), 0x07);
  EXPECT_EQ(cursorColumn(), 1);
  EXPECT_EQ(cursorRow(), 1);
}

TEST_F(Windows, DefaultWindowsUseTheDefaultColours) {
  defaultWindowAttr = 0x1F;
  openWindowDefault(4, 4, 8, 4, kPlain);
  EXPECT_EQ(currentWindow->textAttr, 0x1F);
  EXPECT_EQ(currentWindow->fillChar, ' ');
  EXPECT_EQ(cellAttribute(5, 5), 0x1F);
  defaultWindowAttr = 0x07;
}

TEST_F(Windows, FullRightLimitAndUnmergedFrame) {
  openWindowAt(10, 5, 20, 6, WinNoAnimation | WinFullRight | 0x0E, 0x17, ' ');
  EXPECT_EQ(currentWindow->rightLimit, 80);
  EXPECT_EQ(cellAttribute(9, 4), 0x0E);  // frame kept on black
}

TEST_F(Windows, AtTheCursorAndCentredOverTheWindowBelow) {
  setCursorAt(30, 10);
  Window* atCursor = openWindowAt(1, 1, 10, 5, kPlain | WinAtCursor, 0x07, ' ');
  EXPECT_EQ(atCursor->left, 30);  // frame corner in column 30, row 10 (1-based)
  EXPECT_EQ(atCursor->top, 10);
  EXPECT_EQ(atCursor->savedColumn, 30);
  closeWindow();
  openWindowAt(11, 5, 40, 12, kPlain, 0x07, ' ');  // frame from column 10, row 4 (0-based)
  Window* inner = openWindowAt(1, 1, 20, 6, kPlain | WinCentred, 0x07, ' ');
  // (40 - 20) / 2 + 11 = 21 and (12 - 6) / 2 + 5 = 8, 1-based: centred on the frame below.
  EXPECT_EQ(inner->left - 1, 20);
  EXPECT_EQ(inner->top - 1, 7);
}

TEST_F(Windows, TextRunningPastAFullRightBorderIsRestoredToo) {
  patternScreen();
  std::vector<uint8_t> before = gridSnapshot();
  openWindowAt(10, 5, 20, 6, WinFullRight | WinShadow | 0x07, 0x17, ' ');  // animated
  writeText(1, 1, 0x1F, std::string(80, 'x'));
  EXPECT_EQ(cellCharacter(78, 5), 'x');  // up to column 79 (1-based)
  closeWindow();
  EXPECT_EQ(gridSnapshot(), before);
}
