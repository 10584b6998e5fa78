/*
 * Drives the entry window from opening to closing without a real screen or keyboard: a test starts
 * a headless screen, opens a small document, queues keys and calls showRecord, which returns once
 * the window has closed. The keys are queued first because that one call runs the whole key loop.
 * KeyLog takes a snapshot as a key is read and before it acts, so log.at(n) shows the effect of
 * the first n keys and log.at(0) the freshly opened window. Expected positions are 0-based cells
 * of an 80 by 25 screen and follow from centring a window sized to the record.
 */
#include "app/entry_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/document.h"
#include "compiler/source.h"
#include "input/keyboard.h"
#include "support/screen_text.h"
#include "viewer_document.h"

namespace {

// The last line gets no newline, because the viewer counts an empty line after a final one:
// "one\ntwo\n" shows as three lines. Numbers are padded to two digits but not limited to them, so
// 1205 prints in full.
std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    char line[16];
    snprintf(line, sizeof line, "line %02d", i);
    text += line;
    if (i < count) text += '\n';
  }
  return text;
}

// Returns the key that closed the window, with 0 for Esc and Enter. A record that cannot be read
// gives 0xFFFF, so a test comparing the result with 0 does not take it for a normal close.
KeyCode showRecord(int index, char* search = nullptr, bool options = true) {
  EntryRecord record;
  if (!readEntryRecord(index, record)) return 0xFFFF;
  return showEntry(&record, search, options);
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The window is the text plus two rows and four columns, centred with halves dropped: 5 lines of
// width 27 give 31 by 7 at column (80 - 31) / 2 = 24 and row (25 - 7) / 2 = 9. Width 10 is centred
// as 14 columns, (80 - 14) / 2 = 33, and widened to 25 only after that.
struct GeometryCase {
  int lines;
  int16_t width;
  int left, top, right, bottom;  // the frame's corners, 0-based
};

TEST(EntryWindow, IsSizedToTheEntry) {
  const GeometryCase cases[] = {
      {5, 27, 24, 9, 54, 15},   // 31 x 7, centred
      {30, 80, 0, 1, 76, 22},   // the template's 77 x 22
      {5, 10, 33, 9, 57, 15},   // at least 25 wide, from the centred column
      {5, 0, 27, 9, 51, 15},    // a width of 0 gets the least window
      {1, 40, 18, 11, 61, 13},  // one line
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines, width " << c.width);
    Headless h;
    startHeadlessScreen(h);
    ViewerDocument doc({{"Topic", numberedLines(c.lines), 0, 0, 0, c.width}});
    ASSERT_TRUE(doc.opened());
    KeyLog log;
    pushKey(h, KeyEsc);
    EXPECT_EQ(showRecord(0), 0);
    const KeySnapshot& s = log.at(0);
    // These are the single-line corners of code page 437. Checking all four fixes both the place
    // and the size of the frame.
    EXPECT_EQ(s.character(c.left, c.top), 0xDA);
    EXPECT_EQ(s.character(c.right, c.top), 0xBF);
    EXPECT_EQ(s.character(c.left, c.bottom), 0xC0);
    EXPECT_EQ(s.character(c.right, c.bottom), 0xD9);
    EXPECT_EQ(s.character(c.left + 2, c.top + 1), 'l');
  }
}

// The compiler warns of a text line exactly when the viewer cannot show it whole: for each record
// width, as many cells of a long line as the window shows pass without a warning, one more not.
TEST(EntryWindow, ShowsWhatTheCompilersWidthWarningLetsPass) {
  // Compiles a one-topic source whose only text line is the given number of x's, and looks for the
  // width message alone, so other diagnostics do not count.
  auto warnsOfWidth = [](int width, int columns) {
    Diagnostics warnings;
    compileSource("@document D\n@topic T {width=" + std::to_string(width) + "}\n" +
                      std::string(columns, 'x') + "\n",
                  "", warnings);
    return std::any_of(warnings.begin(), warnings.end(),
                       [](const Diagnostic& w) { return contains(w.message, "columns wide"); });
  };
  // The widths lie on both sides of the limits: the least window of 25 columns is reached at 21,
  // and the largest of 77 at 73. Beyond those the record's width no longer changes what is shown.
  for (int width : {0, 1, 20, 21, 22, 40, 73, 74, 75, 76, 200, kMaxWidth}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    Headless h;
    startHeadlessScreen(h);
    ViewerDocument doc({{"T", std::string(100, 'x'), 0, 0, 0, static_cast<int16_t>(width)}});
    KeyLog log;
    pushKey(h, KeyEsc);
    showRecord(0);
    const std::string& textRow = log.at(0).rows[12];  // the one line of a 3-row window
    // 100 x's overfill even the largest window, and the title has none, so the count is the number
    // of text cells the window really shows.
    int shown = static_cast<int>(std::count(textRow.begin(), textRow.end(), 'x'));
    EXPECT_GT(shown, 0);
    EXPECT_FALSE(warnsOfWidth(width, shown));
    EXPECT_TRUE(warnsOfWidth(width, shown + 1));
  }
}

// When several style flags are set, one wins: double over blank, and block over double.
TEST(EntryWindow, FrameStyleAndColoursComeFromTheRecord) {
  struct Case {
    uint16_t flags;
    uint8_t corner;
  } cases[] = {{0, 0xDA},
               {EntryFrameBlank, ' '},
               {EntryFrameDouble, 0xC9},
               {EntryFrameBlock, 0xDC},
               {EntryFrameBlank | EntryFrameDouble, 0xC9},
               {EntryFrameDouble | EntryFrameBlock, 0xDC}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags);
    Headless h;
    startHeadlessScreen(h);
    ViewerDocument doc({{"T", "abc", c.flags, 0, 0, 27, 0x4E, 0x1F}});
    KeyLog log;
    pushKey(h, KeyEsc);
    showRecord(0);
    // One line of width 27 makes a 31 by 3 frame with its corner at column 24, row 11, so the text
    // starts at column 26, row 12.
    EXPECT_EQ(log.at(0).character(24, 11), c.corner);
    EXPECT_EQ(log.at(0).attribute(24, 11), 0x4E);
    EXPECT_EQ(log.at(0).attribute(26, 12), 0x1F);  // the text
  }
}

