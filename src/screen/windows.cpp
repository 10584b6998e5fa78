/*
 * Keeps a linked stack of windows and draws each over a copy of the cells it hides. Opening pushes
 * a record, fits it to the screen, saves the background, then animates, draws the frame and steps
 * left and top from the frame corner to the interior; closing undoes this from the top of the
 * stack down. Fills take their colour from currentWindow and drawFrame its characters from
 * selectedStyle, so both must be set before drawing. initScreen must have set currentWindow first.
 */
#include "screen/windows.h"

#include <algorithm>
#include <new>

#include "screen/animation.h"
#include "screen/writing.h"

const FrameStyle frameStyles[kFrameStyleCount] = {
    {0xD5, 0xCD, 0xB8, 0xB3, 0xBE, 0xCD, 0xD4, 0xB3},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xCD, 0xC8, 0xBA},
    {0xDC, 0xDC, 0xDC, 0xDE, 0xDF, 0xDF, 0xDF, 0xDD},
    {0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC4, 0xC0, 0xB3},
    {0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA, 0xFA},
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
};

namespace {

int selectedStyle = FrameStyleDoubleTop;

// The rectangle saveUnder copies: the window, plus one column on the left and one row at the
// bottom when it has a shadow. Text in a WinFullRight window may run on past the right border to
// the screen's edge, so those cells are saved too.
struct SavedArea {
  int column;
  int row;
  int width;
  int height;
};

// Saving and restoring must get the same rectangle, so left and top must name the frame corner and
// hasShadow must be settled. A window at left 10, top 5, sized 20 x 6 with a shadow gives column
// 9, row 5, 21 x 7.
SavedArea savedAreaOf(const Window& w) {
  int extra = w.hasShadow ? 1 : 0;
  int width = w.width;
  if ((w.flags & WinFullRight) && w.ownsSavedCells) width = std::max(width, screenColumns - w.left);
  return {w.left - extra, w.top, width + extra, w.height + extra};
}

uint8_t windowFillAttr(const Window& w) {
  return w.textAttr ? w.textAttr : kGreyOnBlack;
}

// Cuts a size to what the screen can show: at least a frame, at most the whole screen.
int fittedSize(int size, int screen) {
  return std::clamp(size, 2, std::max(2, screen));
}

// Moves a 1-based corner so that a window of `size` lies on the screen.
int fittedPosition(int position, int size, int screen) {
  // Size 20 at position 70 of 80 columns moves to 60; a full-width window gives 0 and is raised to
  // 1.
  if (position + size > screen) position = screen - size;
  return position < 1 ? 1 : position;
}

// Where a new window goes: at the cursor, centred over the window below, then onto the screen.
// Sizes are cut to the screen first, so the window never reaches past it.
struct Placement {
  int column;  // 1-based frame corner
  int row;
  int width;
  int height;
};

Placement placeWindow(const Window& below, int column, int row, int width, int height,
                      uint16_t flags) {
  if (flags & WinAtCursor) {
    column = cursorColumn();
    row = cursorRow();
  }
  width = fittedSize(width, screenColumns);
  height = fittedSize(height, screenRows);
  if (flags & WinCentred) {
    // An open framed window's left is its first interior cell 0-based, which equals its frame
    // corner 1-based, so no 1 is added: width 20 over a window with left 10 and width 40 gives 20.
    column = (below.width - width) / 2 + below.left;
    row = (below.height - height) / 2 + below.top;
  }
  return {fittedPosition(column, width, screenColumns), fittedPosition(row, height, screenRows),
          width, height};
}

Window* pushWindow() {
  Window* w = new (std::nothrow) Window;
  if (!w) return nullptr;
  w->below = currentWindow;
  currentWindow->above = w;
  currentWindow = w;
  return w;
}

void drawShadow(Window& w) {
  // fillRect colours with the current window's textAttr, so it is swapped for the fill and w must
  // be current. The frame and interior drawn later cover the overlap.
  uint8_t attr = w.textAttr;
  w.textAttr = kGreyOnBlack;
  fillRect(w.left - 1, w.top + 1, w.width, w.height, ' ');
  w.textAttr = attr;
}

void animateOpening(Window& w) {
  if (w.flags & WinZoom) {
    zoomBox(w.savedColumn, w.savedRow, 2, 2, w.left, w.top, w.width - 1, w.height - 1,
            w.flags & 0xFF);
  } else if (!(w.flags & WinNoAnimation)) {
    explodeWindow(&w);
  }
}

void drawNewWindow(Window& w) {
  animateOpening(w);
  if (w.hasShadow) drawShadow(w);
  drawFrame(w.left, w.top, w.width - 1, w.height - 1, w.flags);
  // From here left and top name the interior, which clearWindow and the text writers count from;
  // closeWindow steps them back.
  ++w.left;
  ++w.top;
  clearWindow();
  setCursorAt(w.left + 1, w.top + 1);
}

}  // namespace

