// The pseudo-terminal driver of bench/viewer_bench.sh: figures (a) to (c) of the viewer next to
// less and grep on the same text. Each program runs on its own 80 x 25 pseudo-terminal; a run
// ends with a hang-up (the terminal closes), which ends both the viewer and less.
//
// usage: bench_viewer_pty DIR RUNS   (DIR as bench/viewer_bench.py generate made it, with the
//                                     viewer in DIR/viewer)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// A child process on its own pseudo-terminal and what it has written so far. The constructor
// starts it and hangUp() closes the terminal and reaps it. There is no destructor, so every
// session needs exactly one hangUp(); a copy would share the same descriptor and pid.
struct PtySession {
  pid_t pid = -1;
  int fd = -1;
  std::string output;
  Clock::time_point start;

  PtySession(const std::vector<std::string>& argv, const char* extraEnv = nullptr) {
    struct winsize size = {25, 80, 0, 0};
    // Taken before the fork, so the figures include process creation, exec and the program's own
    // start.
    start = Clock::now();
    pid = forkpty(&fd, nullptr, nullptr, &size);
    if (pid == 0) {
      setenv("TERM", "xterm-256color", 1);
      // putenv keeps the pointer itself, which is enough here because exec follows at once and
      // copies the environment.
      if (extraEnv) putenv(const_cast<char*>(extraEnv));
      std::vector<char*> args;
      args.reserve(argv.size() + 1);
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      // _exit, not exit: the child holds a copy of the parent's stdio buffers, and flushing them
      // would print pending output a second time.
      _exit(127);
    }
  }

  // Reads until text has appeared since the last clear; the time it appeared.
  Clock::time_point waitFor(const std::string& text) {
    char buffer[1 << 16];
    auto deadline = Clock::now() + std::chrono::seconds(30);
    // The whole output is searched after each read, so a text split across two reads is still
    // found. A text already there returns at once without reading.
    while (output.find(text) == std::string::npos) {
      struct pollfd p = {fd, POLLIN, 0};
      // The poll timeout restarts with each piece of output; the deadline also stops a program
      // that keeps writing without ever showing the text.
      if (Clock::now() > deadline || poll(&p, 1, 30000) <= 0) {
        std::fprintf(stderr, "timed out waiting for '%s'\n", text.c_str());
        std::exit(1);
      }
      ssize_t got = read(fd, buffer, sizeof buffer);
      // On Linux, reading the master side fails with EIO once the child's side is closed, so an
      // error counts as the end too.
      if (got <= 0) {
        std::fprintf(stderr, "the program ended before '%s'\n", text.c_str());
        std::exit(1);
      }
      output.append(buffer, static_cast<size_t>(got));
    }
    return Clock::now();
  }

  void send(const std::string& bytes) {
    if (write(fd, bytes.data(), bytes.size()) < 0) std::perror("write");
  }

  // Works only before hangUp(): once the process has been reaped its /proc entry is gone and the
  // result is 0.
  long peakRssKiB() const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
  }

  Clock::time_point hangUp() {
    close(fd);
    int status;
    waitpid(pid, &status, 0);
    return Clock::now();
  }
};

// Takes a copy, so the caller's order stays. An even count gives the upper middle value: of 4
// values, the third smallest. The list must not be empty.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

const std::string kIntroMark = "BENCH INTRO";
const std::string kLastTitle = "Zz last entry";

// Open, wait for the first frame (its marker), hang up, wait for the end.
double openAndQuit(const std::vector<std::string>& argv, const std::string& marker,
                   const char* env = nullptr) {
  PtySession s(argv, env);
  s.waitFor(marker);
  return msSince(s.start, s.hangUp());
}

struct SearchResult {
  double ms;
  long rssKiB;
};

// Goes from the intro through the topics menu to the search prompt, each key sent only after the
// screen that expects it has appeared. Only the last step is timed.
SearchResult searchRun(const std::string& viewer, const std::string& word) {
  PtySession s({viewer});
  s.waitFor(kIntroMark);
  s.send("\r");
  s.waitFor("Temas");
  s.send("\x1b[18~");
  s.waitFor("Search for");
  // Drops the earlier screens, so that the title can match only what is drawn after the word is
  // sent.
  s.output.clear();
  auto started = Clock::now();
  s.send(word + "\r");
  auto found = s.waitFor(kLastTitle);
  long rss = s.peakRssKiB();
  s.hangUp();
  return {msSince(started, found), rss};
}

// Wall time from before the fork until the command is reaped, without a pseudo-terminal and with
// standard output discarded.
double commandRun(const std::vector<std::string>& argv) {
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status;
  waitpid(pid, &status, 0);
  return msSince(start, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DIR RUNS\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  int runs = std::max(1, std::atoi(argv[2]));
  std::string viewer = dir + "/viewer", text = dir + "/text.txt", word;
  std::ifstream(dir + "/word") >> word;

  // Opened at the end, so that tellg() gives the file's size.
  std::ifstream document(dir + "/document.bin", std::ios::ate | std::ios::binary);
  std::printf("document: %.1f MB in %s/document.bin; each figure the median of %d runs\n",
              static_cast<double>(document.tellg()) / 1e6, dir.c_str(), runs);

  std::vector<double> ours, less, floor;
  for (int i = 0; i < runs; ++i) {
    // Interleaved, so both see the same machine.
    ours.push_back(openAndQuit({viewer}, kIntroMark));
    // The text holds code page 437 bytes: as latin1, less shows them without asking first.
    less.push_back(openAndQuit({"less", text}, "Intro", "LESSCHARSET=latin1"));
    // The floor: terminal, fork, exec and hang-up with almost no work between. exec puts sleep in
    // the shell's place, so the hang-up ends the very process being waited for.
    floor.push_back(openAndQuit({"/bin/sh", "-c", "echo BENCH INTRO; exec sleep 9"}, kIntroMark));
  }
  double o = median(ours), l = median(less), f = median(floor);
  std::printf(
      "(a) open -> first frame -> quit: viewer %.2f ms, less %.2f ms, ratio %.2f "
      "(target <= 0.5); a shell that prints one line takes %.2f ms\n",
      o, l, o / l, f);

  std::vector<double> search, grep;
  long rss = 0;
  for (int i = 0; i < runs; ++i) {
    SearchResult r = searchRun(viewer, word);
    search.push_back(r.ms);
    // The highest peak of all runs is kept, not the median.
    rss = std::max(rss, r.rssKiB);
    // Counting makes grep read the whole text; GNU grep could otherwise stop at the first match
    // when its output goes to /dev/null.
    grep.push_back(commandRun({"grep", "-ic", word, text}));
  }
  double s = median(search), g = median(grep);
  std::printf(
      "(b) F7 search to the last entry (typing the word and Enter, to the found entry on the "
      "screen): viewer "
      "%.2f ms, grep -ic %.2f ms, ratio %.2f (target <= 2)\n",
      s, g, s / g);
  std::printf("(c) peak RSS while the found entry is shown: %.2f MiB (target <= 4 MiB)\n",
              static_cast<double>(rss) / 1024.0);
  return 0;
}
