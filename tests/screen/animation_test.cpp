#include "screen/animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/windows.h"
#include "screen/writing.h"
#include "support/screen_text.h"

namespace {

constexpr uint8_t kFrameAttr = 0x1E;

class Animation : public testing::Test {
 protected:
  void SetUp() override {
    startHeadlessScreen(h);
    setFrameStyle(3);
    h.recordFrames = true;
  }
  void TearDown() override {
    closeAllWindows();
    setFrameStyle(0);
  }
  Headless h;
};

// The cells of a recorded frame drawn in one attribute, and their bounding box.
struct Painted {
  int count = 0;
  int left = 999, top = 999, right = -1, bottom = -1;
};

Painted paintedIn(const HeadlessFrame& f, uint8_t attr) {
  Painted p;
  for (int r = 0; r < kGridRows; ++r) {
    for (int c = 0; c < kGridColumns; ++c) {
      if (f.cells[2 * (r * kGridColumns + c) + 1] != attr) continue;
      ++p.count;
      p.left = std::min(p.left, c);
      p.top = std::min(p.top, r);
      p.right = std::max(p.right, c);
      p.bottom = std::max(p.bottom, r);
    }
  }
  return p;
}

uint8_t charAt(const HeadlessFrame& f, int c, int r) {
  return f.cells[2 * (r * kGridColumns + c)];
}
uint8_t attrAt(const HeadlessFrame& f, int c, int r) {
  return f.cells[2 * (r * kGridColumns + c) + 1];
}

Window frameAt(int left, int top, int width, int height) {
  Window w;
  w.left = static_cast<int16_t>(left);
  w.top = static_cast<int16_t>(top);
  w.width = static_cast<int16_t>(width);
  w.height = static_cast<int16_t>(height);
  w.flags = kFrameAttr;
  return w;
}

// The time one pause takes on the fake clock: counting `count` in steps of delayCount a unit.
uint64_t pauseMicros(uint32_t count) {
  return count * kDelayUnitMicroseconds / delayCount;
}

}  // namespace

TEST_F(Animation, ExplodeGrowsAcrossThenDown) {
  Window w = frameAt(10, 5, 20, 10);
  explodeWindow(&w);
  ASSERT_EQ(h.frames.size(), 8u);
  EXPECT_EQ(h.presents, 8);
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(testing::Message() << "across " << i);
    Painted p = paintedIn(h.frames[i - 1], kFrameAttr);
    EXPECT_EQ(p.left, 20 - 2 * i);
    EXPECT_EQ(p.right, 20 + 2 * i);
    EXPECT_EQ(p.top, 9);
    EXPECT_EQ(p.bottom, 11);
    EXPECT_EQ(p.count, 8 * i + 4);  // only this frame: the one before is in attribute 0 now
    EXPECT_EQ(charAt(h.frames[i - 1], 20 - 2 * i, 9), 0xDA);
  }
  for (int j = 1; j <= 4; ++j) {
    SCOPED_TRACE(testing::Message() << "down " << j);
    const HeadlessFrame& f = h.frames[3 + j];
    Painted p = paintedIn(f, kFrameAttr);
    EXPECT_EQ(p.left, 10);
    EXPECT_EQ(p.right, 29);
    EXPECT_EQ(p.top, 10 - j);
    EXPECT_EQ(p.bottom, 10 + j);
    EXPECT_EQ(p.count, 38 + 4 * j);
    // The middle row was wiped in black from column 11, 17 cells.
    for (int c = 11; c <= 27; ++c) EXPECT_EQ(attrAt(f, c, 10), 0x00) << c;
    EXPECT_EQ(charAt(f, 11, 10), ' ');
  }
  for (size_t k = 0; k < h.frames.size(); ++k)
    EXPECT_EQ(h.frames[k].time, k * pauseMicros(delayCount - 1)) << k;
  EXPECT_EQ(h.now, 8 * pauseMicros(delayCount - 1));
  EXPECT_EQ(cellCharacter(10, 5), 0xDA);  // the full frame at the end
  EXPECT_EQ(cellCharacter(29, 14), 0xD9);
  EXPECT_EQ(cellAttribute(29, 14), kFrameAttr);
}