Window* openWindowAt(int column, int row, int width, int height, uint16_t flags, uint8_t textAttr,
                     uint8_t fillChar) {
  // Taken before pushWindow changes currentWindow, because centring is measured against the window
  // below.
  Window* below = currentWindow;
  Window* w = pushWindow();
  if (!w) return nullptr;
  Placement p = placeWindow(*below, column, row, width, height, flags);
  column = p.column;
  row = p.row;
  width = p.width;
  height = p.height;
  // Writers stop before this column: column 10 and width 20 put the right border at 29, so text
  // ends at 28.
  w->rightLimit =
      static_cast<uint16_t>((flags & WinFullRight) ? screenColumns : column + width - 1);
  w->left = static_cast<int16_t>(column - 1);
  w->top = static_cast<int16_t>(row - 1);
  w->width = static_cast<int16_t>(width);
  w->height = static_cast<int16_t>(height);
  w->savedColumn = cursorColumn();
  w->savedRow = cursorRow();
  w->flags = flags;
  w->fillChar = fillChar;
  w->textAttr = textAttr;
  w->frameStyle = currentFrameStyle();
  w->ownsSavedCells = 1;
  // Needs the corner, size, flags and ownsSavedCells set above, and must come before any drawing,
  // or the window itself would be saved as background.
  saveUnder(w);
  if (!w->savedCells) {
    // Nothing could be saved, so nothing is drawn: closing it must leave the screen as it is.
    w->hasShadow = 0;
    ++w->left;
    ++w->top;
    return w;
  }
  drawNewWindow(*w);
  return w;
}

Window* openWindow(const WindowSpec* layout) {
  if (!layout) return nullptr;
  int previous = setFrameStyle(layout->style);
  Window* w = openWindowAt(layout->column, layout->row, layout->width, layout->height,
                           layout->flags, layout->textAttr, layout->fillChar);
  // drawFrame reads the selected style, so the template's stays selected until the window is
  // drawn.
  setFrameStyle(previous);
  return w;
}

Window* openWindowDefault(int column, int row, int width, int height, uint16_t flags) {
  return openWindowAt(column, row, width, height, flags, static_cast<uint8_t>(defaultWindowAttr),
                      static_cast<uint8_t>(defaultFillChar));
}

void closeWindow() {
  Window* w = currentWindow;
  if (!w || !w->below) return;
  --w->left;
  --w->top;
  if (!w->savedCells) {
    // Opened without a saved background: it drew nothing, so there is nothing to put back.
  } else if (w->flags & WinZoom) {
    // zoomBox leaves the screen as it found it, so the background goes back first; implodeWindow
    // instead runs before restoreUnder, which then covers what it drew.
    restoreUnder(w);
    zoomBox(w->left, w->top, w->width - 1, w->height - 1, w->savedColumn, w->savedRow, 2, 2,
            w->flags & 0xFF);
  } else {
    if (!(w->flags & WinNoAnimation)) implodeWindow(w);
    restoreUnder(w);
  }
  setCursorAt(w->savedColumn, w->savedRow);
  currentWindow = w->below;
  currentWindow->above = nullptr;
  delete w;
}

void closeAllWindows() {
  while (currentWindow && currentWindow->below) closeWindow();
}

void restoreScreen() {
  closeAllWindows();
  currentWindow->textAttr = kGreyOnBlack;
  clearScreen();
}

void clearScreen() {
  uint8_t attr = windowFillAttr(*currentWindow);
  for (int row = 0; row < screenRows; ++row) fillCells(' ', attr, 0, row, screenColumns);
  setCursorAt(1, 1);
}

void clearWindow() {
  const Window& w = *currentWindow;
  fillRect(w.left, w.top, w.width - 2, w.height - 2, w.fillChar);
}

void drawTitle(std::string_view title) {
  const Window& w = *currentWindow;
  if (!w.below) {
    fillCells(' ', static_cast<uint8_t>(inverseAttr), 0, 0, screenColumns);
    writeText(1, 1, inverseAttr | AlignCentre, title);
    return;
  }
  const FrameStyle* style = w.frameStyle ? w.frameStyle : currentFrameStyle();
  // Redraws the border between the corners first, so that a shorter title leaves nothing of a
  // longer one.
  fillCells(style->top, static_cast<uint8_t>(mapAttribute(w.flags)), w.left, w.top - 1,
            w.width - 2);
  int room = w.width - 2;
  if (visibleLength(title) <= room) {
    writeText(0, 0, brightAttr | AlignCentre, title);
  } else {
    // Centring would start left of the corner; the title is cut between the corners instead.
    writeTextClipped(1, 0, brightAttr, title, room);
  }
}