TEST(EntryWindow, ShowsTitleHintAndLineCounter) {
  Headless h;
  startHeadlessScreen(h);
  ViewerDocument doc({{"Getting started", "one\ntwo\n", 0, 0, 0, 60}});
  KeyLog log;
  // One Esc for each of the two windows. Both share the log, so snapshot 0 belongs to the first
  // and snapshot 1 to the second.
  pushKeys(h, {KeyEsc, KeyEsc});
  showRecord(0, nullptr, true);
  showRecord(0, nullptr, false);
  const KeySnapshot& withOptions = log.at(0);
  // The final newline makes three lines and so a window of five rows, with borders on rows 10 and
  // 14.
  EXPECT_TRUE(contains(withOptions.rows[10], "┐")) << withOptions.text();
  EXPECT_TRUE(contains(withOptions.rows[10], "─ Getting started ─")) << withOptions.text();
  EXPECT_TRUE(contains(withOptions.rows[14], "↑↓ PgUp/Dn: <F10> options")) << withOptions.text();
  EXPECT_TRUE(contains(withOptions.rows[14], " Line 1 of 3 ")) << withOptions.text();
  EXPECT_FALSE(contains(log.at(1).rows[14], "<F10>")) << log.at(1).text();
  EXPECT_TRUE(contains(log.at(1).rows[14], "↑↓ PgUp/Dn")) << log.at(1).text();
}

struct KeyCase {
  const char* name;
  std::vector<KeyCode> keys;
  const char* counter;  // after the keys
  const char* topRow;   // first text row of the view after the keys
};

