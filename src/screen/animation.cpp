#include "screen/animation.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "screen/windows.h"
#include "screen/writing.h"

namespace {

// The pauses count an empty loop: 1 to delayCount - 1, delayCount down to 0, 1 to
// 4 * delayCount - 1 (16-bit), each of delayCount steps a delay unit.
void explodePause() {
  delayLoop(static_cast<uint16_t>(delayCount - 1));
}
void implodePause() {
  delayLoop(static_cast<uint32_t>(delayCount) + 1);
}
void zoomPause() {
  delayLoop(static_cast<uint16_t>(4 * delayCount - 1));
}

// Shows a frame in the attribute for one pause, then draws it again in attribute 0, which the
// mapping turns into currentAttr.
void flashFrame(int column, int row, int width, int height, uint8_t attr, void (*pause)()) {
  drawFrame(column, row, width, height, attr);
  pause();
  drawFrame(column, row, width, height, 0);
}

// The frames grown and shrunk across are three rows high around the middle row; a window of two
// rows has no row below its middle one, so those frames would be left on the cells under it.
int acrossSteps(const Window& w) {
  return w.height >= 3 ? w.width >> 2 : 0;
}

int sign(int v) {
  return v < 0 ? -1 : 1;
}

// One Bresenham step of the box: the error term loses |d| and the value moves when it runs out.
bool stepDue(int& error, int delta, int steps) {
  error -= std::abs(delta);
  if (error >= 0) return false;
  error += steps;
  return true;
}

}  // namespace

void explodeWindow(Window* window) {
  const Window& w = *window;
  uint8_t a = static_cast<uint8_t>(w.flags & 0xFF);
  int cx = w.left + w.width / 2;
  int cy = w.top + w.height / 2;
  int last = 0;
  for (int i = 1; i < acrossSteps(w); ++i) {
    flashFrame(cx - 2 * i, cy - 1, 4 * i, 2, a, explodePause);
    last = i;
  }
  if (last > 0) fillCells(' ', 0x00, cx - 2 * last - 1, cy, 4 * last + 1);
  for (int j = 1; j < w.height / 2; ++j)
    flashFrame(w.left, cy - j, w.width - 1, 2 * j, a, explodePause);
  drawFrame(w.left, w.top, w.width - 1, w.height - 1, a);
}

void implodeWindow(Window* window) {
  const Window& w = *window;
  uint8_t a = static_cast<uint8_t>(w.flags & 0xFF);
  int cx = w.left + w.width / 2;
  int cy = w.top + w.height / 2;
  for (int n = w.height / 2 - 1; n >= 1; --n) {
    drawFrame(w.left, cy - n, w.width - 1, 2 * n, a);
    restoreUnderRect(&w, w.left, w.top, w.width, cy - n - w.top);
    restoreUnderRect(&w, w.left, cy + n + 1, w.width, w.top + w.height - cy - n - 1);
    implodePause();
    drawFrame(w.left, cy - n, w.width - 1, 2 * n, 0);
  }
  for (int m = acrossSteps(w) - 1; m >= 2; --m) {
    int x = cx - 2 * m;
    flashFrame(x, cy - 1, 4 * m, 2, a, implodePause);
    int rel = x - w.left;
    restoreUnderRect(&w, w.left + rel - 2, cy - 1, 3, 3);
    restoreUnderRect(&w, w.left + w.width - rel - 1, cy - 1, 3, 3);
  }
}

void zoomBox(int column1, int row1, int width1, int height1, int column2, int row2, int width2,
             int height2, uint16_t attribute) {
  int dx = column2 - column1, dy = row2 - row1, dw = width2 - width1, dh = height2 - height1;
  int steps = std::max({std::abs(dx), std::abs(dy), std::abs(dw), std::abs(dh)});
  if (steps <= 1) return;
  int maxWidth = std::max({width1, width2, 1});
  int maxHeight = std::max({height1, height2, 1});
  Window box;
  box.left = static_cast<int16_t>(column1);
  box.top = static_cast<int16_t>(row1);
  // A box needs a cell to show; below that drawFrame would reach past what saveUnder saved.
  box.width = static_cast<int16_t>(std::max(width1, 1));
  box.height = static_cast<int16_t>(std::max(height1, 1));
  box.flags = WinNoAnimation;
  box.ownsSavedCells = 0;
  box.savedCells = new (std::nothrow) uint8_t[2 * maxWidth * maxHeight];
  if (!box.savedCells) return;
  int ex = steps / 2, ey = steps / 2, ew = steps / 2, eh = steps / 2;
  int skip = 0;
  for (int k = 1; k < steps; ++k) {
    if (skip == 0) {
      saveUnder(&box);
      drawFrame(box.left, box.top, box.width - 1, box.height - 1, attribute);
      zoomPause();
      restoreUnder(&box);
      skip = steps / 10;
    } else {
      --skip;
    }
    if (stepDue(ex, dx, steps)) box.left = static_cast<int16_t>(box.left + sign(dx));
    if (stepDue(ey, dy, steps)) box.top = static_cast<int16_t>(box.top + sign(dy));
    if (stepDue(ew, dw, steps) && (dw >= 0 || box.width > 2)) {
      box.width = static_cast<int16_t>(std::min(box.width + sign(dw), maxWidth));
    }
    if (stepDue(eh, dh, steps) && (dh >= 0 || box.height > 2)) {
      box.height = static_cast<int16_t>(std::min(box.height + sign(dh), maxHeight));
    }
  }
  delete[] box.savedCells;
}