TEST_F(Animation, SmallWindowsGrowLess) {
  struct Case {
    int width, height, frames;
  } cases[] = {{7, 3, 0}, {7, 10, 4}, {20, 3, 4}, {8, 4, 2}, {2, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    fillScreen(' ', 0x07);
    h.frames.clear();
    Window w = frameAt(30, 5, c.width, c.height);
    explodeWindow(&w);
    EXPECT_EQ(static_cast<int>(h.frames.size()), c.frames);
    if (c.width < 8) {  // no horizontal growth, so no wipe of the middle row either
      for (int col = 0; col < kGridColumns; ++col)
        EXPECT_NE(cellAttribute(col, 5 + c.height / 2), 0x00);
    }
  }
}

TEST_F(Animation, TwoRowWindowsDrawNothingOutsideThemselves) {
  const int widths[] = {20, 80};
  for (int width : widths) {
    SCOPED_TRACE(testing::Message() << width << "x2");
    for (int r = 0; r < kGridRows; ++r)
      for (int c = 0; c < kGridColumns; ++c)
        putCell(c, r, 0x07, static_cast<uint8_t>('a' + c % 26));
    std::vector<uint8_t> before = gridSnapshot();
    openWindowAt(1, 11, width, 2, kFrameAttr, 0x17, ' ');  // frame rows 10 and 11 (0-based)
    std::vector<uint8_t> open = gridSnapshot();
    for (int r = 0; r < kGridRows; ++r) {
      if (r == 10 || r == 11) continue;
      for (int c = 0; c < kGridColumns; ++c)
        EXPECT_EQ(open[2 * (r * 80 + c)], before[2 * (r * 80 + c)]) << c << "," << r;
    }
    closeWindow();
    EXPECT_EQ(gridSnapshot(), before);
  }
}

TEST_F(Animation, ImplodeShrinksDownThenAcrossOverTheSavedBackground) {
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 0; c < kGridColumns; ++c)
      putCell(c, r, 0x20 + r, static_cast<uint8_t>('a' + c % 26));
  std::vector<uint8_t> before = gridSnapshot();
  openWindowAt(11, 6, 20, 10, WinShadow | kFrameAttr, 0x17, ' ');  // frame corner (10, 5)
  ASSERT_EQ(currentWindow->hasShadow, 1);
  h.frames.clear();
  uint64_t start = h.now;
  closeWindow();
  ASSERT_EQ(h.frames.size(), 7u);
  for (int n = 4; n >= 1; --n) {
    SCOPED_TRACE(testing::Message() << "rows " << n);
    const HeadlessFrame& f = h.frames[4 - n];
    Painted p = paintedIn(f, kFrameAttr);
    EXPECT_EQ(p.left, 10);
    EXPECT_EQ(p.top, 10 - n);
    EXPECT_EQ(p.bottom, 10 + n);
    // Above and below the frame the background is back, unshifted, while the shadow stays.
    for (int r = 5; r < 10 - n; ++r) {
      for (int c = 10; c < 30; ++c) {
        EXPECT_EQ(charAt(f, c, r), before[2 * (r * 80 + c)]) << c << "," << r;
        EXPECT_EQ(attrAt(f, c, r), before[2 * (r * 80 + c) + 1]) << c << "," << r;
      }
    }
    for (int r = 6; r <= 15; ++r) EXPECT_EQ(attrAt(f, 9, r), 0x07) << r;
    EXPECT_EQ(charAt(f, 9, 15), ' ');
  }
  for (int m = 4; m >= 2; --m) {
    SCOPED_TRACE(testing::Message() << "across " << m);
    Painted p = paintedIn(h.frames[3 + (5 - m)], kFrameAttr);
    EXPECT_EQ(p.left, 20 - 2 * m);
    EXPECT_EQ(p.right, 20 + 2 * m);
    EXPECT_EQ(p.top, 9);
    EXPECT_EQ(p.bottom, 11);
  }
  EXPECT_EQ(h.now - start, 7 * pauseMicros(delayCount + 1));
  EXPECT_EQ(gridSnapshot(), before);
}

