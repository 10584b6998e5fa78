#include "platform/terminal_restore.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRestoreCapacity = 1024;

struct CaughtSignal {
  int sig;
  struct sigaction previous;
};

// Signal handlers can reach only what lives at file scope: this is the one record of changes.
struct RestoreRecord {
  int inFd = -1;
  int outFd = -1;
  std::string prefix;
  std::vector<std::string> undos;
  termios modes{};
  volatile sig_atomic_t haveModes = 0;
  // Two copies of the restore bytes: a handler reads the active one while the other is rebuilt.
  char bytes[2][kRestoreCapacity] = {};
  int length[2] = {};
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t armed = 0;
  std::vector<CaughtSignal> caught;
};

RestoreRecord record;

void rebuildRestoreBytes() {
  std::string all = record.prefix;
  for (auto undo = record.undos.rbegin(); undo != record.undos.rend(); ++undo) all += *undo;
  int next = 1 - record.active;
  int n = static_cast<int>(std::min<size_t>(all.size(), kRestoreCapacity));
  std::memcpy(record.bytes[next], all.data(), n);
  record.length[next] = n;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  record.active = next;
}

void writeAllOrGiveUp(int fd, const char* data, int length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<int>(n);
  }
}

void restoreAndReraise(int sig) {
  int savedErrno = errno;
  restoreTerminal();
  signal(sig, SIG_DFL);
  raise(sig);  // delivered with the default action once the handler returns
  errno = savedErrno;
}

// A stop sent from outside: the terminal is put back while the program is stopped. The
// session's SIGCONT handler sets the modes again once it goes on.
void stopWithTerminalRestored(int sig) {
  int savedErrno = errno;
  restoreTerminal();
  struct sigaction action {};
  struct sigaction ours {};
  action.sa_handler = SIG_DFL;
  sigaction(sig, &action, &ours);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, sig);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(sig);  // stopped here until SIGCONT
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  sigaction(sig, &ours, nullptr);
  record.armed = 1;
  raise(SIGCONT);  // the modes come back, also when the stop was discarded (orphaned group)
  errno = savedErrno;
}

}  // namespace

void beginTerminalChanges(int inFd, int outFd) {
  record.inFd = inFd;
  record.outFd = outFd;
  record.prefix.clear();
  record.undos.clear();
  record.haveModes = 0;
  rebuildRestoreBytes();
  record.armed = 1;
}

int pushUndoBytes(std::string_view undo) {
  record.undos.emplace_back(undo);
  rebuildRestoreBytes();
  return static_cast<int>(record.undos.size()) - 1;
}

void replaceUndoBytes(int place, std::string_view undo) {
  if (place < 0 || place >= static_cast<int>(record.undos.size())) return;
  record.undos[place].assign(undo);
  rebuildRestoreBytes();
}

void pushUndoModes(const termios& saved) {
  record.modes = saved;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  record.haveModes = 1;
}

void setRestorePrefix(std::string_view bytes) {
  record.prefix.assign(bytes);
  rebuildRestoreBytes();
}

void catchSignal(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  CaughtSignal c{sig, {}};
  if (sigaction(sig, &action, &c.previous) == 0) record.caught.push_back(c);
}

void catchEndingSignals() {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    catchSignal(sig, restoreAndReraise);
  }
  catchSignal(SIGPIPE, SIG_IGN);
  catchSignal(SIGTSTP, stopWithTerminalRestored);
}

void restoreTerminal() {
  if (!record.armed) return;
  record.armed = 0;
  int which = record.active;
  writeAllOrGiveUp(record.outFd, record.bytes[which], record.length[which]);
  if (record.haveModes) tcsetattr(record.inFd, TCSANOW, &record.modes);
}

void endTerminalChanges() {
  restoreTerminal();
  for (auto c = record.caught.rbegin(); c != record.caught.rend(); ++c) {
    sigaction(c->sig, &c->previous, nullptr);
  }
  record.caught.clear();
  record.undos.clear();
  record.prefix.clear();
}
