#include "platform/terminal_restore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

std::string drain(int fd) {
  std::string bytes;
  char buffer[256];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
  return bytes;
}

}  // namespace

// The undos run in reverse; one replaced later (the cursor shape the terminal reported) is
// sent in its own place, and only once.
TEST(TerminalRestore, ReplacedUndoKeepsItsPlace) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
  beginTerminalChanges(-1, fds[1]);
  pushUndoBytes("\x1B[?25h");
  int shape = pushUndoBytes("\x1B[0 q");
  pushUndoBytes("\x1B[?1049l");
  replaceUndoBytes(shape, "\x1B[2 q");
  replaceUndoBytes(shape + 5, "never");
  restoreTerminal();
  restoreTerminal();
  EXPECT_EQ(drain(fds[0]), "\x1B[?1049l\x1B[2 q\x1B[?25h");
  endTerminalChanges();
  EXPECT_EQ(drain(fds[0]), "");
  close(fds[0]);
  close(fds[1]);
}
