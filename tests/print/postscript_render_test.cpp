// The PostScript job as a PostScript interpreter sees it: it must run without error and show the
// entry's lines, accented letters included, on the pages the job's geometry gives.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "print/print_job.h"
#include "print_capture.h"

namespace {

bool haveGhostscript() {
  return std::system("command -v gs > /dev/null 2>&1") == 0;
}

// Runs the command; its standard output and error, and whether it exited with 0.
bool run(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return false;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The page's lines without the leading and trailing blanks of their placement.
std::vector<std::string> pageLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    size_t first = line.find_first_not_of(' ');
    size_t last = line.find_last_not_of(" \r");
    if (first != std::string::npos) lines.push_back(line.substr(first, last - first + 1));
  }
  return lines;
}

std::string utf8Of(const std::string& cp437) {
  std::string out;
  for (char c : cp437) out += cp437Utf8(static_cast<uint8_t>(c));
  return out;
}

// Every printable ASCII character and every CP437 character with a Latin-1 or ƒ form: the letters
// of the accent table and the others that the standard fonts carry.
std::string allPrintableLetters() {
  std::string line;
  for (int b = 0x21; b <= 0xFE; ++b) {
    char32_t u = cp437ToUnicode(static_cast<uint8_t>(b));
    if (u < 0x7F || (u >= 0xA1 && u <= 0xFF) || u == 0x192) line.push_back(static_cast<char>(b));
  }
  return line;
}

// The PostScript job of a text, printed on LPT1; the text pages ghostscript makes of it.
class PostScriptRender : public PrintCapture {
 protected:
  void printAsPostScript(const std::string& text) {
    TextView view = textViewTemplate;
    view.text = text.c_str();
    view.drawing = 0xFF;
    loadText(&view);
    printPostScript(&view, 0);
    releaseText(&view);
  }
  // The pages (pattern: a file name, %d for the page number) after the PostScript file prefix,
  // when not empty; whether gs ran without error, its messages in output.
  bool renderPages(const std::string& pattern, const std::string& prefix, std::string* output) {
    std::string before = prefix.empty() ? "" : "'" + prefix + "' ";
    return run("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=txtwrite -sOutputFile='" + pattern + "' " +
                   before + "'" + file + "'",
               output);
  }
};

TEST_F(PostScriptRender, AccentedLinesRenderOnTheExpectedPages) {
  if (!haveGhostscript()) GTEST_SKIP() << "gs is not installed";
  // 57 lines fill a page (baselines 732 down to 60), so 60 lines take two pages.
  std::vector<std::string> lines;
  lines.push_back(allPrintableLetters());
  for (int i = 2; i <= 60; ++i) {
    lines.push_back("L\xa1nea " + std::to_string(i) +
                    ": a\xa4o, caf\x82, \x81"
                    "ber, (x) \\ \x8f\x92\x80 \xe1");
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  text.pop_back();
  printAsPostScript(text);

  std::string output;
  bool ok = renderPages(path("page%d.txt"), "", &output);
  EXPECT_TRUE(ok) << output;
  EXPECT_EQ(output, "");
  ASSERT_TRUE(std::filesystem::exists(path("page1.txt")));
  ASSERT_TRUE(std::filesystem::exists(path("page2.txt")));
  EXPECT_FALSE(std::filesystem::exists(path("page3.txt")));
  std::vector<std::string> shown = pageLines(readText(path("page1.txt")));
  std::vector<std::string> second = pageLines(readText(path("page2.txt")));
  EXPECT_EQ(shown.size(), 57u);
  EXPECT_EQ(second.size(), 3u);
  shown.insert(shown.end(), second.begin(), second.end());
  ASSERT_EQ(shown.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(shown[i], utf8Of(lines[i]));
  }
}

// A document's own characters print by their glyphs where the font has them (Cyrillic, Greek,
// Latin capitals, arrows, the euro, quotes and dashes) and as "?" where it has none (the check
// mark); a byte that was given up for them (Ç's 0x80) no longer prints its code page 437 letter.
TEST_F(PostScriptRender, TheDocumentsOwnCharactersShowByTheirGlyphs) {
  if (!haveGhostscript()) GTEST_SKIP() << "gs is not installed";
  const struct {
    uint8_t byte;
    char32_t c;
  } own[] = {{0x80, U'\u0416'}, {0x81, U'\u0436'}, {0x9B, U'\u03A9'}, {0x9C, U'\u03C2'},
             {0x9D, U'\u00C1'}, {0x9E, U'\u0141'}, {0x05, U'\u2192'}, {0x1B, U'\u2713'},
             {0xA6, U'\u20AC'}, {0xA7, U'\u201C'}, {0xA8, U'\u201D'}, {0xA9, U'\u2014'}};
  useCp437Characters();
  for (const auto& o : own) ASSERT_TRUE(setOwnCharacter(o.byte, o.c, '?'));
  printAsPostScript("\x80\x81 \x9B\x9C \x9D\x9E \x05 \x1B \xA6 \xA7\x82\xA8 \xA9");
  useCp437Characters();

  // An interpreter without the Unicode decoding resource (as printers have it) still runs the
  // job and finds the glyphs named uniXXXX and those of Latin-1 (here after a prefix that hides
  // the resource from it).
  std::ofstream(path("hide.ps"))
      << "/resourcestatus { 1 index /Decoding eq 1 index /Category eq and\n"
         " { pop pop false } { //resourcestatus } ifelse } bind def\n";
  const struct {
    const char* prefix;
    const char* shown;
  } interpreters[] = {
      {"", "\u0416\u0436 \u03A9\u03C2 \u00C1\u0141 \u2192 ? \u20AC \u201C\u00E9\u201D \u2014"},
      {"hide.ps", "?? \u03A9\u03C2 \u00C1? ? ? ? ?\u00E9? ?"},
  };
  for (const auto& interpreter : interpreters) {
    SCOPED_TRACE(*interpreter.prefix ? "without the decoding resource" : "ghostscript");
    std::string prefix = *interpreter.prefix ? path(interpreter.prefix) : "";
    std::string output;
    bool ok = renderPages(path("page.txt"), prefix, &output);
    EXPECT_TRUE(ok) << output;
    EXPECT_EQ(output, "");
    EXPECT_EQ(pageLines(readText(path("page.txt"))), std::vector<std::string>{interpreter.shown});
  }
}

}  // namespace
