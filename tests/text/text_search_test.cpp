#include "text/text_search.h"

#include <map>
#include <string>
#include <vector>

#include "text_test_util.h"

namespace {

struct FindCase {
  std::string name;
  std::string text;
  std::string setup;  // a script run before the search
  uint16_t flags;
  std::string pattern;
  int found;
  int32_t line, column;
};

TEST(TextSearch, FindsTheWantedOccurrence) {
  const FindCase cases[] = {
      {"occurrence at the cursor", "xx abc", "rrr", 0, "abc", 1, 1, 6},
      {"ends at the end of the last line", "one\ntwo abc", "", 0, "abc", 1, 2, 7},
      {"across a line end", "ab\ncd", "", 0, "b\nc", 1, 2, 1},
      {"longer than the rest of the text", "abc\nde", "r", 0, "bc\ndef", 0, 1, 1},
      {"longer than any line", "ab\ncd", "", 0, std::string(600, 'a'), 0, 1, 0},
      {"the last byte", "xyz", "", 0, "z", 1, 1, 3},
      {"nothing follows the last byte", "xyz", "", 0, "z\n", 0, 1, 0},
      {"empty pattern matches at the cursor", "abc", "rr", 0, "", 1, 1, 2},
      {"empty pattern at the end of the text", "abc", "E", 0, "", 1, 1, 3},
      {"case must match without FindIgnoreCase", "ABC abc", "", 0, "abc", 1, 1, 7},
      {"ignoring case", "x ABC", "", FindIgnoreCase, "abc", 1, 1, 5},
      {"an accented pattern finds the capital", "un CAF\x90 noir", "", FindIgnoreCase, "caf\x82", 1,
       1, 7},
      {"an accent without a capital finds the bare letter", "ECOLE", "", FindIgnoreCase,
       "\x8a"
       "cole",
       1, 1, 5},
      {"accented text finds the unaccented pattern", "d\x8aj\x85", "", FindIgnoreCase, "DEJA", 1, 1,
       4},
      {"accents must match exactly otherwise", "CAF\x90", "", 0, "caf\x82", 0, 1, 0},
      {"FindCount 2 over words", "aa aa", "", 2, "aa", 2, 1, 5},
      {"FindCount 2 counts overlaps", "aaaa", "", 2, "aa", 2, 1, 3},
      {"FindCount 5 finds too few", "aaaa", "", 5, "aa", 3, 1, 0},
      {"from the top", "[a]\nb [c]", "dE", FindFromTop, "[", 1, 1, 1},
      {"searches never wrap", "[a]\nb [c]", "dE", 0, "[", 0, 2, 5},
      {"not found from the top leaves line 1, column 0", "abc\ndef", "dE", FindFromTop, "[", 0, 1,
       0},
      {"a line feed in the pattern matches a line end", "a\n\nb", "", 0, "\n\nb", 1, 3, 1},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedView v(c.text.c_str(), 20, 4);
    runScript(&v.view, c.setup);
    std::string pattern = c.pattern;
    EXPECT_EQ(findText(&v.view, c.flags, pattern.data()), c.found);
    EXPECT_EQ(v.view.current->number, c.line);
    EXPECT_EQ(v.view.column, c.column);
    EXPECT_EQ(v.view.markLine, 0);
    expectInvariants(v.view);
  }
}

TEST(TextSearch, IgnoreCaseLeavesThePatternUpperCased) {
  LoadedView v("x");
  char pattern[] = "caf\x82 \x8a";
  findText(&v.view, FindIgnoreCase, pattern);
  EXPECT_EQ(std::string(pattern), "CAF\x90 E");
}

TEST(TextSearch, MarkSetsTheBlockToTheOccurrence) {
  LoadedView v("find the WORD here", 20, 2);
  EXPECT_EQ(findText(&v.view, FindFromTop | FindIgnoreCase | FindMark, "word"), 1);
  EXPECT_EQ(v.view.markLine, 1);
  EXPECT_EQ(v.view.markColumn, 9);
  EXPECT_EQ(v.view.column, 13);
  redraw(&v.view, RedrawAll);
  EXPECT_EQ(attributeRows({{'.', 0x07}, {'I', 0x70}}, 0, 1, 0, 20)[0], ".........IIII.......");
}

TEST(TextSearch, EmptyPatternMarksAnEmptyBlock) {
  LoadedView v("abc");
  runScript(&v.view, "r");
  EXPECT_EQ(findText(&v.view, FindMark, ""), 1);
  EXPECT_EQ(v.view.markLine, 1);
  EXPECT_EQ(v.view.markColumn, 1);
  EXPECT_EQ(v.view.column, 1);
}

TEST(TextSearch, ResultRowKeepsOrScrollsTheView) {
  struct Case {
    std::string setup;
    uint16_t flags;
    int target;
    int32_t line;
    int16_t row;
  };
  const Case cases[] = {
      {"", FindFromTop, 12, 12, 11},
      {"", FindFromTop, 40, 40, 18},
      {"ddddd", 0, 9, 9, 8},
      {"ddddd", 0, 36, 36, 18},
  };
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + ".\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    LoadedView v(text.c_str(), 20, 20);
    runScript(&v.view, c.setup);
    std::string pattern = "line " + std::to_string(c.target) + ".";
    EXPECT_EQ(findText(&v.view, c.flags, pattern.data()), 1);
    EXPECT_EQ(v.view.current->number, c.line);
    EXPECT_EQ(v.view.row, c.row);
    redraw(&v.view, RedrawAll);
    EXPECT_EQ(v.view.current->number - v.view.row, c.line - c.row);  // the top line shown
  }
}

TEST(TextSearch, TabLikeSearchWrapsThroughTheTop) {
  LoadedView v("[one]\ntext [two]\nend");
  std::vector<int32_t> positions;
  for (int i = 0; i < 3; ++i) {
    if (findText(&v.view, 0, "[") == 0) findText(&v.view, FindFromTop, "[");
    positions.push_back(v.view.current->number * 100 + v.view.column);
  }
  EXPECT_EQ(positions, (std::vector<int32_t>{101, 206, 101}));
}

TEST(TextSearch, FindsUncommittedTyping) {
  LoadedView v("abc\ndef");
  runScript(&v.view, "E+x+y");
  EXPECT_EQ(findText(&v.view, FindFromTop, "cxy\nd"), 1);
  EXPECT_EQ(v.view.lineDirty, 0);
  EXPECT_EQ(v.view.current->number, 2);
}

}  // namespace