void clearRun(int x, int y, int count) {
  const Window& w = *currentWindow;
  if (!w.below) {
    if (x + count > screenColumns + 1) count = screenColumns - x;
    if (count > 0) clearRunAt(x - 1, y - 1, count);
    return;
  }
  if (y < 1 || y > w.height - 2) return;
  if (x < 1) {
    // Cells left of the interior are dropped: x -2 and count 10 become x 1 and count 7.
    count -= 1 - x;
    x = 1;
  }
  // The last interior column is width - 2: at width 20, x 15 and count 10 leave 4 cells, 15 to 18.
  if (x + count >= w.width) count = w.width - x - 1;
  if (count > 0) clearRunAt(w.left + x - 1, w.top + y - 1, count);
}

void clearRunAt(int column, int row, int count) {
  const Window& w = *currentWindow;
  fillCells(w.fillChar, windowFillAttr(w), column, row, count);
}

int setFrameStyle(int number) {
  int previous = selectedStyle;
  if (number >= 0 && number < kFrameStyleCount) selectedStyle = number;
  return previous;
}

const FrameStyle* currentFrameStyle() {
  return &frameStyles[selectedStyle];
}

void drawFrame(int column, int row, int width, int height, uint16_t attribute) {
  uint8_t a = static_cast<uint8_t>(mapAttribute(attribute));
  const FrameStyle& s = *currentFrameStyle();
  putCell(column, row, a, s.topLeft);
  putCell(column + width, row, a, s.topRight);
  putCell(column, row + height, a, s.bottomLeft);
  putCell(column + width, row + height, a, s.bottomRight);
  fillCells(s.top, a, column + 1, row, width - 1);
  fillCells(s.bottom, a, column + 1, row + height, width - 1);
  for (int r = row + 1; r < row + height; ++r) {
    putCell(column, r, a, s.left);
    putCell(column + width, r, a, s.right);
  }
}

void fillRect(int column, int row, int width, int height, uint8_t character) {
  uint8_t attr = windowFillAttr(*currentWindow);
  for (int r = row; r < row + height; ++r) fillCells(character, attr, column, r, width);
}

void saveUnder(Window* window) {
  Window& w = *window;
  // The shadow needs a free column on the left and a row below that is not the screen's last: with
  // 25 rows, top 5 and height 18 allow one, height 19 does not. This is decided before
  // savedAreaOf, which reads it.
  w.hasShadow = (w.flags & WinShadow) && w.left > 0 && w.top + w.height < screenRows - 1;
  SavedArea area = savedAreaOf(w);
  if (area.width <= 0 || area.height <= 0) return;
  if (w.ownsSavedCells) {
    w.savedCells = new (std::nothrow) uint8_t[2 * area.width * area.height];
    if (!w.savedCells) return;
  }
  // Without ownsSavedCells the buffer must already be set, with room for two bytes for each cell
  // of the area.
  if (!w.savedCells) return;
  uint8_t* out = w.savedCells;
  for (int r = area.row; r < area.row + area.height; ++r) {
    for (int c = area.column; c < area.column + area.width; ++c) {
      *out++ = cellCharacter(c, r);
      *out++ = cellAttribute(c, r);
    }
  }
}

void restoreUnderRect(const Window* window, int column, int row, int width, int height) {
  const Window& w = *window;
  if (!w.savedCells) return;
  SavedArea area = savedAreaOf(w);
  int c0 = std::max(column, area.column);
  int c1 = std::min(column + width, area.column + area.width);
  int r0 = std::max(row, area.row);
  int r1 = std::min(row + height, area.row + area.height);
  for (int r = r0; r < r1; ++r) {
    for (int c = c0; c < c1; ++c) {
      // Cells lie row by row, character then attribute: in an area at column 9, row 5, 21 wide,
      // cell (12, 6) starts at byte 2 * (21 + 3) = 48.
      const uint8_t* cell = w.savedCells + 2 * ((r - area.row) * area.width + (c - area.column));
      putCell(c, r, cell[1], cell[0]);
    }
  }
}

void restoreUnder(Window* window) {
  Window& w = *window;
  SavedArea area = savedAreaOf(w);
  restoreUnderRect(&w, area.column, area.row, area.width, area.height);
  if (w.ownsSavedCells) {
    delete[] w.savedCells;
    // The null pointer makes a later restoreUnderRect do nothing instead of reading freed cells.
    w.savedCells = nullptr;
  }
}
