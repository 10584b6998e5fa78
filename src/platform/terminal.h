// The real terminal as the machine's display and keyboard.
#pragma once

#include "platform/ansi_writer.h"

// How the environment (TERM, COLORTERM, NO_COLOR, SELFDOC_COLOURS) asks for the screen.
DisplayChoice displayChoice();

// While it lives, the terminal is in the viewer's mode (raw keys, alternate screen unless
// overlay) and is the machine's backend. Destruction, and every other way the program ends
// (signals, end of input), put the terminal back as it was.
class TerminalSession {
 public:
  // overlay: no alternate screen and no clearing; the last frame stays on exit.
  explicit TerminalSession(bool overlay);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
};

// Makes the controlling terminal the viewer's standard input when standard input is something
// else (a pipe, a file, /dev/null): keys then come from the reader while the output is drawn.
// Returns 1 when standard input is a terminal (already, or now), 0 when there is none to open.
int keysFromTerminal();
