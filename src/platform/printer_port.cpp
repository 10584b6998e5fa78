#include "platform/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/cp437.h"
#include "platform/machine.h"

extern char** environ;

namespace {

constexpr size_t kPortBufferBytes = 4096;
constexpr size_t kOutputLineBytes = 200;
// How long a command that closed its input, or was told to stop, has to end.
constexpr int kExitGraceMs = 1000;
// Without a process descriptor to wait on, how often a command is looked at.
constexpr int kExitPollMs = 10;
constexpr uint8_t kEscCharacter = 0x1B;
// The shell's exit statuses for a command that was not found or could not be run.
constexpr int kShellCannotRun = 126;
constexpr int kShellNotFound = 127;

constexpr uint8_t kNotOpened = PrinterTimeOut | PrinterOffLine;
constexpr uint8_t kStopped = PrinterTimeOut | PrinterOutOfPaper;
constexpr uint8_t kCancelledByKey = PrinterTimeOut | PrinterCancelKey;

enum class Destination : uint8_t { None, File, Device, Command };

struct Port {
  Destination kind = Destination::None;
  PrinterMode mode = PrinterMode::Text;
  int fd = -1;
  pid_t pid = -1;
  int pidFd = -1;                 // readable once the command has ended; -1 when unavailable
  FILE* commandOutput = nullptr;  // the command's standard output and error
  std::string command;
  std::string pending;  // bytes taken but not yet written
  uint8_t failure = 0;  // status of the failure still pending, 0 when none
  std::string cause;    // what went wrong, for the printer-error dialog
  // The most recent command run of this job that ended.
  bool commandEnded = false;
  int exitStatus = 0;
  std::string output;
};

Port ports[kPrinterPortCount];

bool validPort(int port) {
  return port >= 0 && port < kPrinterPortCount;
}

bool onPath(std::string_view program) {
  const char* path = environmentValue("PATH");
  if (!path) return false;
  std::string_view rest(path);
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    std::string candidate(dir.empty() ? std::string_view(".") : dir);
    candidate += '/';
    candidate += program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string variableName(int port) {
  std::string name = "SELFDOC_LPT1";
  name.back() = static_cast<char>('1' + port);
  return name;
}

std::string configuredValue(int port) {
  if (const char* value = environmentValue(variableName(port).c_str())) return value;
  if (port == 0 && onPath("lp")) return "|lp";
  return "";
}

// Why a port has no destination.
std::string unconfiguredCause(int port) {
  std::string name = variableName(port);
  return name + (environmentValue(name.c_str()) ? " is empty" : " is unset");
}

std::string exitCause(int status) {
  if (status > 128) return "stopped by signal " + std::to_string(status - 128);
  if (status == 0) return "ended before the job did";
  std::string text = "exit status " + std::to_string(status);
  if (status == kShellNotFound) return "not found (" + text + ")";
  if (status == kShellCannotRun) return "cannot run (" + text + ")";
  return text;
}

int openProcessFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

void ignoreBrokenPipes() {
  struct sigaction action = {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

int decodeWaitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

std::string firstLine(FILE* f) {
  if (!f) return "";
  std::rewind(f);
  char line[kOutputLineBytes + 1] = {};
  if (!std::fgets(line, sizeof line, f)) return "";
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// True once the command has ended; it stays waitable for reapCommand.
bool hasExited(pid_t pid) {
  siginfo_t info = {};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// Gives the command up to milliseconds to end, without reading keys: only for the short waits
// of a command that has been told to go.
bool awaitExit(const Port& p, int milliseconds) {
  if (p.pidFd >= 0) {
    pollfd watch = {p.pidFd, POLLIN, 0};
    int ready;
    while ((ready = poll(&watch, 1, milliseconds)) < 0 && errno == EINTR) {
    }
    return ready > 0;
  }
  for (int waited = 0; !hasExited(p.pid); waited += kExitPollMs) {
    if (waited >= milliseconds) return false;
    usleep(kExitPollMs * 1000);
  }
  return true;
}

// How a command is ended: waited for, given a moment to exit before it is stopped (it closed
// its input), or stopped at once (the job was cancelled).
enum class Reap : uint8_t { Wait, Grace, Stop };

void reapCommand(Port& p, Reap how) {
  if (p.pid < 0) return;
  int status = 0;
  pid_t done = waitpid(p.pid, &status, WNOHANG);
  if (done == 0 && how == Reap::Grace && awaitExit(p, kExitGraceMs)) {
    done = waitpid(p.pid, &status, WNOHANG);
  }
  if (done == 0 && how != Reap::Wait) {
    kill(-p.pid, SIGTERM);
    // One that ignores the request is not waited for without end.
    if (!awaitExit(p, kExitGraceMs)) kill(-p.pid, SIGKILL);
  }
  if (done == 0) {
    while ((done = waitpid(p.pid, &status, 0)) < 0 && errno == EINTR) {
    }
  }
  if (p.pidFd >= 0) close(p.pidFd);
  p.pidFd = -1;
  p.commandEnded = true;
  p.exitStatus = done == p.pid ? decodeWaitStatus(status) : 0;
  p.output = firstLine(p.commandOutput);
  if (p.commandOutput) std::fclose(p.commandOutput);
  p.commandOutput = nullptr;
  p.pid = -1;
}

void closeDestination(Port& p, Reap how) {
  // A cancelled command is stopped before it sees the end of its input.
  if (how == Reap::Stop && p.pid >= 0) kill(-p.pid, SIGTERM);
  if (p.fd >= 0) close(p.fd);
  p.fd = -1;
  reapCommand(p, how);
}

bool startCommand(Port& p, const std::string& command) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    p.cause = std::strerror(errno);
    return false;
  }
  FILE* output = std::tmpfile();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
  if (output) {
    posix_spawn_file_actions_adddup2(&actions, fileno(output), 1);
    posix_spawn_file_actions_adddup2(&actions, fileno(output), 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  // The command gets the ordinary signal set-up, not the viewer's ignored SIGPIPE.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Its own process group, so that stopping it stops every process of its pipeline.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                  const_cast<char*>(command.c_str()), nullptr};
  pid_t pid = -1;
  int failed = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pipeFds[0]);
  if (failed != 0) {
    close(pipeFds[1]);
    if (output) std::fclose(output);
    p.cause = std::strerror(failed);
    return false;
  }
  fcntl(pipeFds[1], F_SETFL, fcntl(pipeFds[1], F_GETFL) | O_NONBLOCK);
  p.fd = pipeFds[1];
  p.pid = pid;
  p.pidFd = openProcessFd(pid);
  p.commandOutput = output;
  p.command = command;
  return true;
}

bool openFile(Port& p, const std::string& path) {
  // A missing device is an error, not a new file under /dev.
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK;
  if (path.rfind("/dev/", 0) != 0) flags |= O_CREAT;
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) {
    p.cause = std::strerror(errno);
    return false;
  }
  struct stat info = {};
  bool device = fstat(fd, &info) == 0 && S_ISCHR(info.st_mode);
  p.fd = fd;
  p.kind = device ? Destination::Device : Destination::File;
  return true;
}

bool openDestination(Port& p, int port) {
  ignoreBrokenPipes();
  std::string value = configuredValue(port);
  bool opened = false;
  if (value.empty()) {
    p.cause = unconfiguredCause(port);
  } else if (value[0] == '|') {
    std::string command = value.substr(1);
    p.kind = Destination::Command;
    bool blank = command.find_first_not_of(" \t") == std::string::npos;
    if (blank) p.cause = "no command";
    opened = !blank && startCommand(p, command);
  } else {
    opened = openFile(p, value);
  }
  p.failure = opened ? 0 : kNotOpened;
  if (opened) p.cause.clear();
  return opened;
}

enum class Wait : uint8_t { Ready, TimedOut, Cancelled };

// Waits until fd is ready for events or, with fd -1, until the command pid has ended, for at
// most the port time-out, reading keys meanwhile: Esc cancels the job, and any other key is
// dropped, since it was typed at the printing screen and not at whatever follows it.
Wait waitReady(int fd, short events, pid_t pid) {
  uint64_t start = clockMicroseconds();
  uint64_t waitedMs = 0;  // by the waits that timed out, for a backend whose clock stands still
  for (;;) {
    if (fd < 0 && hasExited(pid)) return Wait::Ready;
    uint64_t elapsedMs = std::max((clockMicroseconds() - start) / 1000u, waitedMs);
    if (elapsedMs >= static_cast<uint64_t>(kPrinterTimeOutMs)) return Wait::TimedOut;
    int left = kPrinterTimeOutMs - static_cast<int>(elapsedMs);
    if (fd < 0) left = std::min(left, kExitPollMs);
    int found = waitKeyOrReady(fd, events, left);
    if (found == kWaitReady) return Wait::Ready;
    if (found == kWaitTimedOut) waitedMs += static_cast<uint64_t>(left);
    if (found == kWaitKey && (biosTakeKeyWord() & 0xFF) == kEscCharacter) return Wait::Cancelled;
  }
}

// A command that stopped reading. One that failed (it could not run, or gave up at once) is off
// line; one that ended well or was stopped by a signal took data and stopped taking it.
uint8_t commandFailure(Port& p) {
  closeDestination(p, Reap::Grace);
  p.cause = exitCause(p.exitStatus);
  bool failed = p.exitStatus != 0 && p.exitStatus < 128;
  return failed ? kNotOpened : kStopped;
}

// Writes the pending bytes; on failure keeps what was not written and sets the failure status.
bool flushPending(Port& p) {
  presentFrame();  // the screen says what is happening while the destination takes its time
  size_t done = 0;
  while (done < p.pending.size()) {
    ssize_t n = write(p.fd, p.pending.data() + done, p.pending.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    int error = n < 0 ? errno : EIO;
    Wait wait = Wait::Ready;
    if (error == EAGAIN) {
      wait = waitReady(p.fd, POLLOUT, -1);
      if (wait == Wait::Ready) continue;
    }
    p.pending.erase(0, done);
    if (wait == Wait::Cancelled) {
      p.failure = kCancelledByKey;
      p.cause.clear();
    } else if (wait == Wait::TimedOut) {
      p.failure = PrinterTimeOut;
      p.cause = "takes no data";
    } else if (p.kind == Destination::Command) {
      p.failure = commandFailure(p);
    } else {
      p.failure = kStopped;
      p.cause = std::strerror(error);
      if (error == EPIPE || error == EBADF) closeDestination(p, Reap::Wait);
    }
    return false;
  }
  p.pending.clear();
  p.failure = 0;
  p.cause.clear();
  return true;
}

// A printer on a device takes code page 437, the character set such printers come up in: a
// character of the document's own goes as its nearest code page 437 byte. Files and commands
// (a spooler) take UTF-8.
void appendByte(Port& p, uint8_t byte) {
  bool text = p.mode == PrinterMode::Text;
  if (text && p.kind != Destination::Device && (byte >= 0x7F || byteIsOwnCharacter(byte))) {
    p.pending.append(byteUtf8(byte));
  } else {
    uint8_t sent = text ? byteNearestCp437(byte) : byte;
    p.pending.push_back(static_cast<char>(sent));
  }
}

// Opens the destination when it is closed and writes what an earlier failure left pending.
bool ready(Port& p, int port) {
  if (p.fd < 0) presentFrame();
  if (p.fd < 0 && !openDestination(p, port)) return false;
  if (p.failure != 0 && !flushPending(p)) return false;
  return true;
}

}  // namespace

uint8_t biosPrintCharacter(int port, uint8_t byte) {
  if (!validPort(port)) return kNotOpened;
  Port& p = ports[port];
  if (!ready(p, port)) return p.failure;
  if (p.pending.size() >= kPortBufferBytes && !flushPending(p)) return p.failure;
  appendByte(p, byte);
  return PrinterSelected;
}

uint8_t biosInitialisePrinter(int port) {
  if (!validPort(port)) return kNotOpened;
  printerEndJob(port, false);
  return biosPrinterStatus(port);
}

uint8_t biosPrinterStatus(int port) {
  if (!validPort(port)) return kNotOpened;
  const Port& p = ports[port];
  if (p.failure != 0) return p.failure;
  return configuredValue(port).empty() ? kNotOpened : PrinterSelected;
}

uint8_t printerFlush(int port) {
  if (!validPort(port)) return kNotOpened;
  Port& p = ports[port];
  if (p.pending.empty()) return PrinterSelected;
  if (!ready(p, port) || !flushPending(p)) return p.failure;
  return PrinterSelected;
}

uint8_t printerFinish(int port) {
  uint8_t status = printerFlush(port);
  if (status & PrinterTimeOut) return status;
  Port& p = ports[port];
  if (p.fd >= 0) close(p.fd);
  p.fd = -1;
  if (p.pid < 0) return PrinterSelected;
  presentFrame();
  Wait wait = waitReady(p.pidFd, POLLIN, p.pid);
  if (wait == Wait::Cancelled) return kCancelledByKey;
  if (wait == Wait::TimedOut) {
    p.failure = PrinterTimeOut;
    p.cause = "still running";
    return p.failure;
  }
  reapCommand(p, Reap::Wait);
  p.failure = 0;
  p.cause.clear();
  return PrinterSelected;
}

void printerBeginJob(int port, PrinterMode mode) {
  if (!validPort(port)) return;
  Port& p = ports[port];
  if (p.fd >= 0 || p.pid >= 0) closeDestination(p, Reap::Stop);
  p = Port{};
  p.mode = mode;
}

PrinterJobOutcome printerEndJob(int port, bool cancelled) {
  PrinterJobOutcome outcome;
  if (!validPort(port)) return outcome;
  Port& p = ports[port];
  if (!cancelled && p.fd >= 0 && !p.pending.empty()) flushPending(p);
  closeDestination(p, cancelled ? Reap::Stop : Reap::Wait);
  if (!cancelled && p.commandEnded && p.exitStatus != 0) {
    outcome.ok = false;
    outcome.exitStatus = p.exitStatus;
    outcome.command = p.command;
    outcome.output = p.output;
  }
  PrinterMode mode = p.mode;
  p = Port{};
  p.mode = mode;
  return outcome;
}

std::string printerFailureCause(int port) {
  return validPort(port) ? ports[port].cause : std::string();
}

std::string printerDestination(int port) {
  return validPort(port) ? configuredValue(port) : std::string();
}
