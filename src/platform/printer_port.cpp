#include "platform/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/cp437.h"
#include "platform/machine.h"

extern char** environ;

namespace {

constexpr size_t kPortBufferBytes = 4096;
// How long a destination may refuse data, or a command take to end after its input, before the
// port reports a time-out.
int timeOutMs = kPrinterTimeOutMs;
constexpr size_t kOutputLineBytes = 200;
constexpr int kExitGraceSteps = 100;
constexpr int kExitPollMs = 10;
constexpr useconds_t kExitGraceStepMicroseconds = 10000;
// The shell's exit statuses for a command that was not found or could not be run.
constexpr int kShellCannotRun = 126;
constexpr int kShellNotFound = 127;

constexpr uint8_t kNotOpened = PrinterTimeOut | PrinterOffLine;
constexpr uint8_t kStopped = PrinterTimeOut | PrinterOutOfPaper;

enum class Destination : uint8_t { None, File, Device, Command };

struct Port {
  Destination kind = Destination::None;
  PrinterMode mode = PrinterMode::Text;
  int fd = -1;
  pid_t pid = -1;
  FILE* commandOutput = nullptr;  // the command's standard output and error
  std::string command;
  std::string pending;  // bytes taken but not yet written
  uint8_t failure = 0;  // status of the failure still pending, 0 when none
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

std::string configuredValue(int port) {
  char name[] = "SELFDOC_LPT1";
  name[sizeof name - 2] = static_cast<char>('1' + port);
  if (const char* value = environmentValue(name)) return value;
  if (port == 0 && onPath("lp")) return "|lp";
  return "";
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

// How a command is ended: waited for, given a moment to exit before it is stopped (it closed
// its input), or stopped at once (the job was cancelled).
enum class Reap : uint8_t { Wait, Grace, Stop };

void reapCommand(Port& p, Reap how) {
  if (p.pid < 0) return;
  int status = 0;
  pid_t done = waitpid(p.pid, &status, WNOHANG);
  for (int i = 0; done == 0 && how == Reap::Grace && i < kExitGraceSteps; ++i) {
    usleep(kExitGraceStepMicroseconds);
    done = waitpid(p.pid, &status, WNOHANG);
  }
  if (done == 0 && how != Reap::Wait) kill(-p.pid, SIGTERM);
  if (done == 0) {
    while ((done = waitpid(p.pid, &status, 0)) < 0 && errno == EINTR) {
    }
  }
  p.commandEnded = true;
  p.exitStatus = done == p.pid ? decodeWaitStatus(status) : 0;
  p.output = firstLine(p.commandOutput);
  if (p.commandOutput) std::fclose(p.commandOutput);
  p.commandOutput = nullptr;
  p.pid = -1;
}

// True once the command has ended; it stays waitable for reapCommand.
bool hasExited(pid_t pid) {
  siginfo_t info = {};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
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
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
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
    return false;
  }
  fcntl(pipeFds[1], F_SETFL, fcntl(pipeFds[1], F_GETFL) | O_NONBLOCK);
  p.fd = pipeFds[1];
  p.pid = pid;
  p.commandOutput = output;
  p.command = command;
  return true;
}

bool openFile(Port& p, const std::string& path) {
  // A missing device is an error, not a new file under /dev.
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK;
  if (path.rfind("/dev/", 0) != 0) flags |= O_CREAT;
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) return false;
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
  if (!value.empty() && value[0] == '|') {
    std::string command = value.substr(1);
    p.kind = Destination::Command;
    opened = command.find_first_not_of(" \t") != std::string::npos && startCommand(p, command);
  } else if (!value.empty()) {
    opened = openFile(p, value);
  }
  p.failure = opened ? 0 : kNotOpened;
  return opened;
}

// Waits until the destination takes data; false after the time-out.
bool writable(int fd) {
  pollfd watch = {fd, POLLOUT, 0};
  int ready;
  while ((ready = poll(&watch, 1, timeOutMs)) < 0 && errno == EINTR) {
  }
  return ready > 0;
}

// A command that stopped reading: the status says whether it ever ran.
uint8_t commandFailure(Port& p) {
  closeDestination(p, Reap::Grace);
  bool neverRan = p.exitStatus == kShellCannotRun || p.exitStatus == kShellNotFound;
  return neverRan ? kNotOpened : kStopped;
}

// Writes the pending bytes; on failure keeps what was not written and sets the failure status.
bool flushPending(Port& p) {
  size_t done = 0;
  while (done < p.pending.size()) {
    ssize_t n = write(p.fd, p.pending.data() + done, p.pending.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && writable(p.fd)) continue;
    bool timedOut = n < 0 && errno == EAGAIN;
    int error = errno;
    p.pending.erase(0, done);
    if (timedOut) {
      p.failure = PrinterTimeOut;
    } else if (p.kind == Destination::Command) {
      p.failure = commandFailure(p);
    } else {
      p.failure = kStopped;
      if (error == EPIPE || error == EBADF) closeDestination(p, Reap::Wait);
    }
    return false;
  }
  p.pending.clear();
  p.failure = 0;
  return true;
}

void appendByte(Port& p, uint8_t byte) {
  bool convert = p.mode == PrinterMode::Text && p.kind != Destination::Device && byte >= 0x7F;
  if (convert) {
    p.pending.append(cp437Utf8(byte));
  } else {
    p.pending.push_back(static_cast<char>(byte));
  }
}

// Opens the destination when it is closed and writes what an earlier failure left pending.
bool ready(Port& p, int port) {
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
  for (int waited = 0; !hasExited(p.pid); waited += kExitPollMs) {
    if (waited >= timeOutMs) {
      p.failure = PrinterTimeOut;
      return p.failure;
    }
    usleep(kExitPollMs * 1000);
  }
  reapCommand(p, Reap::Wait);
  p.failure = 0;
  return PrinterSelected;
}

void setPrinterTimeOut(int milliseconds) {
  timeOutMs = milliseconds;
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

std::string printerDestination(int port) {
  return validPort(port) ? configuredValue(port) : std::string();
}
