// The text engine's hot paths over a 64 KB entry: findText through the search keys (case and
// accents aside, a space matching a line end) against a plain folding scan of the same bytes, and
// loading a text with tabs. Prints the search ratio and the load cost per byte after the benchmark
// table.
#include "text/text_search.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "text/search_keys.h"
#include "text/text_view.h"

namespace {

constexpr std::size_t kEntryBytes = 64 * 1024;
// Stands once, at the very end, a line end between its words and its accent in capitals.
const char kPattern[] = "zebra cafe";

// Lines of words of about 60 characters, some accented, some indented by tabs.
std::string entryText(bool tabs) {
  const char* words[] = {"the",    "viewer",  "shows",     "\x82t\x82", "entry",
                         "WINDOW", "with",    "scrolling", "text",      "and",
                         "a",      "CAF\x90", "line",      "menu",      "search"};
  std::string text;
  std::size_t line = 0;
  std::size_t w = 0;
  while (text.size() < kEntryBytes - 80) {
    if (tabs && line % 3 == 0) text += '\t';
    for (std::size_t column = 0; column < 60; ++w) {
      std::string word = words[(w * 7 + line) % 15];
      text += word + ' ';
      column += word.size() + 1;
    }
    text += '\n';
    ++line;
  }
  text += "ZEBRA\nCAF\x90";
  return text;
}

// Every start position tried with a byte-by-byte folded comparison: the yardstick.
std::size_t plainFoldedScan(const std::string& text, const std::string& pattern) {
  const SearchKeys& fold = searchKeys;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto* p = reinterpret_cast<const uint8_t*>(pattern.data());
  std::size_t m = pattern.size();
  for (std::size_t i = 0; i + m <= text.size(); ++i) {
    std::size_t j = 0;
    while (j < m && fold[s[i + j]] == p[j]) ++j;
    if (j == m) return i;
  }
  return std::string::npos;
}

void BM_PlainFoldedScan(benchmark::State& state) {
  std::string text = entryText(false);
  std::string pattern = kPattern;
  for (char& c : pattern) c = static_cast<char>(searchKeys[static_cast<uint8_t>(c)]);
  for (auto _ : state) benchmark::DoNotOptimize(plainFoldedScan(text, pattern));
  if (plainFoldedScan(text, pattern) == std::string::npos) state.SkipWithError("not found");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PlainFoldedScan);

void BM_FindTextIgnoreCase(benchmark::State& state) {
  std::string text = entryText(false);
  TextView view = textViewTemplate;
  view.text = text.c_str();
  view.drawing = 0xFF;
  loadText(&view);
  char pattern[sizeof kPattern];
  int found = 0;
  for (auto _ : state) {
    std::copy(std::begin(kPattern), std::end(kPattern), pattern);
    found = findText(&view, FindFromTop | FindIgnoreCase, pattern);
    benchmark::DoNotOptimize(found);
  }
  if (found != 1) state.SkipWithError("not found");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  releaseText(&view);
}
BENCHMARK(BM_FindTextIgnoreCase);

void BM_LoadTextWithTabs(benchmark::State& state) {
  std::string text = entryText(true);
  for (auto _ : state) {
    TextView view = textViewTemplate;
    view.text = text.c_str();
    view.drawing = 0xFF;
    loadText(&view);
    benchmark::DoNotOptimize(view.lineCount);
    releaseText(&view);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadTextWithTabs);

// The console table, plus the ratio of findText to the plain scan.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto find = times_.find("BM_FindTextIgnoreCase");
    auto plain = times_.find("BM_PlainFoldedScan");
    if (find != times_.end() && plain != times_.end() && plain->second > 0) {
      std::printf("findText / plain folded scan: %.2fx (target <= 1.5x)\n",
                  find->second / plain->second);
    }
    auto load = times_.find("BM_LoadTextWithTabs");
    if (load != times_.end()) {
      double bytes = static_cast<double>(entryText(true).size());
      std::printf("load with tabs: %.2f ns per byte\n", load->second / bytes);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
