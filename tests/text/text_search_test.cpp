/*
 * Runs findText on small texts and checks its result, the cursor and the marked block it leaves.
 * Table rows are each loaded into a fresh LoadedView, a setup script places the cursor, and one
 * search runs from there. A hit leaves the cursor just after the occurrence, so a repeated forward
 * search goes on to the next one, while a backward search has to pass over the one just found. A
 * miss leaves the cursor in place, or at the top if the search began there. Texts and patterns are
 * code page 437 bytes, compared through a key table when case is ignored; the table's own rules
 * are checked as well.
 */
#include "text/text_search.h"

#include <map>
#include <string>
#include <vector>

#include "text/search_keys.h"
#include "text_test_util.h"

namespace {

struct FindCase {
  std::string name;
  std::string text;
  std::string setup;  // a script run before the search
  // Find flags, with a wanted number of occurrences in the low bits; 0 asks for the first.
  uint16_t flags;
  std::string pattern;
  // The expected return value: the number of occurrences counted, which falls short of the wanted
  // number on a miss.
  int found;
  // The expected cursor, with lines from 1 and columns from 0; for a hit, the place after the
  // occurrence.
  int32_t line, column;
};

TEST(TextSearch, FindsTheWantedOccurrence) {
  // Overlaps count: "aa" starts at 0, 1 and 2 in "aaaa", so the second hit ends at column 3, while
  // a wanted count of 5 returns 3 and leaves the cursor at 0. Some literals are split after a hex
  // escape because a following letter such as c or e would be read as another hex digit.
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
      {"cafe finds caf\u00e9", "un caf\x82", "", FindIgnoreCase, "cafe", 1, 1, 7},
      {"zurich finds Z\u00fcrich", "in Z\x81rich", "", FindIgnoreCase, "zurich", 1, 1, 9},
      {"CREPES finds cr\u00eapes", "des cr\x88pes", "", FindIgnoreCase, "CREPES", 1, 1, 10},
      {"senor finds Se\u00f1or", "Se\xA4or", "", FindIgnoreCase, "senor", 1, 1, 5},
      {"\u00c6 finds \u00e6",
       "\x91"
       "on",
       "", FindIgnoreCase, "\x92ON", 1, 1, 3},
      {"\u00df is a letter of its own", "strasse", "", FindIgnoreCase,
       "stra\xE1"
       "e",
       0, 1, 0},
      {"a space matches a line end",
       "men\xA3 del\nd\xA1"
       "a",
       "", FindIgnoreCase, "menu del dia", 1, 2, 3},
      {"and a space still", "menu del dia", "", FindIgnoreCase,
       "MEN\xA3 DEL D\xA1"
       "A",
       1, 1, 12},
      {"a space matches no other character", "menu-del", "", FindIgnoreCase, "menu del", 0, 1, 0},
      {"only through the keys", "del\ndia", "", 0, "del dia", 0, 1, 0},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedView v(c.text.c_str(), 20, 4);
    runScript(&v.view, c.setup);
    // A copy, because findText may rewrite the pattern and the table is const.
    std::string pattern = c.pattern;
    EXPECT_EQ(findText(&v.view, c.flags, pattern.data()), c.found);
    EXPECT_EQ(v.view.current->number, c.line);
    EXPECT_EQ(v.view.column, c.column);
    // Without FindMark a hit must leave no block; marked lines count from 1, so 0 means none.
    EXPECT_EQ(v.view.markLine, 0);
    expectInvariants(v.view);
  }
}

