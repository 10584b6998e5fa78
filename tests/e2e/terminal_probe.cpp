// Draws known cells through the terminal backend, then shows every KeyCode it reads as hex on
// the grid, for tests/e2e/terminal.sh. Ends on 'q'. Arguments: "overlay" for overlay mode.
// PROBE_PID_FILE names a file that gets the process id once the session is up.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "input/keyboard.h"
#include "platform/machine.h"
#include "platform/terminal.h"
#include "support/grid_cells.h"

namespace {

void put(int column, int row, std::string_view cp437, uint8_t attribute) {
  putCells(videoCells(), column, row, cp437, attribute);
}

void drawKnownCells() {
  put(0, 0, "\xDA\xC4\xC4\xBF \xC9\xCD\xBB \xB0\xB1\xB2\xDB", 0x07);
  put(0, 1, "\xB3  \xB3 \x82\xA4\x8E\x81 \x01\x03\x1A", 0x07);
  put(0, 2, "\xC0\xC4\xC4\xD9", 0x07);
  put(20, 0, "YELLOW", 0x1E);
  put(30, 0, "WHITE", 0x4F);
  put(40, 0, "BLINK", 0x8A);
  put(0, 4, "keys:", 0x07);
  char mode[16];
  std::snprintf(mode, sizeof mode, "mode=%d", biosVideoMode());
  put(20, 2, mode, 0x07);
}

void writeRecord(const char* path, const std::string& text) {
  if (FILE* f = std::fopen(path, "w")) {
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
}

// Row 3 tells the count and the last KeyCode; rows 5-24 keep the history, ten to a row.
void showKey(int count, KeyCode key) {
  char text[32];
  std::snprintf(text, sizeof text, "count=%d last=%04X ", count, key);
  put(0, 3, text, 0x07);
  if (count == 0) return;
  int slot = (count - 1) % 200;
  std::snprintf(text, sizeof text, "%04X ", key);
  put(slot % 10 * 5, 5 + slot / 10, text, 0x07);
}

}  // namespace

int main(int argc, char** argv) {
  bool overlay = argc > 1 && std::strcmp(argv[1], "overlay") == 0;
  TerminalSession session(overlay);
  biosSetCursorShape(0x2000);
  drawKnownCells();
  if (const char* pidFile = std::getenv("PROBE_PID_FILE")) {
    writeRecord(pidFile, std::to_string(getpid()) + "\n");
  }
  showKey(0, 0);
  for (int count = 1;; ++count) {
    KeyCode key = readKey();
    showKey(count, key);
    if (key == 'q') break;
  }
  presentFrame();
  return 0;
}
