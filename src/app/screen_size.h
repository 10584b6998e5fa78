// The screen's size, chosen at start-up and after each resize: the terminal's, or the one
// SELFDOC_SCREEN names.
#pragma once

#include "platform/machine.h"

// "COLSxROWS" (decimal numbers, x or X between them, nothing else): that size, as asked for;
// {0, 0} for any other text.
GridSize parseScreenSize(const char* text);

// The screen a run gets: in overlay mode the PC's 80 x 25 (it draws over what the terminal
// shows); otherwise the size SELFDOC_SCREEN names, or else the display's. Either is made a text
// mode's size (textModeSize): a larger display shows the screen centred, a smaller one is asked
// for room.
GridSize chosenScreenSize(bool overlay);

// True when the screen takes the display's size, and so a new size at each resize: not in
// overlay mode, nor with a size SELFDOC_SCREEN names.
bool screenFollowsDisplay(bool overlay);

// Sets the text mode of chosenScreenSize, unless the grid has that size already, and whether
// the machine hands out the display's resizes (screenFollowsDisplay).
void setScreenSize(bool overlay);
