// The window stack: framed, optionally shadowed windows drawn over saved backgrounds, opened from
// templates or explicit values and closed in reverse order, each putting back what it covered.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/video.h"

// The eight characters of a frame, in this order.
struct FrameStyle {
  uint8_t topLeft;
  uint8_t top;
  uint8_t topRight;
  uint8_t right;
  uint8_t bottomRight;
  uint8_t bottom;
  uint8_t bottomLeft;
  uint8_t left;
};

// The frame styles by number, their index into frameStyles.
inline constexpr uint8_t FrameStyleDoubleTop = 0;  // double horizontal, single vertical lines
inline constexpr uint8_t FrameStyleDouble = 1;
inline constexpr uint8_t FrameStyleBlock = 2;  // half blocks
inline constexpr uint8_t FrameStyleSingle = 3;
inline constexpr uint8_t FrameStyleDots = 4;
inline constexpr uint8_t FrameStyleBlank = 5;  // spaces
inline constexpr int kFrameStyleCount = 6;
extern const FrameStyle frameStyles[kFrameStyleCount];

// A constant window template; callers copy it and adjust fields before opening.
struct WindowSpec {
  uint8_t column;  // 1-based column of the frame's top-left corner
  uint8_t row;     // 1-based
  uint8_t width;   // frame included
  uint8_t height;
  uint16_t flags;  // low byte: frame attribute; high bits: Win* options
  uint8_t textAttr;
  uint8_t fillChar;
  uint8_t style;  // index into frameStyles
};

// Opens a window on top of the stack and makes it current; the cursor ends on its first interior
// cell. Column and row are 1-based and name the frame corner; a window that does not fit is moved
// onto the screen, and one larger than the screen is cut to the screen's size (2 x 2 at least).
// Returns the window, or null when no memory was left for it (then nothing was opened).
Window* openWindowAt(int column, int row, int width, int height, uint16_t flags, uint8_t textAttr,
                     uint8_t fillChar);
// openWindowAt from a template, in its frame style (the current style is selected again after).
Window* openWindow(const WindowSpec* layout);
// openWindowAt with defaultWindowAttr and defaultFillChar, in the current frame style.
Window* openWindowDefault(int column, int row, int width, int height, uint16_t flags);

// Closes the top window, restoring the cells under it and its shadow and the cursor; does
// nothing when only the root window is left.
void closeWindow();
void closeAllWindows();
// closeAllWindows, then a blank screen in 0x07 with the cursor at the top left.
void restoreScreen();
// Every screen cell a space in the current window's textAttr (0x07 if 0); cursor to 1, 1.
void clearScreen();
// The current window's interior in its fillChar and textAttr.
void clearWindow();
// A title centred on the current window's top border (cut to fit between the corners), or the
// screen's title bar on the first row when the current window is the root.
void drawTitle(std::string_view title);

// Window 1-based: count cells of the fill character, clipped to the interior.
void clearRun(int x, int y, int count);
// Absolute 0-based, not clipped to the window (only to the screen).
void clearRunAt(int column, int row, int count);

// Selects frame style 0 to 5 and returns the number of the one selected before; another number
// selects nothing.
int setFrameStyle(int number);
const FrameStyle* currentFrameStyle();
// Absolute 0-based: corners at column, column + width, row and row + height, in the current style
// and the mapped attribute.
void drawFrame(int column, int row, int width, int height, uint16_t attribute);
// Absolute 0-based: height rows of width cells, in the current window's textAttr (0x07 if 0).
void fillRect(int column, int row, int width, int height, uint8_t character);

// Copy the cells under a window (left and top naming its frame corner), and its shadow when it
// gets one, into savedCells and back. saveUnder decides hasShadow; with ownsSavedCells it
// allocates savedCells and restoreUnder frees it.
void saveUnder(Window* window);
void restoreUnder(Window* window);
// Puts back the saved cells of an absolute 0-based rectangle, as far as it lies in the saved area.
void restoreUnderRect(const Window* window, int column, int row, int width, int height);
