/*
 * Holds the display settings and colour globals, and the root window at the bottom of the window
 * stack. initScreen sizes that root from the grid, then takes the screen size, monochrome flag and
 * cursor shape from the BIOS values; MMMODE can turn the flag on. mapAttribute reads the flag,
 * currentAttr and currentWindow, so initScreen must run before it. delayLoop turns loop counts
 * into real time through delayCount.
 */
#include "screen/video.h"

#include "input/keyboard.h"
#include "platform/machine.h"

uint16_t screenColumns = 80;
uint16_t screenRows = 25;
uint16_t defaultFillChar = 0x20;
uint16_t defaultWindowAttr = kGreyOnBlack;
uint16_t normalAttr = kGreyOnBlack;
uint16_t brightAttr = kWhiteOnBlack;
uint16_t inverseAttr = kBlackOnGrey;
uint16_t currentAttr = kGreyOnBlack;
uint16_t delayCount = 1000;
uint16_t monoDisplay = 0;
uint16_t savedCursorShape = 0;
Window* currentWindow = nullptr;

namespace {

Window root;

}  // namespace

Window* rootWindow() {
  return &root;
}

void initScreen() {
  // The root window covers the text mode's grid, whatever the BIOS words say later.
  screenColumns = static_cast<uint16_t>(gridColumns());
  screenRows = static_cast<uint16_t>(gridRows());
  currentAttr = kGreyOnBlack;
  root = Window{};
  root.width = static_cast<int16_t>(screenColumns);
  root.height = static_cast<int16_t>(screenRows);
  root.textAttr = kGreyOnBlack;
  root.fillChar = ' ';
  root.rightLimit = screenColumns;
  currentWindow = &root;

  // A monochrome adapter, or a colour one in its black-and-white mode.
  bool monoAdapter = (biosEquipmentWord() & kEquipmentMonochrome) == kEquipmentMonochrome;
  monoDisplay = monoAdapter || biosVideoMode() == 2 ? 1 : 0;
  screenColumns = biosColumnsWord();
  screenRows = static_cast<uint16_t>(biosLastRowByte() + 1);

  if (const char* mode = environmentValue("MMMODE"); mode && *mode) {
    // M also chose the monochrome adapter's buffer; the grid is the same for both.
    uint16_t letter = upperChar(static_cast<uint8_t>(*mode));
    if (letter == 'B' || letter == 'M') monoDisplay = 1;
  }
  calibrateDelay();
  savedCursorShape = biosCursorShape();
}

uint16_t mapAttribute(uint16_t attr) {
  uint16_t a = attr & 0xFF;
  if (a == 0) return currentAttr;
  if (monoDisplay) {
    if (a & 0x07) a |= 0x07;
    if (a & 0x70) a |= 0x70;
    return a;
  }
  // On a colour display a black background stands for the window's own: 0x0F in a window of
  // textAttr 0x17 becomes 0x1F. KeepBackground keeps the black.
  if ((a & 0x70) == 0 && (attr & KeepBackground) == 0) a |= currentWindow->textAttr & 0x70;
  return a;
}

void showCursor(uint16_t show) {
  biosSetCursorShape(show ? savedCursorShape : 0x2000);
}

uint16_t cursorColumn() {
  return static_cast<uint16_t>(biosCursorColumn() + 1);
}
uint16_t cursorRow() {
  return static_cast<uint16_t>(biosCursorRow() + 1);
}

void calibrateDelay() {
  delayCount = 1000;
}

void delayLoop(uint32_t count) {
  if (delayCount == 0 || count == 0) {
    presentFrame();
    return;
  }
  // The product is taken in 64 bits because a large count would overflow 32. With delayCount 1000,
  // a count of 500 gives 500 * 5492 / 1000 = 2746 microseconds.
  uint64_t micros = static_cast<uint64_t>(count) * kDelayUnitMicroseconds / delayCount;
  sleepMicroseconds(static_cast<uint32_t>(micros));
}
