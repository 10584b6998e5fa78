// Opening and closing the top-level topics menu of a compiled document in process, headless:
// the reading of the record table, the copies and the first frame, without the terminal. For
// perf and callgrind, where bench/run's pseudo-terminal adds too much else.
//
// usage: bench_topics_menu VIEWER [RUNS]   prints the median and the fastest microseconds
#include "app/topics_menu.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/document.h"
#include "input/keyboard.h"
#include "platform/headless.h"
#include "screen/video.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_topics_menu VIEWER [RUNS]\n");
    return 2;
  }
  int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
  Headless h;
  installHeadless(h);
  initScreen();
  if (!openDocument(argv[1])) return 1;
  std::vector<double> us;
  for (int i = 0; i < runs; ++i) {
    pushKey(h, KeyEsc);
    auto start = std::chrono::steady_clock::now();
    topicsMenu(0, " Temas ");
    std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    us.push_back(took.count());
  }
  int entries = entryCount;
  closeDocument();
  std::sort(us.begin(), us.end());
  std::printf("topics menu of %d entries: median %.0f us, fastest %.0f us (%d runs)\n", entries,
              us[us.size() / 2], us[0], runs);
  return 0;
}
