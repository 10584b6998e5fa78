#include "platform/terminal.h"

// Placeholder until the terminal backend lands: the null machine, no display.
TerminalSession::TerminalSession(bool) {}
TerminalSession::~TerminalSession() {}
