// The pseudo-terminal driver of bench/records_bench.sh: the time from the key that closes the
// intro window to the top-level menu on the screen, with the program's peak RSS. Each run opens
// the program on an 80 x 25 pseudo-terminal, waits for the intro, sends Enter, waits for the
// menu title, then quits with Esc and waits for the program to end.
//
// usage: bench_menu_pty RUNS COMMAND [ARGS...]   (COMMAND shows a document of
//                                                 bench/viewer_bench.py; it may be a wrapper
//                                                 such as strace around the viewer)
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
};

Session start(char** argv) {
  Session s;
  struct winsize size = {25, 80, 0, 0};
  s.pid = forkpty(&s.fd, nullptr, nullptr, &size);
  if (s.pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    execvp(argv[0], argv);
    _exit(127);
  }
  return s;
}

// Reads until text has appeared in the output; false when the program ended or went quiet.
bool waitFor(Session& s, const std::string& text) {
  char buffer[1 << 16];
  while (s.output.find(text) == std::string::npos) {
    struct pollfd p = {s.fd, POLLIN, 0};
    if (poll(&p, 1, 30000) <= 0) return false;
    ssize_t got = read(s.fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    s.output.append(buffer, static_cast<size_t>(got));
  }
  return true;
}

long peakRssKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// Esc in the top-level menu ends the program; the output is drained so that it never blocks.
void quit(Session& s) {
  if (write(s.fd, "\x1b", 1) < 0) std::perror("write");
  char buffer[1 << 12];
  for (;;) {
    struct pollfd p = {s.fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0 || read(s.fd, buffer, sizeof buffer) <= 0) break;
  }
  close(s.fd);
  int status;
  waitpid(s.pid, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RUNS COMMAND [ARGS...]\n", argv[0]);
    return 2;
  }
  int runs = std::max(1, std::atoi(argv[1]));
  std::vector<double> times;
  long rss = 0;
  for (int i = 0; i < runs; ++i) {
    Session s = start(argv + 2);
    if (!waitFor(s, "BENCH INTRO")) {
      std::fprintf(stderr, "no intro on the screen\n");
      return 1;
    }
    s.output.clear();
    auto sent = Clock::now();
    if (write(s.fd, "\r", 1) < 0) std::perror("write");
    if (!waitFor(s, "Temas")) {
      std::fprintf(stderr, "no topics menu on the screen\n");
      return 1;
    }
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    rss = std::max(rss, peakRssKiB(s.pid));
    quit(s);
  }
  std::sort(times.begin(), times.end());
  std::printf("%.2f %.2f %ld\n", times[times.size() / 2], times.front(), rss);
  return 0;
}
