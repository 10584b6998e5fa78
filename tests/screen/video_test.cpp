/*
 * Each test builds its own Headless, installs it, sets fields of machine() and only then calls
 * initScreen, because the expectations depend on setup seeing those values. Display detection,
 * attribute mapping, the cursor and the delay loop are then read back through globals such as
 * monoDisplay and currentWindow.
 */
#include "screen/video.h"

#include <gtest/gtest.h>

#include "platform/headless.h"
#include "screen/writing.h"

namespace {

struct Display {
  uint16_t equipment;
  uint8_t mode;
  const char* mmmode;  // null: unset
  uint16_t mono;
};

void start(Headless& h, const Display& d) {
  installHeadless(h);
  machine().equipmentWord = d.equipment;
  machine().videoMode = d.mode;
  if (d.mmmode) h.env["MMMODE"] = d.mmmode;
  initScreen();
}

}  // namespace

TEST(InitScreen, FindsTheDisplay) {
  const Display cases[] = {
      {kEquipmentColour80, 3, nullptr, 0},
      {kEquipmentColour80, 2, nullptr, 1},  // colour adapter in mode 2
      {kEquipmentMonochrome, 7, nullptr, 1},
      {kEquipmentColour80, 3, "m", 1},
      {kEquipmentColour80, 3, "Mono", 1},
      {kEquipmentColour80, 3, "b", 1},
      {kEquipmentColour80, 3, "C", 0},
      {kEquipmentColour80, 3, "", 0},
      {kEquipmentMonochrome, 7, "C", 1},  // MMMODE never turns monochrome off
  };
  for (const Display& d : cases) {
    SCOPED_TRACE(testing::Message() << "equipment " << d.equipment << " mode " << int(d.mode)
                                    << " MMMODE " << (d.mmmode ? d.mmmode : "(unset)"));
    // A new Headless for each row keeps an MMMODE entry from leaking into the next case.
    Headless h;
    start(h, d);
    EXPECT_EQ(monoDisplay, d.mono);
  }
}

TEST(InitScreen, RootWindowAndColumns) {
  Headless h;
  installHeadless(h);
  machine().columnsWord = 40;
  machine().cursorShape = 0x0D0E;
  initScreen();
  EXPECT_EQ(screenColumns, 40);
  ASSERT_EQ(currentWindow, rootWindow());
  EXPECT_EQ(currentWindow->width, 80);  // made before the columns word is read
  EXPECT_EQ(currentWindow->height, 25);
  EXPECT_EQ(currentWindow->rightLimit, 80);
  EXPECT_EQ(currentWindow->below, nullptr);
  EXPECT_EQ(savedCursorShape, 0x0D0E);
}

// A zero background nibble takes the window's, so 0x0F over 0x17 gives 0x1F, while bit 0x1000
// keeps it black. 0x70 brings its own background, and 0 stands for currentAttr.
TEST(MapAttribute, ColourMergesTheWindowBackground) {
  Headless h;
  start(h, {kEquipmentColour80, 3, nullptr, 0});
  Window blue = *rootWindow();
  blue.textAttr = 0x17;
  currentWindow = &blue;
  EXPECT_EQ(mapAttribute(0x0F), 0x1F);
  EXPECT_EQ(mapAttribute(0x100F), 0x0F);
  EXPECT_EQ(mapAttribute(0x70), 0x70);
  EXPECT_EQ(mapAttribute(0x0270), 0x70);
  EXPECT_EQ(mapAttribute(0), 0x07);  // currentAttr before any write
  // The pointer must leave the local window before that window is destroyed.
  currentWindow = rootWindow();
}

// Any nonzero three-bit colour becomes 7, while bits 0x08 and 0x80 survive: in 0x9E, background 1
// and foreground 6 both turn into 7, giving 0xFF.
TEST(MapAttribute, MonochromeFoldsColours) {
  Headless h;
  start(h, {kEquipmentColour80, 2, nullptr, 0});
  const uint16_t cases[][2] = {{0x1E, 0x7F}, {0x71, 0x77}, {0x70, 0x70},
                               {0x0F, 0x0F}, {0x08, 0x08}, {0x9E, 0xFF}};
  for (auto [in, out] : cases) EXPECT_EQ(mapAttribute(in), out) << std::hex << in;
  writeText(1, 1, 0x1E, "x");
  EXPECT_EQ(mapAttribute(0), 0x7F);  // what the last string write left
}

TEST(Cursor, ShowHideAndPosition) {
  Headless h;
  installHeadless(h);
  machine().cursorShape = 0x0607;
  initScreen();
  // Hiding must not lose the shape set before initScreen, since showing the cursor again brings
  // 0x0607 back.
  showCursor(0);
  EXPECT_EQ(biosCursorShape(), 0x2000);
  showCursor(1);
  EXPECT_EQ(biosCursorShape(), 0x0607);
  setCursorAt(10, 5);
  EXPECT_EQ(cursorColumn(), 10);
  EXPECT_EQ(cursorRow(), 5);
}

TEST(DelayLoop, WaitsByTheFakeClockAndShowsTheFrame) {
  Headless h;
  installHeadless(h);
  initScreen();
  delayLoop(delayCount);
  EXPECT_EQ(h.now, kDelayUnitMicroseconds);
  // The clock accumulates, so one unit plus four makes five, with one present per call whatever
  // its length.
  delayLoop(4u * delayCount);
  EXPECT_EQ(h.now, 5 * kDelayUnitMicroseconds);
  EXPECT_EQ(h.presents, 2);
}
