/*
 * Checks how loadText turns a text into the view's list of lines, and how commitLine writes an
 * edited line back into it. Loading leaves the cursor on the first line, expands tabs to spaces
 * and counts lines and characters; releasing the view allows another load. Edits gather in the
 * edit buffer and reach the list only through a commit, which acts only while lineDirty is set.
 * After loads and edits, expectInvariants checks that links, numbers and counts still agree.
 */
#include "text/text_view.h"

#include <string>
#include <vector>

#include "text_test_util.h"

namespace {

using Lines = std::vector<std::string>;

struct LoadCase {
  const char* text;
  // 0 stands for the default: the view must report 4 after loading.
  uint8_t tabSize;
  Lines lines;
};

TEST(TextLoad, SplitsLinesAndExpandsTabs) {
  // A tab fills up to the next stop, so after "abc" it gives 1 space and after "abcd" 4. A line
  // feed at the end opens an empty last line, while other control bytes stay in the text.
  const LoadCase cases[] = {
      {"ab\ncd", 4, {"ab", "cd"}},
      {"ab\ncd\n", 4, {"ab", "cd", ""}},
      {"\n", 4, {"", ""}},
      {"a\n\nb", 4, {"a", "", "b"}},
      {"\tx", 4, {"    x"}},
      {"abc\tx", 4, {"abc x"}},
      {"abcd\tx", 4, {"abcd    x"}},
      {"ab\tx", 4, {"ab  x"}},
      {"ab\t", 4, {"ab  "}},
      {"x\n\t", 4, {"x", "    "}},
      {"a\tb", 0, {"a   b"}},
      {"a\tb", 8, {"a       b"}},
      {"a\rb\x01"
       "c\x03",
       4,
       {"a\rb\x01"
        "c\x03"}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    Headless h;
    startHeadlessScreen(h);
    // Built by hand because LoadedView loads in its constructor, too early to set the tab size; so
    // the view must also be released by hand at the end of each case.
    TextView view = textViewTemplate;
    view.text = c.text;
    view.tabSize = c.tabSize;
    view.drawing = 0xFF;
    loadText(&view);
    EXPECT_EQ(textLines(view), c.lines);
    expectInvariants(view);
    int32_t longest = 0;
    for (const std::string& s : c.lines)
      longest = std::max(longest, static_cast<int32_t>(s.size()));
    EXPECT_EQ(view.longestLine, longest);
    // Line feeds are not counted, only the characters of the lines.
    EXPECT_EQ(view.charCount, committedChars(view));
    EXPECT_EQ(view.current, firstLine(&view));
    EXPECT_EQ(view.row, 0);
    EXPECT_EQ(view.column, 0);
    EXPECT_EQ(view.hScroll, 0);
    EXPECT_EQ(view.lineDirty, 0);
    EXPECT_EQ(view.error, 0);
    EXPECT_EQ(view.drawing, 1);
    EXPECT_EQ(view.width, view.lastColumn + 1);
    EXPECT_EQ(view.tabSize, c.tabSize ? c.tabSize : 4);
    releaseText(&view);
  }
}

TEST(TextLoad, NoTextGivesOneDirtyEmptyLine) {
  for (const char* text : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(text ? "empty" : "null");
    LoadedView v(text);
    EXPECT_EQ(textLines(v.view), Lines{""});
    EXPECT_EQ(v.view.lineCount, 1);
    // The line of an empty text starts dirty, so the commit below sets modified though nothing was
    // typed.
    EXPECT_EQ(v.view.lineDirty, 1);
    commitLine(&v.view);
    EXPECT_EQ(v.view.modified, 1);
    expectInvariants(v.view);
  }
}

TEST(TextLoad, LongLinesLoadWhole) {
  std::string longLine(300, 'x');
  // A different last character shows whether the end of the line was kept.
  longLine[299] = 'z';
  // Above 65535, so a length held in 16 bits would show; the tab before it adds 4 spaces, giving
  // 70004.
  std::string huge(70000, 'h');
  std::string text = "a\n" + longLine + "\n\t" + huge + "\nend";
  LoadedView v(text.c_str());
  Lines lines = textLines(v.view);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], longLine);
  EXPECT_EQ(lines[2], "    " + huge);
  EXPECT_EQ(lines[3], "end");
  EXPECT_EQ(v.view.longestLine, 70004);
  EXPECT_EQ(v.view.charCount, 1 + 300 + 70004 + 3);
  expectInvariants(v.view);
}

TEST(TextLoad, ManyLinesCountPast16Bits) {
  // 70000 line feeds separate 70001 empty lines, so line numbers pass 65535 too.
  std::string text(70000, '\n');
  LoadedView v(text.c_str());
  EXPECT_EQ(v.view.lineCount, 70001);
  goBottom(&v.view);
  EXPECT_EQ(v.view.current->number, 70001);
  expectInvariants(v.view);
}

TEST(TextLoad, SecondLoadDoesNothingAndReleaseAllowsReuse) {
  LoadedView v("\n\n");
  TextLine* head = firstLine(&v.view);
  loadText(&v.view);  // all lines empty: longestLine is 0, the lines still say "loaded"
  EXPECT_EQ(firstLine(&v.view), head);
  EXPECT_EQ(v.view.lineCount, 3);
  // The release clears the list and the edit buffer, so the next loadText no longer takes the view
  // as loaded.
  EXPECT_EQ(releaseText(&v.view), 0);
  EXPECT_EQ(v.view.lines.count, 0);
  EXPECT_EQ(v.view.editBuffer, nullptr);
  v.view.text = "again";
  loadText(&v.view);
  EXPECT_EQ(textLines(v.view), Lines{"again"});
}

TEST(TextCommit, ShorterKeepsTheNodeLongerReplacesIt) {
  struct Case {
    int line;  // 0-based line to edit
    const char* newText;
    bool replaced;
  };
  const Case cases[] = {{0, "a", false},
                        {0, "alpha!", true},
                        {1, "be", false},
                        {1, "betamax", true},
                        {2, "gammaray", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newText);
    LoadedView v("al\nbet\ngam");
    for (int i = 0; i < c.line; ++i) lineDown(&v.view);
    TextLine* before = v.view.current;
    // Read before the commit, because a replaced node may be gone afterwards; from then on the old
    // pointer is only compared.
    int32_t number = before->number;
    std::strcpy(v.view.editBuffer, c.newText);
    // Writing into the buffer directly bypasses insertChar, so the flag is set by hand; without it
    // commitLine would do nothing.
    v.view.lineDirty = 1;
    commitLine(&v.view);
    EXPECT_EQ(v.view.current != before, c.replaced);
    EXPECT_EQ(std::string(v.view.current->text), c.newText);
    EXPECT_EQ(v.view.current->number, number);
    EXPECT_EQ(v.view.modified, 1);
    EXPECT_EQ(v.view.lineDirty, 0);
    expectInvariants(v.view);
    // A replaced node at either end of the list must also become the list's new first or last
    // line.
    if (c.line == 0) {
      EXPECT_EQ(firstLine(&v.view), v.view.current);
    }
    if (c.line == 2) {
      EXPECT_EQ(lastLine(&v.view), v.view.current);
    }
  }
}

TEST(TextCommit, CleanBufferCommitsNothing) {
  LoadedView v("abc");
  commitLine(&v.view);
  EXPECT_EQ(v.view.modified, 0);
}

}  // namespace
