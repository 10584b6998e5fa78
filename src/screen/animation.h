// Opening and closing animations of windows: frames grown from and shrunk to the centre, and a
// box that moves between the cursor and the window. Every step is shown, then paced by delayLoop;
// nothing they draw remains once the window is drawn or its background restored.
#pragma once

#include "screen/video.h"

// Pre: window->left and top name the frame corner, and saveUnder has run.
void explodeWindow(Window* window);
// Pre: as for explodeWindow; restoreUnder runs afterwards.
void implodeWindow(Window* window);
// Absolute 0-based, widths and heights as drawFrame takes them: shows a frame moving from the
// first rectangle towards the second (never at the second), leaving the screen as it found it.
void zoomBox(int column1, int row1, int width1, int height1, int column2, int row2, int width2,
             int height2, uint16_t attribute);
