#include "app/startup.h"

#include "input/keyboard.h"
#include "platform/terminal.h"
#include "screen/video.h"
#include "screen/writing.h"

// The demo screen: background, title row, a marked-up line and a status row, until Esc.
int viewerMain(int, char**) {
  TerminalSession terminal(false);
  initScreen();
  fillBlock(0, 0, 80, 25, defaultWindowAttr, 0xB0);
  fillRun(1, 1, 80, ' ', 0x1E);
  writeText(1, 1, 0x1E | AlignCentre, "selfdoc \x84 d\x82mo");
  writeScreenText(10, 12, 0x17, " Press \x01Esc\x01 to leave \x03Nthe\x03@ demo ");
  fillRunAt(0, 24, 80, ' ', 0x70);
  writeScreenText(1, 25, 0x70, " \x01" "Esc\x01 Quit");
  while (readKey() != KeyEsc) {
  }
  return 0;
}
