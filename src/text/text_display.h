// Drawing a TextView into the current window, and keeping its scroll state in step with the
// cursor.
#pragma once

#include <cstdint>

#include "text/text_view.h"

// Redraw levels: the cursor moved within the line; the current line (or which line is
// current) changed; anything may have changed.
inline constexpr int RedrawCursor = 0;
inline constexpr int RedrawLine = 1;
inline constexpr int RedrawAll = 2;

// Clamps row (scrolling vertically), adjusts hScroll (scrolling sideways), then draws as much as
// the level asks and places the cursor.
void redraw(TextView* view, int level);
// 0 suspends drawing, 1 resumes it; does not nest.
void setRedraw(TextView* view, uint8_t flag);

// The steps of redraw; hs is the horizontal scroll in force.
void repaintView(TextView* view, int32_t hs);
void drawCurrentLine(TextView* view, int32_t hs);
void drawCurrentBlock(TextView* view, int32_t hs);
// Orders the mark and the cursor into blockStart and blockEnd.
void computeBlock(TextView* view);