// The previous occurrence: the last that ends before the cursor, so that after a hit (the cursor
// after it) the one before it is found.
TEST(TextSearch, BackwardFindsThePreviousOccurrence) {
  // An occurrence ending exactly at the cursor does not count: in "ab ab ab" with the cursor at 8,
  // the last one ends there and the one ending at 5 is found. From column 7 the last one ends
  // beyond the cursor, with the same result. Unlike a forward search, an empty pattern finds
  // nothing.
  const FindCase cases[] = {
      {"the one before the hit", "ab ab ab", "E", 0, "ab", 1, 1, 5},
      {"from inside an occurrence", "ab ab ab", "rrrrrrr", 0, "ab", 1, 1, 5},
      {"an earlier line", "ab\nxx\nab", "ddE", 0, "ab", 1, 1, 2},
      {"ignoring case and accents", "CAF\x90\ncafe", "dE", FindIgnoreCase, "cafe", 1, 1, 4},
      {"across a line end", "a\nb a b", "dE", FindIgnoreCase, "a b", 1, 2, 1},
      {"none before the cursor", "ab ab", "rr", 0, "ab", 0, 1, 2},
      {"none at all", "ab", "E", 0, "x", 0, 1, 2},
      {"an empty pattern finds nothing", "ab", "E", 0, "", 0, 1, 2},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedView v(c.text.c_str(), 20, 4);
    runScript(&v.view, c.setup);
    std::string pattern = c.pattern;
    EXPECT_EQ(findText(&v.view, c.flags | FindBackward | FindMark, pattern.data()), c.found);
    EXPECT_EQ(v.view.current->number, c.line);
    EXPECT_EQ(v.view.column, c.column);
    // The mark is checked only after a hit, as a miss has no occurrence to mark.
    if (c.found) {
      EXPECT_NE(v.view.markLine, 0);
    }
    expectInvariants(v.view);
  }
}

// Every byte's key is the smallest of the bytes sharing it, so a key is its own key.
TEST(TextSearch, ClassicKeysJoinCaseAccentsAndLineEnds) {
  const SearchKeys& keys = classicSearchKeys();
  for (int b = 0; b < 256; ++b) {
    // With both checks, folding a key again changes nothing and no byte maps to a larger one.
    EXPECT_EQ(keys[keys[b]], keys[b]) << b;
    EXPECT_LE(keys[b], b) << b;
  }
  // The bytes of a group must share one key: a letter's cases and accented forms, or the line feed
  // and the space, which is how a space in a pattern can match a line end.
  const std::vector<std::string> groups = {
      "Ee\x82\x88\x89\x8a\x90", "Nn\xA4\xA5", "Cc\x80\x87", "\x91\x92", "\xE4\xE5", "\n "};
  for (const std::string& group : groups)
    for (char c : group)
      EXPECT_EQ(keys[static_cast<uint8_t>(c)], keys[static_cast<uint8_t>(group[0])]) << group;
  EXPECT_NE(keys[0xE1], keys['s']);  // \u00df
  EXPECT_NE(keys['a'], keys['b']);
  EXPECT_EQ(keys[0], 0);  // the end of the text matches no pattern character
}

TEST(TextSearch, IgnoreCaseLeavesThePatternUpperCased) {
  LoadedView v("x");
  char pattern[] = "caf\x82 \x8a";
  findText(&v.view, FindIgnoreCase, pattern);
  // The letter 0x82 has a capital in the code page, 0x90, and becomes it; 0x8a has none and falls
  // back to a plain E.
  EXPECT_EQ(std::string(pattern), "CAF\x90 E");
}

TEST(TextSearch, MarkSetsTheBlockToTheOccurrence) {
  LoadedView v("find the WORD here", 20, 2);
  EXPECT_EQ(findText(&v.view, FindFromTop | FindIgnoreCase | FindMark, "word"), 1);
  // The mark goes to the start of the occurrence and the cursor to its end, so the block covers
  // columns 9 to 12, the four cells drawn in 0x70.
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
  // Mark and cursor both stay at column 1, a block of no length.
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
    // The closing dot makes each pattern match a single line of the text.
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
  // The typed x and y are still only in the edit buffer, yet the pattern runs through them into
  // the next line. The cleared lineDirty afterwards shows that the search committed the line.
  runScript(&v.view, "E+x+y");
  EXPECT_EQ(findText(&v.view, FindFromTop, "cxy\nd"), 1);
  EXPECT_EQ(v.view.lineDirty, 0);
  EXPECT_EQ(v.view.current->number, 2);
}

}  // namespace
