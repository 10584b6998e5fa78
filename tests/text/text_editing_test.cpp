/*
 * Checks typing, deleting, splitting and joining of lines by the text they leave behind and the
 * place where the cursor ends. A script of one-letter commands drives each view; characters typed
 * into the current line stay uncommitted until a command such as a line move stores them. Typing
 * into a line at the wrap limit, 150 unless the view sets another, moves the text after the last
 * break to the next line. The tests also make line creation fail and check that text and cursor
 * stay as they were.
 */
#include "text/text_editing.h"

#include <string>
#include <vector>

#include "screen/video.h"
#include "text_test_util.h"

namespace {

using Lines = std::vector<std::string>;

// One script run on a freshly loaded text, with the lines and the cursor it must leave. The line
// counts from 1 and the column from 0.
struct EditCase {
  std::string name;
  std::string text;
  std::string script;
  Lines lines;
  int32_t line, column;
};

// 140 letters and a space, then nine more letters: a full line of 150 whose break is at 141.
const std::string kFull = std::string(140, 'a') + " " + std::string(9, 'b');
// What stays of kFull after a wrap: the space at the break remains on the upper line.
const std::string kKept = std::string(140, 'a') + " ";
// Going to the line's start first makes the result independent of where the cursor was.
std::string moveTo(int column) {
  return "H" + std::string(column, 'r');
}

TEST(TextEditing, TypingDeletingSplittingJoining) {
  // Twenty words of five characters make 100, with a break at the end of each word.
  std::string words100;
  for (int i = 0; i < 20; ++i) words100 += "abcd ";
  std::string noBreak(150, 'n');
  // In a wrap of kFull the nine letters from column 141 on move down, and a cursor at 143 becomes
  // 143 - 141 = 2, then 3 after the typed letter. Overwriting inside a full line wraps it too.
  // Moved text joins the next line only if both fit: 10 + 141 = 151 is too long, so it gets a line
  // of its own. A full line without a break takes no typing in either mode. Joining two lines of
  // 100 keeps 150 characters on the first and leaves the cursor at 100.
  const EditCase cases[] = {
      {"overwrite inside", "abc", "r+x", {"axc"}, 1, 2},
      {"overwrite at the end appends", "abc", "E+x", {"abcx"}, 1, 4},
      {"insert inside", "abc", "Ir+x", {"axbc"}, 1, 2},
      {"wrap onto a new last line", kFull, "E+x", {kKept, "bbbbbbbbbx"}, 2, 10},
      {"wrap keeps a cursor before the break",
       kFull,
       moveTo(5) + "+x",
       {std::string(5, 'a') + "x" + std::string(134, 'a') + " ", "bbbbbbbbb"},
       1,
       6},
      {"cursor in the moved text follows it",
       kFull,
       moveTo(143) + "I+x",
       {kKept, "bbxbbbbbbb"},
       2,
       3},
      {"wrap joins the next line, overwriting the space",
       kFull + "\nnext",
       "E+x",
       {kKept, "bbbbbbbbbxnext"},
       2,
       10},
      {"wrap joins the next line, inserting",
       kFull + "\nnext",
       "IE+x",
       {kKept, "bbbbbbbbbx next"},
       2,
       10},
      {"no extra space when the next line starts with one",
       kFull + "\n next",
       "IE+x",
       {kKept, "bbbbbbbbbx next"},
       2,
       10},
      {"wrap before an empty next line",
       kFull + "\n\nz",
       "E+x",
       {kKept, "bbbbbbbbbx", "", "z"},
       2,
       10},
      {"wrap before a next line with no room",
       kFull + "\n" + std::string(141, 'c'),
       "E+x",
       {kKept, "bbbbbbbbbx", std::string(141, 'c')},
       2,
       10},
      {"full line without a break refuses in overwrite", noBreak, "r+x", {noBreak}, 1, 1},
      {"full line without a break refuses in insert", noBreak, "Ir+x", {noBreak}, 1, 1},
      {"a hyphen is a break",
       std::string(100, 'h') + "-" + std::string(49, 'i'),
       "E+x",
       {std::string(100, 'h') + "-", std::string(49, 'i') + "x"},
       2,
       50},
      {"deleteChar inside", "abc", "rX", {"ac"}, 1, 1},
      {"deleteChar at a line end joins", "ab\ncd\nef", "EX", {"abcd", "ef"}, 1, 2},
      {"deleteChar at the end of the text", "ab", "EX", {"ab"}, 1, 2},
      {"joining two lines of 100 wraps once",
       words100 + "\n" + words100,
       "EX",
       {words100 + words100.substr(0, 50), words100.substr(50)},
       1,
       100},
      {"breakLine at column 0", "abc\ndef", "K", {"", "abc", "def"}, 2, 0},
      {"breakLine at the end", "abc\ndef", "EK", {"abc", "", "def"}, 2, 0},
      {"breakLine inside the last line", "abc\ndef", "drK", {"abc", "d", "ef"}, 3, 0},
      {"breakLine keeps uncommitted typing", "abc", "E+x+ylllK", {"ab", "cxy"}, 2, 0},
      {"deleteLine in the middle", "a\nb\nc", "dY", {"a", "c"}, 2, 0},
      {"deleteLine on the last line empties it", "a\nb", "dEY", {"a", ""}, 2, 0},
      {"deleteLine of the only line", "abc", "Y", {""}, 1, 0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedView v(c.text.c_str(), 20, 4);
    runScript(&v.view, c.script);
    EXPECT_EQ(textLines(v.view), c.lines);
    EXPECT_EQ(v.view.current->number, c.line);
    EXPECT_EQ(v.view.column, c.column);
    expectInvariants(v.view);
    // No case here may run into a line that could not be made.
    EXPECT_EQ(v.view.error, 0);
  }
}

TEST(TextEditing, JoinsBeyondTheFirstBufferSizeLoseNothing) {
  std::string a(400, 'a'), b(400, 'b');
  std::string text = a + "\n" + b + "\n" + a;
  LoadedView v(text.c_str());
  // Each pair goes to the line's end and deletes there, which joins the next line: 400, then 800,
  // then 1200 characters.
  runScript(&v.view, "EXEX");  // 1200 characters with no break: kept whole on one line
  EXPECT_EQ(textLines(v.view), (Lines{a + b + a}));
  runScript(&v.view, "C");
  EXPECT_EQ(v.view.current->length, 1200);
  EXPECT_EQ(std::string(v.view.current->text), a + b + a);
  // The cursor is put in the middle, at column 600, so a refused character must not shift the half
  // after it either.
  runScript(&v.view, "H" + std::string(600, 'r') + "I+x");  // a line that long refuses typing
  EXPECT_EQ(v.view.current->length, 1200);
  expectInvariants(v.view);
}

TEST(TextEditing, LongLoadedLineWrapsWhenTyped) {
  std::string text;
  for (int i = 0; i < 120; ++i) text += "word ";  // 600 characters
  LoadedView v(text.c_str());
  runScript(&v.view, "E+!");
  Lines lines = textLines(v.view);
  // The line wraps once, not down to the limit: 150 characters stay above, and the other 450 plus
  // the typed one form a single line of 451.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], text.substr(0, 150));
  EXPECT_EQ(lines[1], text.substr(150) + "!");
  EXPECT_EQ(v.view.current->number, 2);
  expectInvariants(v.view);
}

TEST(TextEditing, ModifiedAndDirtyFlags) {
  LoadedView v("ab\ncd");
  // A typed character marks only the current line as dirty; the text counts as modified once
  // leaving the line commits it.
  runScript(&v.view, "+x");
  EXPECT_EQ(v.view.lineDirty, 1);
  EXPECT_EQ(v.view.modified, 0);
  runScript(&v.view, "d");
  EXPECT_EQ(v.view.modified, 1);
  LoadedView w("ab\ncd");
  // Deleting a line changes the text itself, so modified is set without leaving the line.
  runScript(&w.view, "Y");
  EXPECT_EQ(w.view.modified, 1);
}

TEST(TextEditing, SplitsAndJoinsShowOnTheScreen) {
  LoadedView v("one\ntwo\nthree");
  runScript(&v.view, "rK");
  EXPECT_EQ(v.rows(),
            (std::vector<std::string>{"o         ", "ne        ", "two       ", "three     "}));
  EXPECT_EQ(cursorColumn(), 1);
  EXPECT_EQ(cursorRow(), 2);
  // The first step left goes from column 0 to the end of the line above. The step up then has no
  // line to go to, and deleting at the line's end joins the two halves again.
  runScript(&v.view, "luX");
  EXPECT_EQ(v.rows(),
            (std::vector<std::string>{"one       ", "two       ", "three     ", "          "}));
}

TEST(TextEditing, ALineThatCannotBeMadeLeavesTheTextWhole) {
  struct Case {
    std::string name, text, script;
    Lines lines;
    int32_t line, column;
  };
  // Each case needs one more line by a different path. An empty next line takes no wrapped text,
  // so the second case needs a new line as well. On failure the typed character is dropped and the
  // cursor stays where it was, at column 150 or 1.
  const Case cases[] = {
      {"wrap onto a new line", kFull, "E+x", {kFull}, 1, 150},
      {"wrap before an empty line", kFull + "\n", "E+x", {kFull, ""}, 1, 150},
      {"breakLine inside the text", "abc\ndef", "rK", {"abc", "def"}, 2, 1},
      {"breakLine on the last line", "abc\ndef", "drK", {"abc", "def"}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedView v(c.text.c_str(), 20, 4);
    // The limit is lowered only after loading, so the text itself still loads whole.
    v.view.lines.maxCount = v.view.lines.count;  // the next line made fails
    runScript(&v.view, c.script);
    EXPECT_EQ(v.view.error, ListErrFull);
    EXPECT_EQ(textLines(v.view), c.lines);
    EXPECT_EQ(v.view.current->number, c.line);
    EXPECT_EQ(v.view.column, c.column);
    expectInvariants(v.view);
  }
}

TEST(TextEditing, TypingWrapsAtAWrapLengthOfTheViewWidth) {
  struct Case {
    int width;
    std::string typed;
    std::vector<std::string> rows;
  };
  // The first two rows of the first case are exactly 20 characters with their trailing space. In
  // the second, "abc defghi" fills the 10 columns, so typing j moves "defghi" down and the word
  // goes on there.
  const Case cases[] = {
      {20,
       "the quick brown fox jumps over the lazy dog",
       {"the quick brown fox ", "jumps over the lazy ", "dog                 ",
        "                    "}},
      {10, "abc defghijk", {"abc       ", "defghijk  ", "          ", "          "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    LoadedView v(nullptr, c.width, 4);
    v.view.wrapLength = static_cast<int16_t>(c.width);
    v.view.insertMode = 1;
    for (char ch : c.typed) insertChar(&v.view, static_cast<uint8_t>(ch));
    EXPECT_EQ(v.rows(), c.rows);
    // The typing goes on at the end of the text, so after each wrap the cursor must have followed
    // the moved word.
    EXPECT_EQ(v.view.column, editLength(&v.view));
    // This holds only with no sideways scroll: wrapping at the view's width keeps the whole line
    // in sight.
    EXPECT_EQ(cursorColumn(), 1 + v.view.column);
    EXPECT_EQ(cursorRow(), v.view.row + 1);
    expectInvariants(v.view);
  }
}

}  // namespace