TEST_F(Animation, ZoomBetweenIdenticalRectanglesDrawsNothing) {
  std::vector<uint8_t> before = gridSnapshot();
  zoomBox(5, 5, 10, 10, 5, 5, 10, 10, kFrameAttr);
  zoomBox(5, 5, 10, 10, 6, 5, 10, 10, kFrameAttr);  // one step: never shown
  EXPECT_EQ(h.presents, 0);
  EXPECT_EQ(gridSnapshot(), before);
}

TEST_F(Animation, ZoomShowsTenPositionsAndLeavesTheScreen) {
  fillScreen(0xB0, 0x07);
  std::vector<uint8_t> before = gridSnapshot();
  zoomBox(40, 12, 2, 2, 9, 4, 60, 14, kFrameAttr);
  ASSERT_EQ(h.frames.size(), 10u);  // positions 1, 7, 13, ..., 55 of 57
  Painted first = paintedIn(h.frames[0], kFrameAttr);
  EXPECT_EQ(first.left, 40);
  EXPECT_EQ(first.top, 12);
  EXPECT_EQ(first.count, 4);  // the 2 x 2 box is its four corners
  Painted previous = first;
  for (size_t k = 0; k < h.frames.size(); ++k) {
    SCOPED_TRACE(k);
    Painted p = paintedIn(h.frames[k], kFrameAttr);
    // The width grows by one on every position (its difference is the longest), so the box seen
    // after 6k steps is 2 + 6k columns wide.
    EXPECT_EQ(p.right - p.left + 1, 2 + 6 * static_cast<int>(k));
    EXPECT_LE(p.left, previous.left);
    EXPECT_LE(p.top, previous.top);
    EXPECT_GE(p.bottom - p.top, previous.bottom - previous.top);
    EXPECT_EQ(h.frames[k].time, k * pauseMicros(4 * delayCount - 1));
    previous = p;
  }
  EXPECT_GT(previous.left, 9);  // never at the final position
  EXPECT_EQ(gridSnapshot(), before);
}

TEST_F(Animation, ZoomedWindowsOpenFromAndCloseToTheCursor) {
  fillScreen(0xB1, 0x17);
  setCursorAt(60, 20);
  std::vector<uint8_t> before = gridSnapshot();
  openWindowAt(5, 3, 30, 10, WinZoom | kFrameAttr, 0x17, ' ');
  ASSERT_FALSE(h.frames.empty());
  Painted first = paintedIn(h.frames[0], kFrameAttr);
  EXPECT_EQ(first.left, 60);  // the 1-based cursor used as a 0-based corner
  EXPECT_EQ(first.top, 20);
  size_t opening = h.frames.size();
  closeWindow();
  EXPECT_EQ(h.frames.size(), 2 * opening);  // the same path backwards
  Painted last = paintedIn(h.frames.back(), kFrameAttr);
  EXPECT_LT(last.left, 60);
  EXPECT_EQ(gridSnapshot(), before);
  EXPECT_EQ(cursorColumn(), 60);
  EXPECT_EQ(cursorRow(), 20);
}

TEST_F(Animation, NoAnimationShowsNoSteps) {
  openWindowAt(5, 3, 30, 10, WinNoAnimation | kFrameAttr, 0x17, ' ');
  closeWindow();
  EXPECT_EQ(h.presents, 0);
  EXPECT_EQ(h.now, 0u);
}

TEST_F(Animation, ZoomsFromTheScreenEdgeStayOnTheGrid) {
  fillScreen(0xB0, 0x07);
  std::vector<uint8_t> before = gridSnapshot();
  struct Case {
    int c1, r1, w1, h1, c2, r2, w2, h2;
  } cases[] = {
      {80, 25, 2, 2, 10, 5, 30, 10},   // the cursor after the last cell
      {79, 24, 2, 2, 60, 20, 30, 10},  // a box running off the right and bottom edges
      {200, -50, 2, 2, 0, 0, 79, 24},  // far outside
      {10, 10, 0, -4, 20, 12, 30, 8},  // no size to start from
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.c1 << "," << c.r1);
    h.frames.clear();
    zoomBox(c.c1, c.r1, c.w1, c.h1, c.c2, c.r2, c.w2, c.h2, kFrameAttr);
    EXPECT_FALSE(h.frames.empty());
    EXPECT_EQ(gridSnapshot(), before);
  }
}
