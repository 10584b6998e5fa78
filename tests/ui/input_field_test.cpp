/*
 * Drives editField with prepared keys and checks the text it returns, the key that ended it, the
 * beeps and the cells it draws. The fixture opens a window with one interior row and puts a field
 * in it that is narrower than the text it accepts, so long input scrolls. Keys mostly come from a
 * reader that first records the screen and the cursor, so entry n of the record shows the field
 * after n keys. With no reader set, the field takes keys from the headless keyboard instead.
 */
#include "ui/input_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screen/windows.h"
#include "screen/writing.h"
#include "support/screen_text.h"

namespace {

// Keys handed to the field one by one; before each, what the field shows and where the cursor is.
struct Script {
  std::vector<KeyCode> keys;
  size_t next = 0;
  std::vector<std::string> views;
  std::vector<int> cursors;  // 0-based screen column
};
// Global because the key reader is given only the FieldSpec; SetUp empties it for each test, and
// tests that run the field repeatedly reset it themselves where they need fresh records.
Script script;

// The field of the prompt window: left mark, 54 text cells, right mark.
std::string fieldView() {
  // Row 17 from column 11: the left mark, text in columns 12 to 65, and the right mark in column
  // 66.
  return screenLine(17, 11, 56);
}

KeyCode scriptedKey(FieldSpec*) {
  script.views.push_back(fieldView());
  script.cursors.push_back(cursorColumn() - 1);
  // Once the keys run out, Esc ends a field that would otherwise wait forever; the tests' checks
  // of the ending key or of script.next reveal it.
  return script.next < script.keys.size() ? script.keys[script.next++] : KeyEsc;
}

class InputField : public testing::Test {
 protected:
  void SetUp() override {
    startHeadlessScreen(h);
    // The mode outlives a field, since Ins changes this global, so it is set before and after each
    // test.
    fieldInsertMode = 1;
    script = Script{};
    // The text prompt's window and field: interior from column 10, row 17 (0-based).
    openWindowAt(10, 17, 60, 3, 0x2107, 0x07, ' ');
    // Column and row count from 1 inside the window, so column 3 is screen column 12 and leaves
    // column 11 for the left mark.
    field.column = 3;
    field.row = 1;
    // One less than the number of text cells: the text takes width + 1 cells, here 54.
    field.width = 53;
    field.maxLen = 64;
    field.typeFlags = FieldFileName;
    field.keyReader = scriptedKey;
  }
  void TearDown() override {
    closeAllWindows();
    fieldInsertMode = 1;
  }
  KeyCode run(std::vector<KeyCode> keys) {
    // Only the keys are replaced; next and the records carry on from an earlier run unless script
    // was reset.
    script.keys = std::move(keys);
    return editField(&field, value);
  }
  Headless h;
  FieldSpec field;
  // Room for the largest maxLen used, 255, and the closing NUL.
  char value[256] = {};
};

// For ASCII only: a char from 0x80 up could be sign-extended into a different key code.
std::vector<KeyCode> typed(std::string_view text) {
  return {text.begin(), text.end()};
}

// Cuts as well as pads, since resize sets the exact length.
std::string padded(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

}  // namespace

TEST_F(InputField, ScrollsWithItsMarks) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += static_cast<char>('A' + i % 26);
  std::vector<KeyCode> keys = typed(text);
  keys.insert(keys.end(), {KeyHome, KeyEnd, KeyEnter});
  EXPECT_EQ(run(keys), KeyEnter);
  EXPECT_EQ(std::string(value), text);
  // The cursor needs a cell of its own, so the text scrolls once the position passes 53. The first
  // character shown is then the position less 53: after 60 keys, 60 - 53 = 7, with 53 characters
  // and a blank under the cursor. Home shows 54 characters from the start, and the right mark
  // turns into an arrow for the 6 left over.
  struct View {
    size_t afterKeys;
    std::string shown;
    int cursorCell;  // within the 54 text cells
  } views[] = {
      {0, "[" + std::string(54, ' ') + "]", 0},
      {53, "[" + padded(text.substr(0, 53), 54) + "]", 53},
      {54, "◄" + padded(text.substr(1, 53), 54) + "]", 53},  // one character out on the left
      {60, "◄" + padded(text.substr(7, 53), 54) + "]", 53},
      {61, "[" + text.substr(0, 54) + "►", 0},               // Home: the rest is out on the right
      {62, "◄" + padded(text.substr(7, 53), 54) + "]", 53},  // End
  };
  for (const View& v : views) {
    SCOPED_TRACE(v.afterKeys);
    ASSERT_LT(v.afterKeys, script.views.size());
    EXPECT_EQ(script.views[v.afterKeys], v.shown);
    EXPECT_EQ(script.cursors[v.afterKeys], 12 + v.cursorCell);
  }
  // Done: the text from its start in doneAttr, the marks blanked.
  EXPECT_EQ(fieldView(), " " + text.substr(0, 54) + " ");
  EXPECT_EQ(cellAttribute(12, 17), 0x07);
}

