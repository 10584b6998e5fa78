// A note on the status line, the screen's last row, until the reader's next key: what the
// search has to say in a menu ("Not found") or when it went on from the top. The row's cells
// are kept and put back.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"

struct StatusNote {
  bool shown = false;
  uint8_t cells[2 * kMaxGridColumns] = {};
  int count = 0;  // the cells kept: the row's
};

// Writes text over the status line, in the colours of its first cell.
void showStatusNote(StatusNote& note, std::string_view text);
// Puts the status line back; nothing when no note is shown.
void clearStatusNote(StatusNote& note);
// Shows text until the next key, and returns that key.
uint16_t statusNoteUntilKey(std::string_view text);
