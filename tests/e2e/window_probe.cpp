// Opens an animated, framed and shadowed window over a patterned background on the real
// terminal, for tests/e2e/window_animation.sh. Keys: c closes the window, m pops up an option
// menu (zoomed from the cursor), q ends. Row 25 tells the state.
#include <cstdio>

#include "input/keyboard.h"
#include "platform/terminal.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "screen/writing.h"
#include "ui/option_menu.h"

namespace {

void showState(const char* state) {
  fillCells(' ', 0x07, 0, 24, 80);
  writeScreenText(1, 25, 0x07, state);
}

void openProbeWindow() {
  WindowSpec layout{20, 6, 40, 12, WinShadow | 0x1E, 0x17, ' ', 1};
  openWindow(&layout);
  drawTitle(" Probe ");
  writeText(2, 2, 0x1F, "Hello from the window");
  writeText(2, 4, 0x17,
            "\x01"
            "C\x01lose  \x01M\x01"
            "enu");
}

void runMenu() {
  MenuItem items[2];
  items[0] = {.hotLetter = 'F', .value = 0, .text = "\001F\001ind text"};
  items[1] = {.hotLetter = 'A', .value = 1, .text = "find \001A\001gain"};
  OptionMenuSpec header;
  header.count = 2;
  setCursorAt(40, 12);
  uint16_t letter = runOptionMenu(0, 0, 0x201E, &header, items);
  char state[32];
  std::snprintf(state, sizeof state, "state=chosen-%c", letter < 128 ? letter : '?');
  showState(state);
}

}  // namespace

int main() {
  TerminalSession terminal(false);
  initScreen();
  fillBlock(0, 0, 80, 25, 0x07, 0xB0);
  showState("state=opening");
  openProbeWindow();
  showState("state=shown");
  for (;;) {
    KeyCode key = upperChar(readKey());
    if (key == 'C' && currentWindow != rootWindow()) {
      closeWindow();
      showState("state=closed");
    } else if (key == 'M') {
      runMenu();
    } else if (key == 'Q') {
      break;
    }
  }
  restoreScreen();
  return 0;
}
