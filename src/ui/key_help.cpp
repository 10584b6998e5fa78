/*
 * Shows the key list of one place in a centred window and waits for a key. showKeyHelp goes
 * through kKeyHelp twice with the same filter: first to measure the rows and both columns, which
 * fixes the window's size, then to write them.
 */
#include "ui/key_help.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "input/keyboard.h"
#include "screen/video.h"
#include "screen/writing.h"

// Only the look counts here: showKeyHelp works on a copy and replaces column, row, width and
// height there.
WindowSpec keyHelpWindowSpec = {.column = 1,
                                .row = 1,
                                .width = 40,
                                .height = 3,
                                .flags = WinShadow | WinNoAnimation | kGreyOnBlack,
                                .textAttr = kGreyOnBlack,
                                .fillChar = ' ',
                                .style = FrameStyleSingle};

namespace {

constexpr int kGap = 2;  // blank cells between the two columns, and inside the frame
constexpr char kCloseHint[] = " any key closes ";

const char* placeTitle(KeyPlace place) {
  for (const KeyPlaceName& name : kKeyPlaces)
    if (name.place == place) return name.title;
  return "";
}

}  // namespace

void showKeyHelp(KeyPlace place) {
  int rows = 0;
  int keysWidth = 0;
  int doesWidth = 0;
  for (const KeyHelpRow& row : kKeyHelp) {
    if (row.place != place) continue;
    ++rows;
    keysWidth = std::max(keysWidth, static_cast<int>(std::strlen(row.keys)));
    doesWidth = std::max(doesWidth, static_cast<int>(std::strlen(row.does)));
  }
  char title[48];
  // The fixed part takes 8 characters, so a place title of up to 39 fits uncut.
  std::snprintf(title, sizeof title, " Keys: %s ", placeTitle(place));
  // For Question the columns are 5 and 23 wide, giving 35; its title needs only 17 + 4.
  int width = std::max(2 + kGap + keysWidth + kGap + doesWidth + kGap - 1,
                       static_cast<int>(std::strlen(title)) + 4);
  WindowSpec layout = keyHelpWindowSpec;
  layout.width = static_cast<uint8_t>(std::min(width, static_cast<int>(screenColumns)));
  layout.height = static_cast<uint8_t>(std::min(rows + 2, static_cast<int>(screenRows)));
  // A width of 35 on 80 columns starts at column 23.
  layout.column = static_cast<uint8_t>((screenColumns - layout.width) / 2 + 1);
  layout.row = static_cast<uint8_t>((screenRows - layout.height) / 2 + 1);
  if (!openWindow(&layout)) return;
  drawTitle(title);
  int y = 1;
  for (const KeyHelpRow& row : kKeyHelp) {
    // On a screen too short for the list, the last rows are left out.
    if (row.place != place || y > layout.height - 2) continue;
    char keys[48];
    // keysWidth counts the keys without these \001 bytes. Keys longer than 45 characters would
    // lose the closing one.
    std::snprintf(keys, sizeof keys, "\001%s\001", row.keys);
    writeText(kGap, y, layout.textAttr, keys);
    writeText(kGap + keysWidth + kGap, y, layout.textAttr, row.does);
    ++y;
  }
  writeText(layout.width - 1 - static_cast<int>(std::strlen(kCloseHint)) - 1, layout.height - 1,
            layout.flags, kCloseHint);
  // The key is dropped, so it does not act on what lies below.
  readKey();
  closeWindow();
}
