/*
 * Checks where cursor movements end, by line, column and view row, and what they report when they
 * cannot go further. Most run as scripts of one-letter commands; the tests of return values call
 * the functions directly. A move to another line first commits what was typed in the current one,
 * and some moves that fail do so too. Lines count from 1, columns and rows from 0.
 */
#include "text/text_navigation.h"

#include <string>
#include <vector>

#include "text_test_util.h"

namespace {

using Rows = std::vector<std::string>;

// The last line gets no line feed, so the text has exactly count lines and no empty one after
// them.
std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + (i < count ? "\n" : "");
  return text;
}

// One script run from the start of a text in a view of the given height, and the cursor position
// it must end at.
struct MoveCase {
  std::string name;
  std::string text;
  int height;
  std::string script;
  int32_t line, column, row;
};

TEST(TextNavigation, MovesEndWhereExpected) {
  std::string forty = numberedLines(40);
  std::string carry =
      std::string(35, 'a') + "\n" + std::string(10, 'b') + "\n" + std::string(35, 'c');
  const MoveCase cases[] = {
      {"column lowered on a short line and kept", carry, 4, std::string(30, 'r') + "dd", 3, 10, 2},
      {"charRight at a line end", "ab\ncd", 4, "Er", 2, 0, 1},
      {"charRight at the end of the text", "ab\ncd", 4, "dErr", 2, 2, 1},
      {"charLeft at column 0", "ab\ncd", 4, "dl", 1, 2, 0},
      {"charLeft at the start of the text", "ab\ncd", 4, "ll", 1, 0, 0},
      {"lineDown on the last line", "ab\ncd", 4, "ddd", 2, 0, 1},
      {"pageDown to the bottom row", forty, 20, "dddN", 20, 0, 19},
      {"pageDown from the bottom row scrolls", forty, 20, "dddNN", 39, 0, 19},
      {"pageDown stops on the last line", forty, 20, "NNNN", 40, 0, 19},
      {"pageUp to the top row", forty, 20, "NNP", 20, 0, 0},
      {"pageUp from the top row moves 19 lines", forty, 20, "NNPP", 1, 0, 0},
      {"goBottom on a short text", "a\nb\nc\nd\neee", 20, "B", 5, 3, 4},
      {"goBottom then goTop", forty, 20, "rBT", 1, 0, 0},
      {"lineEnd and lineStart", "hello", 4, "EH", 1, 0, 0},
      {"wordRight over two spaces", "alpha  beta", 4, ">", 1, 7, 0},
      {"wordRight to the next line with a word", "one two\n\n  three", 4, "rrrr>", 3, 2, 2},
      {"wordRight at the end of the text", "one two", 4, "rrrr>>", 1, 7, 0},
      {"wordLeft from a word's first letter", "alpha  beta", 4, "><", 1, 0, 0},
      {"wordLeft from inside a word", "alpha  beta", 4, "rrrrrrrrr<", 1, 7, 0},
      {"wordLeft across a line end", "one\ntwo", 4, "d<", 1, 0, 0},
      {"wordLeft over blank lines", "one two\n\n\n  x", 4, "dddrr<", 1, 4, 0},
      {"an accented letter is a word character",
       "a\x82"
       "b c",
       4, ">", 1, 4, 0},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedView v(c.text.c_str(), 20, c.height);
    runScript(&v.view, c.script);
    EXPECT_EQ(v.view.current->number, c.line);
    EXPECT_EQ(v.view.column, c.column);
    EXPECT_EQ(v.view.row, c.row);
    expectInvariants(v.view);
  }
}

TEST(TextNavigation, ResultsAtTheLimits) {
  LoadedView v("ab\ncd");
  EXPECT_EQ(charLeft(&v.view), 0);
  EXPECT_EQ(lineUp(&v.view), 0);
  EXPECT_EQ(wordLeft(&v.view), 0);
  EXPECT_EQ(lineDown(&v.view), 1);
  EXPECT_EQ(lineDown(&v.view), 0);
  lineEnd(&v.view);
  EXPECT_EQ(charRight(&v.view), 0);
  EXPECT_EQ(wordRight(&v.view), 0);
  EXPECT_EQ(charAtCursor(&v.view), '\n');  // also at the end of the last line
}

TEST(TextNavigation, LineDownOnTheLastLineOnlyCommits) {
  LoadedView v("ab");
  runScript(&v.view, "E+x");
  // The result is 0 because the cursor did not move, yet the typed x has reached the stored line.
  EXPECT_EQ(lineDown(&v.view), 0);
  EXPECT_EQ(v.view.lineDirty, 0);
  EXPECT_EQ(std::string(v.view.current->text), "abx");
}

TEST(TextNavigation, GotoLineLimits) {
  LoadedView v("ab\ncd\nef");
  runScript(&v.view, "E+x");
  EXPECT_EQ(gotoLine(&v.view, 4), 0);
  EXPECT_EQ(v.view.lineDirty, 1);  // no commit above lineCount
  EXPECT_EQ(gotoLine(&v.view, 0), 0);
  EXPECT_EQ(v.view.lineDirty, 0);  // 0 commits first
  EXPECT_EQ(gotoLine(&v.view, 3), 1);
  EXPECT_EQ(v.view.current->number, 3);
  // The cursor stood at column 3 after typing, and the target line has only two characters.
  EXPECT_EQ(v.view.column, 2);
  EXPECT_EQ(v.view.row, 0);  // kept: the view's top line moved with the cursor
  runScript(&v.view, "Tdd");
  EXPECT_EQ(gotoLine(&v.view, 1), 1);
  EXPECT_EQ(v.view.row, 0);  // the repaint lowered it: line 1 is in the top row
}

TEST(TextNavigation, WordMoveOutOfTheViewScrollsIt) {
  LoadedView v("a b\nc d\ne f\ng h\ni j\nk l");
  runScript(&v.view, "dddE");
  EXPECT_EQ(v.view.row, 3);
  runScript(&v.view, ">");
  EXPECT_EQ(v.view.current->number, 5);
  EXPECT_EQ(v.view.row, 3);
  EXPECT_EQ(v.rows(), (Rows{"c d       ", "e f       ", "g h       ", "i j       "}));
}

}  // namespace
