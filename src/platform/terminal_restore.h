// The changes the terminal session makes, each recorded with its undo, so that every way out
// puts the terminal back: the normal end, the end of input, exit(), and the signals that end
// the program. The undo bytes are prebuilt, so restoring is a few async-signal-safe calls.
#pragma once

#include <termios.h>

#include <string_view>

// Starts a new record of changes to the terminal: bytes go to outFd, modes belong to inFd.
void beginTerminalChanges(int inFd, int outFd);
// A change has been made that these bytes undo. Undos run in the reverse order of pushing.
// Returns the undo's place, for replaceUndoBytes.
int pushUndoBytes(std::string_view undo);
// The undo at this place is now these bytes (the terminal told what it had before).
void replaceUndoBytes(int place, std::string_view undo);
// The modes of inFd have been changed from these.
void pushUndoModes(const termios& saved);
// Bytes written before the undos (the overlay's cursor below its last frame); replaces the
// previous ones.
void setRestorePrefix(std::string_view bytes);

// Catches sig with handler; the previous action comes back at endTerminalChanges.
void catchSignal(int sig, void (*handler)(int));
// SIGTERM, SIGHUP, SIGINT, SIGQUIT and the fatal signals restore the terminal, then take their
// default action; SIGPIPE is ignored (a failed write ends the program instead). A stop
// sent with SIGTSTP restores the terminal first and arms the restore again after.
void catchEndingSignals();

// Puts the terminal back (prefix, undos in reverse, modes). Safe in a signal handler; only the
// first call after beginTerminalChanges does anything.
void restoreTerminal();
// restoreTerminal, then the previous signal actions come back.
void endTerminalChanges();