TEST_F(InputField, EditingKeys) {
  // The first typed key replaces the initial text, unless another key such as Home or End came
  // before it. Ins toggles between inserting and overwriting: after two steps right in "abcdef", X
  // and Y replace c and d. A character that finds the text full is refused with a beep, as is each
  // key the field has no use for. Esc keeps the old value, while the other ending keys store the
  // edited one.
  struct Case {
    const char* initial;
    std::vector<KeyCode> keys;
    const char* result;
    KeyCode ended;
    int bells;
    int maxLen;
  } cases[] = {
      {"old.txt", {'n', KeyEnter}, "n", KeyEnter, 0, 64},  // the first typed key types over
      {"old.txt", {KeyEnd, 'n', KeyEnter}, "old.txtn", KeyEnter, 0, 64},
      {"old.txt", {KeyHome, 'n', KeyEnter}, "nold.txt", KeyEnter, 0, 64},
      {"abc", {KeyBackspace, KeyEnter}, "abc", KeyEnter, 0, 64},    // at position 0
      {"abc", {KeyEnd, KeyDel, KeyEnter}, "abc", KeyEnter, 0, 64},  // at the end
      {"abc", {KeyEnd, KeyBackspace, KeyEnter}, "ab", KeyEnter, 0, 64},
      {"abc", {KeyRight, KeyDel, KeyEnter}, "ac", KeyEnter, 0, 64},
      {"abc",
       {KeyLeft, KeyRight, KeyRight, KeyRight, KeyRight, 'd', KeyEnter},
       "abcd",
       KeyEnter,
       0,
       64},
      {"abcdef",
       {KeyRight, KeyRight, KeyIns, 'X', 'Y', KeyIns, KeyEnter},
       "abXYef",
       KeyEnter,
       0,
       64},                                                                         // overwrite
      {"ab", {KeyIns, KeyEnd, 'c', 'd', KeyIns, KeyEnter}, "abc", KeyEnter, 1, 3},  // appends
      {"abc", {KeyEnd, 'd', KeyHome, 'e', KeyEnter}, "abcd", KeyEnter, 1, 4},  // insert when full
      {"foo bar baz",
       {KeyEnd, KeyLeft, KeyCtrlLeft, 'X', KeyEnter},
       "foo bar Xbaz",
       KeyEnter,
       0,
       64},  // from inside a word to its start
      {"foo bar baz",
       {KeyEnd, KeyCtrlLeft, KeyCtrlLeft, 'X', KeyEnter},
       "foo Xbar baz",
       KeyEnter,
       0,
       64},  // from a word's start to the previous word's
      {"foo bar", {KeyCtrlLeft, 'X', KeyEnter}, "Xfoo bar", KeyEnter, 0, 64},
      {"foo  bar", {KeyCtrlRight, 'X', KeyEnter}, "foo  Xbar", KeyEnter, 0, 64},
      {"foo", {KeyCtrlRight, KeyCtrlRight, 'X', KeyEnter}, "fooX", KeyEnter, 0, 64},
      {"foo bar", {KeyRight, KeyRight, KeyCtrlEnd, KeyEnter}, "fo", KeyEnter, 0, 64},
      {"foo", {KeyCtrlHome, 'x', KeyEnter}, "x", KeyEnter, 0, 64},
      {"keep", {'z', 'z', KeyEsc}, "keep", KeyEsc, 0, 64},
      {"v", {KeyEnd, 'w', KeyDown}, "vw", KeyDown, 0, 64},
      {"v", {KeyEnd, 'w', KeyUp}, "vw", KeyUp, 0, 64},
      {"v", {KeyEnd, 'w', KeyPgUp}, "vw", KeyPgUp, 0, 64},
      {"v", {KeyEnd, 'w', KeyPgDn}, "vw", KeyPgDn, 0, 64},
      {"v", {KeyEnd, 'w', KeyCtrlEnter}, "vw", KeyCtrlEnter, 0, 64},
      {"ab", {KeyEnd, KeyF2, KeyTab, KeyCtrlC, 0x01, 'c', KeyEnter}, "abc", KeyEnter, 4, 64},
      {"", {0x82, 0xE1, KeyEnter}, "\x82\xE1", KeyEnter, 0, 64},  // code page 437 letters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.initial + std::string(" -> ") + c.result);
    // Cases that press Ins only once would otherwise pass overwrite mode on to the next one.
    fieldInsertMode = 1;
    std::strcpy(value, c.initial);
    field.maxLen = static_cast<uint8_t>(c.maxLen);
    // The machine counts beeps across the whole test, so each case compares the difference.
    int bells = h.bells;
    EXPECT_EQ(run(c.keys), c.ended);
    EXPECT_STREQ(value, c.result);
    EXPECT_EQ(h.bells - bells, c.bells);
    // The field must end on the last key, neither earlier nor through the reader's fallback Esc.
    EXPECT_EQ(script.next, c.keys.size());
    script = Script{};
  }
}

