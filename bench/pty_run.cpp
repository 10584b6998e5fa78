// The pseudo-terminal driver of bench/run: runs a program RUNS times on a pseudo-terminal of
// 80 x 25 (or COLSxROWS), following a script of steps, and prints the median of each figure that
// the steps record, in the order recorded, on one line.
//
// usage: bench_pty_run RUNS [--size COLSxROWS] STEP... -- COMMAND [ARGS...]
// Steps:
//   wait=TEXT   read until TEXT has appeared in the output since the last wait or start
//   send=BYTES  write BYTES (\r, \e and \xNN stand for CR, ESC and any byte)
//   start       start the clock and the byte count here (else they start at the fork)
//   time        record the milliseconds since start
//   settle=MS   read until MS ms pass without output
//   bytes=MS    settle, then record the bytes since start
//   rss         record the program's peak resident memory in KiB
//   idle=MS     wait MS ms; record the milliseconds of CPU the program used meanwhile
//   exit        read until the program closes the terminal, and wait for it
// Without exit the run ends with a hang-up: the terminal closes and the program is waited for.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Session {
  pid_t pid = -1;
  int fd = -1;
  std::string output;
  std::size_t searchFrom = 0;
  std::size_t countFrom = 0;
  Clock::time_point start;
};

[[noreturn]] void fail(const Session& s, const std::string& what) {
  std::size_t from = s.output.size() > 400 ? s.output.size() - 400 : 0;
  std::fprintf(stderr, "bench_pty_run: %s; the last output:\n%s\n", what.c_str(),
               s.output.substr(from).c_str());
  std::exit(1);
}

// The terminal's size: 80 x 25 unless --size says otherwise.
struct winsize terminalSize = {25, 80, 0, 0};

Session spawn(char** argv) {
  Session s;
  struct winsize size = terminalSize;
  s.start = Clock::now();
  s.pid = forkpty(&s.fd, nullptr, nullptr, &size);
  if (s.pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    execvp(argv[0], argv);
    _exit(127);
  }
  return s;
}

// One read of what is there within timeoutMs; false on time-out, end of output or error.
bool readSome(Session& s, int timeoutMs) {
  char buffer[1 << 16];
  struct pollfd p = {s.fd, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  ssize_t got = read(s.fd, buffer, sizeof buffer);
  if (got <= 0) return false;
  s.output.append(buffer, static_cast<std::size_t>(got));
  return true;
}

void waitFor(Session& s, const std::string& text) {
  std::size_t at;
  while ((at = s.output.find(text, s.searchFrom)) == std::string::npos)
    if (!readSome(s, 30000)) fail(s, "no '" + text + "' on the screen");
  s.searchFrom = at + text.size();
}

std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    if (c == 'r') {
      out += '\r';
    } else if (c == 'e') {
      out += '\x1b';
    } else if (c == 'x' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

long statusKiB(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// CPU time the process has used, from the scheduler's own count (nanoseconds).
double cpuMs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  stat >> ns;
  return ns / 1e6;
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void finish(Session& s, bool drain) {
  if (drain)
    while (readSome(s, 30000)) {
    }
  close(s.fd);
  int status;
  waitpid(s.pid, &status, 0);
}

std::vector<double> runOnce(const std::vector<std::string>& steps, char** command) {
  std::vector<double> figures;
  Session s = spawn(command);
  bool exited = false;
  for (const std::string& step : steps) {
    std::string name = step.substr(0, step.find('='));
    std::string value = step.find('=') == std::string::npos ? "" : step.substr(step.find('=') + 1);
    if (name == "wait") {
      waitFor(s, unescape(value));
    } else if (name == "send") {
      std::string bytes = unescape(value);
      if (write(s.fd, bytes.data(), bytes.size()) < 0) fail(s, "cannot write");
    } else if (name == "start") {
      s.start = Clock::now();
      s.countFrom = s.output.size();
      s.searchFrom = s.output.size();
    } else if (name == "time") {
      figures.push_back(msSince(s.start));
    } else if (name == "settle" || name == "bytes") {
      while (readSome(s, std::atoi(value.c_str()))) {
      }
      if (name == "bytes") figures.push_back(static_cast<double>(s.output.size() - s.countFrom));
    } else if (name == "rss") {
      figures.push_back(static_cast<double>(statusKiB(s.pid, "VmHWM:")));
    } else if (name == "idle") {
      double before = cpuMs(s.pid);
      usleep(static_cast<useconds_t>(std::atoi(value.c_str())) * 1000);
      figures.push_back(cpuMs(s.pid) - before);
    } else if (name == "exit") {
      finish(s, true);
      exited = true;
    } else {
      fail(s, "unknown step '" + step + "'");
    }
  }
  if (!exited) finish(s, false);
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  int split = 1;
  while (split < argc && std::string(argv[split]) != "--") ++split;
  if (argc < 3 || split + 1 >= argc) {
    std::fprintf(stderr, "usage: %s RUNS [--size COLSxROWS] STEP... -- COMMAND [ARGS...]\n",
                 argv[0]);
    return 2;
  }
  int runs = std::max(1, std::atoi(argv[1]));
  int first = 2;
  if (first + 1 < split && std::string(argv[first]) == "--size") {
    unsigned columns = 0;
    unsigned rows = 0;
    if (std::sscanf(argv[first + 1], "%ux%u", &columns, &rows) != 2 || !columns || !rows) {
      std::fprintf(stderr, "%s: --size wants COLSxROWS, not %s\n", argv[0], argv[first + 1]);
      return 2;
    }
    terminalSize.ws_col = static_cast<unsigned short>(columns);
    terminalSize.ws_row = static_cast<unsigned short>(rows);
    first += 2;
  }
  std::vector<std::string> steps(argv + first, argv + split);
  std::vector<std::vector<double>> figures;
  for (int i = 0; i < runs; ++i) {
    std::vector<double> one = runOnce(steps, argv + split + 1);
    figures.resize(one.size());
    for (std::size_t f = 0; f < one.size(); ++f) figures[f].push_back(one[f]);
  }
  for (std::size_t f = 0; f < figures.size(); ++f) {
    std::vector<double>& values = figures[f];
    std::sort(values.begin(), values.end());
    double value = values[values.size() / 2];
    // Counts print as whole numbers, times with three decimals.
    std::printf(value == std::floor(value) ? "%s%.0f" : "%s%.3f", f ? " " : "", value);
  }
  std::printf("\n");
  return 0;
}