TEST(EntryWindow, MovementKeys) {
  const KeyCase cases[] = {
      {"Down", {KeyDown}, " Line 2 of 30 ", "line 01"},
      {"Down Up", {KeyDown, KeyUp}, " Line 1 of 30 ", "line 01"},
      {"PgDn", {KeyPgDn}, " Line 20 of 30 ", "line 01"},
      {"Ctrl+C", {KeyCtrlC}, " Line 20 of 30 ", "line 01"},
      {"PgDn PgUp", {KeyPgDn, KeyPgUp}, " Line 1 of 30 ", "line 01"},
      {"PgDn Ctrl+R", {KeyPgDn, KeyCtrlR}, " Line 1 of 30 ", "line 01"},
      {"Ctrl+PgDn", {KeyCtrlPgDn}, " Line 30 of 30 ", "line 11"},
      {"Ctrl+PgDn Ctrl+PgUp", {KeyCtrlPgDn, KeyCtrlPgUp}, " Line 1 of 30 ", "line 01"},
      {"Ctrl+Z scrolls the text up", {KeyCtrlZ}, " Line 2 of 30 ", "line 02"},
      {"Ctrl+Z Ctrl+W", {KeyCtrlZ, KeyCtrlW}, " Line 2 of 30 ", "line 01"},
      {"Down Ctrl+Z keeps the line", {KeyDown, KeyCtrlZ}, " Line 2 of 30 ", "line 02"},
      {"Ctrl+W on the first line", {KeyCtrlW}, " Line 1 of 30 ", "line 01"},
      {"F1 lists the keys until any key", {KeyF1, KeyDown}, " Line 1 of 30 ", "line 01"},
      {"letters do nothing when viewing", {'x', KeyDel, KeyCtrlY}, " Line 1 of 30 ", "line 01"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    startHeadlessScreen(h);
    ViewerDocument doc({{"Long", numberedLines(30), 0, 0, 0, 80}});
    KeyLog log;
    for (KeyCode k : c.keys) pushKey(h, k);
    pushKey(h, KeyEsc);
    EXPECT_EQ(showRecord(0), 0);
    // The snapshot taken when Esc is read, which is after all keys of the case. In the F1 case the
    // Down only closes the key list, so the line stays 1.
    const KeySnapshot& s = log.at(c.keys.size());
    EXPECT_TRUE(contains(s.rows[22], c.counter)) << s.text();
    EXPECT_TRUE(contains(s.rows[2], c.topRow)) << s.text();
  }
}

// End puts the cursor after the 11 characters of "hello world", not on the last one, and
// Ctrl+Right goes to the start of "world" at 6.
TEST(EntryWindow, CursorKeysWithinALine) {
  const struct {
    std::vector<KeyCode> keys;
    int column;  // cursor, window-relative from the text's first cell
  } cases[] = {{{KeyRight}, 1},     {{KeyRight, KeyRight, KeyLeft}, 1},
               {{KeyEnd}, 11},      {{KeyEnd, KeyHome}, 0},
               {{KeyCtrlRight}, 6}, {{KeyCtrlRight, KeyCtrlLeft}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, column " << c.column);
    Headless h;
    startHeadlessScreen(h);
    ViewerDocument doc({{"T", "hello world\nsecond", 0, 0, 0, 40}});
    KeyLog log;
    for (KeyCode k : c.keys) pushKey(h, k);
    pushKeys(h, {KeyEsc, 'y'});
    showRecord(0);
    const KeySnapshot& first = log.at(0);
    // Subtracting the starting column keeps the expected values independent of where the window
    // lies.
    EXPECT_EQ(log.at(c.keys.size()).column - first.column, c.column);
  }
}

// Tab stops on the character after an opening bracket, so "[a]" at column 4 gives 5 and "[b]" at
// column 12 gives 13. The second line has no marker and is skipped, and after the last marker the
// search starts again from the top.
TEST(EntryWindow, TabStepsThroughMarkersAndWraps) {
  Headless h;
  startHeadlessScreen(h);
  ViewerDocument doc({{"T", "see [a] and [b]\nnone here\n[c] end", 0, 0, 0, 40}});
  KeyLog log;
  pushKeys(h, {KeyTab, KeyTab, KeyTab, KeyTab, KeyEsc});
  showRecord(0);
  const int start = log.at(0).column;
  const struct {
    int line;
    int column;
  } expected[] = {{1, 5}, {1, 13}, {3, 1}, {1, 5}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(testing::Message() << "Tab " << i + 1);
    const KeySnapshot& s = log.at(i + 1);
    EXPECT_TRUE(contains(s.text(), " Line " + std::to_string(expected[i].line) + " of 3 "))
        << s.text();
    EXPECT_EQ(s.column - start, expected[i].column);
  }
}

TEST(EntryWindow, TabWithoutMarkersGoesToTheStart) {
  Headless h;
  startHeadlessScreen(h);
  ViewerDocument doc({{"T", "abc\ndef", 0, 0, 0, 40}});
  KeyLog log;
  pushKeys(h, {KeyDown, KeyRight, KeyTab, KeyEsc});
  showRecord(0);
  EXPECT_TRUE(contains(log.at(3).text(), " Line 1 of 2 ")) << log.at(3).text();
  EXPECT_EQ(log.at(3).column, log.at(0).column);
}

// The result tells the caller what to do next: 0 means the window was simply closed, KeyF7 and
// KeyF8 that the search goes on outside this entry. With a search text the window opens on the
// first match, so one F8 reaches "BETA" and a second finds nothing more and closes the window. A
// prompt or menu opened on the way takes an Esc of its own, hence the doubled Esc keys.
TEST(EntryWindow, ReturnedKeys) {
  const struct {
    const char* name;
    std::vector<KeyCode> keys;
    bool options;
    bool search;
    KeyCode result;
  } cases[] = {
      {"Esc", {KeyEsc}, true, false, 0},
      {"Enter", {KeyEnter}, true, false, 0},
      {"F7 asks for a text here", {KeyF7, KeyEsc, KeyEsc}, true, false, 0},
      {"F7 without options closes too", {KeyF7}, false, false, KeyF7},
      {"F8 without a search text", {KeyF8, KeyEsc}, true, false, 0},
      {"F10 without options", {KeyF10, KeyEsc}, false, false, 0},
      {"F10 Esc stays", {KeyF10, KeyEsc, KeyEsc}, true, false, 0},
      {"F10 Find text", {KeyF10, 'F', KeyEsc, KeyEsc}, true, false, 0},
      {"F10 find Again without a text", {KeyF10, 'A', KeyEsc}, true, false, 0},
      {"F8 finds the second match", {KeyF8, KeyEsc}, true, true, 0},
      {"F8 past the last match", {KeyF8, KeyF8}, true, true, KeyF8},
      {"find Again past the last match", {KeyF10, 'A', KeyF10, 'A'}, true, true, KeyF8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    startHeadlessScreen(h);
    ViewerDocument doc({{"T", "alpha beta\ngamma BETA", 0, 0, 0, 40}});
    for (KeyCode k : c.keys) pushKey(h, k);
    // showEntry takes a writable buffer, so each case gets a fresh one and no text is carried over
    // from the case before.
    char search[65] = "beta";
    EXPECT_EQ(showRecord(0, c.search ? search : nullptr, c.options), c.result);
    // An empty queue shows that the window did not close before the last key of the case.
    EXPECT_TRUE(h.keys.empty());
    // Every window opened on the way, menus and prompts too, must be closed again.
    EXPECT_EQ(currentWindow, rootWindow());
  }
}

TEST(EntryWindow, SearchHitIsMarkedUntilTheNextKey) {
  Headless h;
  startHeadlessScreen(h);
  ViewerDocument doc({{"T", "alpha bet\ngamma b\x82ta B\x90TA", 0, 0, 0, 40}});
  KeyLog log;
  pushKeys(h, {KeyRight, KeyF8, KeyEsc});
  char search[65] = "b\x82ta";
  showRecord(0, search);
  // The text starts at column 20; line 2 is on row 12.
  const KeySnapshot& hit = log.at(0);
  // Attribute 0x70 is the reversed 0x07. The cells just before and after the hit are checked as
  // well, so the mark may be neither too short nor too long.
  EXPECT_TRUE(contains(hit.text(), " Line 2 of 2 ")) << hit.text();
  EXPECT_EQ(hit.attribute(20 + 5, 12), 0x07);
  EXPECT_EQ(hit.attribute(20 + 6, 12), 0x70);
  EXPECT_EQ(hit.attribute(20 + 9, 12), 0x70);
  EXPECT_EQ(hit.attribute(20 + 10, 12), 0x07);
  EXPECT_EQ(log.at(1).attribute(20 + 6, 12), 0x07);   // the first key removed the mark
  EXPECT_EQ(log.at(2).attribute(20 + 11, 12), 0x70);  // accents and case ignored
  EXPECT_EQ(log.at(2).attribute(20 + 14, 12), 0x70);
}

// Editing starts in overwrite mode, and Ins switches to inserting. Ctrl+T depends on what is under
// the cursor: it removes a word, a gap, or at the line end the break, which joins the next line.
// The form feed literal is split in two because a hex escape would swallow the following b, c and
// d as further digits.
TEST(EntryWindow, EditModeKeys) {
  const struct {
    const char* name;
    std::vector<KeyCode> keys;
    const char* firstRow;
    const char* secondRow;
  } cases[] = {
      {"typing overwrites", {'X', 'Y'}, "XYcd ef", "second"},
      {"Ins then typing inserts", {KeyIns, 'X'}, "Xabcd ef", "second"},
      {"Enter breaks the line", {KeyRight, KeyRight, KeyEnter}, "ab", "cd ef"},
      {"Backspace", {KeyEnd, KeyBackspace}, "abcd e", "second"},
      {"Backspace at the start does nothing", {KeyBackspace}, "abcd ef", "second"},
      {"Del", {KeyDel}, "bcd ef", "second"},
      {"Ctrl+T deletes a word", {KeyCtrlT}, " ef", "second"},
      {"Ctrl+T deletes a gap", {KeyCtrlRight, KeyLeft, KeyCtrlT}, "abcdef", "second"},
      {"Ctrl+T at the line end joins", {KeyEnd, KeyCtrlT}, "abcd efsecond", ""},
      {"Ctrl+End", {KeyRight, KeyCtrlEnd}, "a", "second"},
      {"Ctrl+Y", {KeyCtrlY}, "second", ""},
      {"Ctrl+P Ctrl+L inserts a form feed",
       {KeyCtrlP, 0x0C},
       "\x0c"
       "bcd ef",
       "second"},
      {"F2 and Alt+X insert nothing", {KeyF2, keyCodeOf(KeyWordAltX)}, "abcd ef", "second"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    startHeadlessScreen(h);
    ViewerDocument doc({{"T", "abcd ef\nsecond", EntryEdit, 0, 0, 40}});
    KeyLog log;
    pushKeys(h, {KeyF10, 'E'});
    for (KeyCode k : c.keys) pushKey(h, k);
    // Esc after a change asks whether to discard it, and 'y' answers. Where the keys changed
    // nothing, the window closes at once and the 'y' is left unread.
    pushKeys(h, {KeyEsc, 'y'});
    showRecord(0);
    // F10 and E come before the case's own keys, so two is added to reach the snapshot taken at
    // Esc.
    const KeySnapshot& s = log.at(2 + c.keys.size());
    EXPECT_TRUE(contains(s.rows[10], "EDIT")) << s.text();
    // Position 0 means that the row begins with the expected text; what follows it is not
    // compared.
    EXPECT_EQ(s.cells(20, 11, 20).find(c.firstRow), 0u) << s.rows[11];
    // An empty second row is looked for as a blank, because an empty string would be found at 0 in
    // any row.
    std::string second = *c.secondRow ? c.secondRow : " ";
    EXPECT_EQ(s.cells(20, 12, 20).find(second), 0u) << s.rows[12];
  }
}

// The help entry is found through editHelpKey, which matches the key 2002 of the second record. It
// opens when editing is switched on and needs an Esc of its own; switching editing off shows no
// help.
TEST(EntryWindow, EditShowsTheHelpEntryAndToggles) {
  Headless h;
  startHeadlessScreen(h);
  DocumentHeader header;
  header.editHelpKey = 2002;
  ViewerDocument doc({{"Editable", "text", EntryEdit | EntrySave, 0, 0, 40},
                      {"Help", "How to edit", 0, 2002, 0, 30}},
                     header);
  KeyLog log;
  // Snapshot 2 has the help open, 3 the editing window after the first Esc, and 5 the plain viewer
  // after the second E.
  pushKeys(h, {KeyF10, 'E', KeyEsc, KeyF10, 'E', KeyEsc});
  showRecord(0);
  EXPECT_TRUE(contains(log.at(2).text(), "How to edit")) << log.at(2).text();
  EXPECT_TRUE(contains(log.at(3).rows[11], "EDIT")) << log.at(3).text();
  EXPECT_TRUE(contains(log.at(3).rows[11], " Editable ")) << log.at(3).text();
  EXPECT_FALSE(contains(log.at(5).rows[11], "EDIT")) << log.at(5).text();
  EXPECT_TRUE(contains(log.at(5).rows[11], " Editable ")) << log.at(5).text();
}

// Find text and find Again do not depend on flags; Print, Save and Edit each need their own.
TEST(EntryWindow, OptionsMenuOffersWhatTheFlagsAllow) {
  const struct {
    uint16_t flags;
    std::vector<const char*> offered;
    std::vector<const char*> absent;
  } cases[] = {
      {0, {"Find text", "find Again"}, {"Print", "Save", "Edit"}},
      {EntryPrint | EntrySave | EntryEdit, {"Print entry", "Save entry", "Edit entry"}, {}},
      {EntrySave, {"Save entry"}, {"Print", "Edit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags);
    Headless h;
    startHeadlessScreen(h);
    ViewerDocument doc({{"T", "text", c.flags, 0, 0, 40}});
    KeyLog log;
    pushKeys(h, {KeyF10, KeyEsc, KeyEsc});
    showRecord(0);
    // The whole screen is searched, so the title and text of the record must not contain a word
    // listed as absent.
    std::string menu = log.at(1).text();
    for (const char* item : c.offered) EXPECT_TRUE(contains(menu, item)) << item << "\n" << menu;
    for (const char* item : c.absent) EXPECT_FALSE(contains(menu, item)) << item << "\n" << menu;
  }
}

TEST(EntryWindow, ClosingRestoresTheScreen) {
  Headless h;
  startHeadlessScreen(h);
  // A pattern instead of blanks, so that a cell cleared but not put back shows up in the
  // comparison.
  fillScreen(0xB0, 0x07);
  ViewerDocument doc({{"T", numberedLines(40), EntryEdit, 0, 0, 80}});
  std::vector<uint8_t> before = gridSnapshot();
  // Paging, the menu, edits and the discard question each draw over the screen before the window
  // closes.
  pushKeys(h, {KeyPgDn, KeyF10, 'E', 'x', KeyEnter, KeyEsc, 'y'});
  showRecord(0);
  EXPECT_EQ(gridSnapshot(), before);
}

}  // namespace

namespace {

TEST(EntryWindow, PrintEntryOpensThePrintSettings) {
  Headless h;
  startHeadlessScreen(h);
  ViewerDocument doc({{"T", "text", EntryPrint, 0, 0, 40}});
  KeyLog log;
  // The first Esc leaves the print settings and returns to the entry, which snapshot 3 shows; the
  // second closes the entry.
  pushKeys(h, {KeyF10, 'P', KeyEsc, KeyEsc});
  EXPECT_EQ(showRecord(0), 0);
  EXPECT_NE(log.at(2).text().find("Print Settings"), std::string::npos) << log.at(2).text();
  EXPECT_NE(log.at(3).text().find("─ T ─"), std::string::npos) << log.at(3).text();
  EXPECT_TRUE(h.keys.empty());
}

}  // namespace

namespace {

TEST(EntryWindow, TextTakesTheWindowsColoursWithoutARecordAttribute) {
  Headless h;
  startHeadlessScreen(h);
  ViewerDocument doc({{"T", "abc", 0, 0, 0, 27}, {"U", "abc", 0, 0, 0, 27, 0, 0x4F}});
  // Start-up's colours for a colour display; the text view's template is not touched, as for
  // the intro, which opens before any topics menu.
  entryWindowSpec.flags = 0x211E;
  entryWindowSpec.textAttr = 0x17;
  KeyLog log;
  pushKeys(h, {KeyEsc, KeyEsc});
  showRecord(0);
  showRecord(1);
  EXPECT_EQ(log.at(0).attribute(24, 11), 0x1E);  // the frame
  EXPECT_EQ(log.at(0).attribute(26, 12), 0x17);  // the text
  // "abc" covers columns 26 to 28, so column 30 shows that the colour fills the row and not just
  // the text.
  EXPECT_EQ(log.at(0).attribute(30, 12), 0x17);  // blank cells beside it
  EXPECT_EQ(log.at(1).attribute(26, 12), 0x4F);  // the record's own text attribute
}

}  // namespace

namespace {

// The bottom border after each key: the counter is whole, ends before the corner, and a shorter
// counter leaves no trace of a longer one.
TEST(EntryWindow, CounterKeepsTheBottomBorderWhole) {
  const struct {
    const char* name;
    int lines;
    int16_t width;
    std::vector<KeyCode> keys;
    int row;  // the bottom border's screen row
    const char* border;
  } cases[] = {
      {"counter at its column", 30, 80, {}, 22, "─ Line 1 of 30 ───┘"},
      {"shorter after longer", 30, 80, {KeyCtrlPgDn, KeyCtrlPgUp}, 22, "─ Line 1 of 30 ───┘"},
      {"Line 10 to Line 9",
       30,
       80,
       {KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyUp},
       22,
       "─ Line 9 of 30 ───┘"},
      {"four digits move left", 1205, 80, {KeyCtrlPgDn}, 22, "─ Line 1205 of 1205 ┘"},
      {"and back", 1205, 80, {KeyCtrlPgDn, KeyCtrlPgUp}, 22, "──── Line 1 of 1205 ─┘"},
      {"hint ends before the counter", 3, 10, {}, 14, "└─↑↓ Pg Line 1 of 3 ────┘"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    startHeadlessScreen(h);
    ViewerDocument doc({{"T", numberedLines(c.lines), 0, 0, 0, c.width}});
    KeyLog log;
    for (KeyCode k : c.keys) pushKey(h, k);
    pushKeys(h, {KeyEsc, 'y'});
    showRecord(0);
    const KeySnapshot& s = log.at(c.keys.size());
    EXPECT_TRUE(contains(s.rows[c.row], c.border)) << s.rows[c.row];
  }
}

}  // namespace

namespace {

// The title takes the frame's attribute as the frame was drawn, also when the record's frame
// attribute keeps a black background; the window options never move it off the centre.
TEST(EntryWindow, TitleTakesTheFramesColours) {
  // A frame attribute with background 0 does not give black by itself: 0x000E is drawn as 0x1E.
  // With 0x1000 set the black stays, so 0x100E gives 0x0E, and the further 0x0200 in the last case
  // changes nothing.
  const struct {
    uint16_t frameAttribute;
    uint8_t expected;
  } cases[] = {{0x004E, 0x4E}, {0x000E, 0x1E}, {0x100E, 0x0E}, {0x120E, 0x0E}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame attribute " << std::hex << c.frameAttribute);
    Headless h;
    startHeadlessScreen(h);
    ViewerDocument doc({{"Title", "abc", 0, 0, 0, 27, c.frameAttribute, 0x17}});
    KeyLog log;
    pushKey(h, KeyEsc);
    showRecord(0);
    const KeySnapshot& s = log.at(0);
    // The frame is searched for rather than assumed at a fixed place, so the test is about the
    // title's position within it.
    int top = -1;
    for (int row = 0; row < 25 && top < 0; ++row)
      if (contains(s.rows[row], "─ Title ─")) top = row;
    // Without a title row, top would stay -1 and be used as a row index below.
    ASSERT_GE(top, 0) << s.text();
    int left = 0;
    while (left < 80 && s.character(left, top) != 0xDA) ++left;
    ASSERT_LT(left, 80) << s.text();
    EXPECT_EQ(s.attribute(left, top), c.expected);
    // A 31-column frame: " Title " from column 12 of it.
    EXPECT_EQ(s.cells(left + 12, top, 7), " Title ");
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s.attribute(left + 12 + i, top), c.expected) << i;
  }
}

// Only pending changes bring up the question; moving around, even in an empty text, does not count
// as one. Both cases of the letter and Enter, which takes the default in brackets, accept it.
// Switching edit mode off before Esc leaves nothing to ask about.
TEST(EntryWindow, EscAfterEditsAsksBeforeDiscardingThem) {
  const struct {
    const char* name;
    const char* text;
    std::vector<KeyCode> keys;  // after F10 E
    bool asked;
  } cases[] = {
      {"unchanged closes at once", "abc\ndef", {KeyDown, KeyRight, KeyEsc}, false},
      {"typing asks, y closes", "abc\ndef", {'X', KeyEsc, 'y'}, true},
      {"a committed line asks", "abc\ndef", {'X', KeyDown, KeyEsc, 'Y'}, true},
      {"a deleted line asks", "abc\ndef", {KeyCtrlY, KeyEsc, KeyEnter}, true},
      {"an empty text moved around closes at once", "", {KeyDown, KeyRight, KeyEsc}, false},
      {"typing into an empty text asks", "", {'X', KeyEsc, 'y'}, true},
      {"edit mode switched off closes at once", "abc", {'X', KeyF10, 'E', KeyEsc}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    startHeadlessScreen(h);
    ViewerDocument doc({{"T", c.text, EntryEdit, 0, 0, 40}});
    KeyLog log;
    pushKeys(h, {KeyF10, 'E'});
    for (KeyCode k : c.keys) pushKey(h, k);
    EXPECT_EQ(showRecord(0), 0);
    EXPECT_TRUE(h.keys.empty());
    EXPECT_EQ(currentWindow, rootWindow());
    // The last snapshot is taken at the last key read: the answer if the question came up,
    // otherwise the Esc itself.
    bool asked = contains(log.snapshots.back().text(), "Discard your changes? (Y/N) [Y]");
    EXPECT_EQ(asked, c.asked) << log.snapshots.back().text();
  }
}

TEST(EntryWindow, NoToTheDiscardQuestionGoesOnEditing) {
  Headless h;
  startHeadlessScreen(h);
  ViewerDocument doc({{"T", "abcd", EntryEdit, 0, 0, 40}});
  KeyLog log;
  // The Z goes in right after the X without any movement key, which shows that 'n' brings back the
  // cursor's place along with the edited text.
  pushKeys(h, {KeyF10, 'E', 'X', KeyEsc, 'n', 'Z', KeyEsc, 'y'});
  EXPECT_EQ(showRecord(0), 0);
  EXPECT_TRUE(h.keys.empty());
  // At 'n' the question; at 'Z' the editing window again, then Z typed after the X.
  EXPECT_TRUE(contains(log.at(4).text(), "Discard your changes?")) << log.at(4).text();
  const KeySnapshot& back = log.at(5);
  EXPECT_FALSE(contains(back.text(), "Discard")) << back.text();
  EXPECT_TRUE(contains(back.text(), "EDIT")) << back.text();
  EXPECT_TRUE(contains(log.at(6).text(), "XZcd")) << log.at(6).text();
  EXPECT_EQ(currentWindow, rootWindow());
}

}  // namespace
