// The display: where the cells live, monochrome or colour, the window record and the colour model.
#pragma once

#include <cstdint>

struct FrameStyle;

// The text attributes (background << 4 | foreground; grey is light grey) that recur in the
// templates, the colour roles and the colour set-up.
inline constexpr uint8_t kGreyOnBlack = 0x07;
inline constexpr uint8_t kWhiteOnBlack = 0x0F;
inline constexpr uint8_t kBlackOnGrey = 0x70;
inline constexpr uint8_t kGreyOnBlue = 0x17;
inline constexpr uint8_t kYellowOnBlue = 0x1E;
inline constexpr uint8_t kGreyOnRed = 0x47;
inline constexpr uint8_t kYellowOnRed = 0x4E;
inline constexpr uint8_t kBlueOnGrey = 0x71;
inline constexpr uint8_t kYellowOnGrey = 0x7E;

// One window of the stack. left and top name the frame while the window opens and closes and the
// first interior cell while it is open; the root window covers the screen and is never closed.
struct Window {
  Window* below = nullptr;
  Window* above = nullptr;
  int16_t width = 0;              // columns, frame included
  int16_t height = 0;             // rows, frame included
  int16_t left = 0;               // 0-based
  int16_t top = 0;                // 0-based
  uint8_t* savedCells = nullptr;  // the cells under the window and its shadow, row by row
  uint16_t savedColumn = 0;       // cursor (1-based) when the window was opened
  uint16_t savedRow = 0;
  uint16_t flags = 0;  // low byte: frame attribute; high bits: Win* options
  uint8_t textAttr = kGreyOnBlack;
  uint8_t fillChar = ' ';
  const FrameStyle* frameStyle = nullptr;
  uint16_t rightLimit = 80;  // 1-based column where text writes stop: the border's or the screen's
  uint8_t hasShadow = 0;
  uint8_t ownsSavedCells = 0;
};

// Window options in the high byte of Window::flags.
inline constexpr uint16_t WinNoAnimation = 0x0100;
inline constexpr uint16_t WinAtCursor = 0x0200;
inline constexpr uint16_t WinCentred = 0x0400;
inline constexpr uint16_t WinZoom = 0x0800;
inline constexpr uint16_t WinFullRight = 0x1000;
inline constexpr uint16_t WinShadow = 0x2000;

// Option bits of attribute arguments.
inline constexpr uint16_t AlignRight = 0x0200;
inline constexpr uint16_t AlignCentre = 0x0400;
inline constexpr uint16_t KeepBackground = 0x1000;

// The screen's size, 80 x 25 or the larger text mode start-up set for the terminal.
extern uint16_t screenColumns;
extern uint16_t screenRows;
extern uint16_t defaultFillChar;
extern uint16_t defaultWindowAttr;
extern uint16_t normalAttr;
extern uint16_t brightAttr;
extern uint16_t inverseAttr;
extern uint16_t currentAttr;
extern uint16_t delayCount;
extern uint16_t monoDisplay;
extern uint16_t savedCursorShape;
extern Window* currentWindow;

// Finds the display and its size, makes the root window current and remembers the cursor shape.
// Runs once per program (the tests run it once per case, which also puts the settings back to their
// start).
void initScreen();

// The root window at the bottom of the stack.
Window* rootWindow();

// Fits an attribute argument to the display and to the current window's background.
uint16_t mapAttribute(uint16_t attr);

void showCursor(uint16_t show);
// The cursor on page 0, 1-based.
uint16_t cursorColumn();
uint16_t cursorRow();

// Sets delayCount. A delay unit is a fixed time, four clock ticks over 40 (about 5.5 ms), so the
// unit is not measured: the count only divides it.
void calibrateDelay();
inline constexpr uint32_t kDelayUnitMicroseconds = 5492;
// Waits as long as counting to `count` in a loop of delayCount steps a unit would take; the frame
// is shown first, so each animation step is seen.
void delayLoop(uint32_t count);