TEST_F(InputField, TheSixtyFifthCharacterBeeps) {
  std::vector<KeyCode> keys = typed(std::string(65, 'x'));
  keys.push_back(KeyEnter);
  field.keyReader = nullptr;  // through readKey this time
  for (KeyCode k : keys) pushKey(h, k);
  EXPECT_EQ(editField(&field, value), KeyEnter);
  EXPECT_EQ(std::string(value), std::string(64, 'x'));
  EXPECT_EQ(h.bells, 1);
}

TEST_F(InputField, EscShowsTheUnchangedValueAgain) {
  std::strcpy(value, "report.txt");
  EXPECT_EQ(run({KeyEnd, 'x', 'y', KeyEsc}), KeyEsc);
  EXPECT_STREQ(value, "report.txt");
  // The cells show the stored text again, with the marks blanked and the typed x and y gone.
  EXPECT_EQ(fieldView(), padded(" report.txt", 56));
  // Entry 3 is the field just before Esc, after End, x and y.
  EXPECT_EQ(script.views[3].substr(0, 14), "[report.txtxy ");
}

TEST_F(InputField, ColoursWhileAndAfterEditing) {
  std::strcpy(value, "ab");
  run({KeyEnter});
  std::map<char, uint8_t> legend{{'e', 0x0F}, {'d', 0x07}};
  EXPECT_EQ(attributeRows(legend, 17, 1, 11, 5)[0], "ddddd");
  std::strcpy(value, "ab");
  script = Script{};
  script.keys = {KeyEnter};
  // The colours of an active field can only be read while it waits for a key, hence inside the
  // reader. The text cells are in 0x0F while the mark's cell stays in 0x07. The legend is written
  // out again because the lambda captures nothing.
  field.keyReader = [](FieldSpec*) -> KeyCode {
    EXPECT_EQ(attributeRows({{'e', 0x0F}, {'d', 0x07}}, 17, 1, 11, 5)[0], "deeee");
    return KeyEnter;
  };
  editField(&field, value);
}

TEST_F(InputField, FieldsThatDoNotFitAreCut) {
  closeWindow();
  // Dots under the window make a stray write outside it visible; the window is closed first so
  // that they lie beneath it.
  fillScreen('.', 0x07);
  std::vector<uint8_t> before = gridSnapshot();
  openWindowAt(10, 17, 60, 3, 0x2107, 0x07, ' ');
  field.width = 200;
  field.maxLen = 255;
  std::string text(100, 'q');
  std::vector<KeyCode> keys = typed(text);
  keys.push_back(KeyEnter);
  EXPECT_EQ(run(keys), KeyEnter);
  // The interior ends at column 67. Text from column 12 over 54 + 1 cells ends at 66, leaving 67
  // for the right mark.
  EXPECT_EQ(field.width, 54);  // the right mark on the last interior column
  // The arrow takes three bytes in UTF-8, so these three are one cell.
  EXPECT_EQ(script.views[100].substr(0, 3), "◄");
  EXPECT_EQ(screenLine(17, 66, 3), "q │");
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      bool window = c >= 8 && c <= 69 && r >= 16 && r <= 19;
      if (!window) {
        ASSERT_EQ(cellCharacter(c, r), '.') << c << "," << r;
      }
    }
  }
  closeWindow();
  // Closing the window must bring back the dots beneath it, which a field drawing past the edge
  // would have spoiled.
  EXPECT_EQ(gridSnapshot(), before);
}

TEST_F(InputField, FieldsWithNoRoomAreRefused) {
  struct Case {
    int column, row;
  } cases[] = {{58, 1}, {200, 1}, {3, 2}, {3, 0}, {0, 1}};
  // Column 58 is the last interior one and leaves no cell for the right mark; 200 lies outside;
  // row 2 is below the single interior row; and 0 is no position, as both count from 1. A refusal
  // returns Esc before a key is read or a cell drawn.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
    std::vector<uint8_t> before = gridSnapshot();
    std::strcpy(value, "same");
    field.column = static_cast<uint8_t>(c.column);
    field.row = static_cast<uint8_t>(c.row);
    field.width = 10;
    EXPECT_EQ(run({'x', KeyEnter}), KeyEsc);
    EXPECT_STREQ(value, "same");
    EXPECT_EQ(script.next, 0u);
    EXPECT_EQ(gridSnapshot(), before);
  }
}

TEST_F(InputField, OnTheRootTheFieldEndsBeforeTheLastColumn) {
  closeWindow();
  field.column = 3;
  field.row = 25;
  field.width = 255;
  field.keyReader = nullptr;
  pushKeys(h, {'a', KeyEnter});
  EXPECT_EQ(editField(&field, value), KeyEnter);
  // Text from column 3 over 75 + 1 cells ends at 78, so the mark stands in 79 and column 80 stays
  // free.
  EXPECT_EQ(field.width, 75);  // the right mark in column 79
  EXPECT_STREQ(value, "a");
}
