// The keys a reader of less, man or info brings: each one against its twin, the key help of every
// place, and Q.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/entry_window.h"
#include "app/prompt_text.h"
#include "app/search.h"
#include "app/topics_menu.h"
#include "doc/character_table.h"
#include "input/keyboard.h"
#include "support/screen_text.h"
#include "ui/key_help.h"
#include "ui/message_box.h"
#include "ui/option_menu.h"
#include "viewer_document.h"

namespace {

std::string numbered(int count) {
  std::string text = "see [Other] here\n";
  for (int i = 2; i <= count; ++i) text += "line " + std::to_string(i) + " of the text\n";
  return text;
}

// Twelve topics, so that the menu scrolls; the first opens a long text with a link in it.
std::vector<ViewerEntry> readerDocument() {
  std::vector<ViewerEntry> entries = {{"Long", numbered(60), EntryPrint}, {"Other", "other text"}};
  for (int i = 3; i <= 12; ++i) entries.push_back({"Topic " + std::to_string(i), "text"});
  return entries;
}

// Every screen the reader saw, with the cursor, at each key read, and the bells.
struct Seen {
  std::vector<std::vector<uint8_t>> grids;
  std::vector<std::pair<int, int>> cursors;
  int bells = 0;
  bool operator==(const Seen&) const = default;
};

Seen runMenu(const std::vector<KeyCode>& keys) {
  Headless h;
  startHeadlessScreen(h);
  searchText[0] = '\0';
  lastMatchIndex = 0;
  ViewerDocument doc(readerDocument());
  Seen seen;
  {
    KeyLog log;
    for (KeyCode k : keys) pushKey(h, k);
    h.escapesAfterScript = 8;
    topicsMenu(0, kTopicsMenuTitle);
    for (const KeySnapshot& s : log.snapshots) {
      seen.grids.push_back(s.grid);
      seen.cursors.emplace_back(s.column, s.row);
    }
  }
  seen.bells = h.bells;
  EXPECT_EQ(currentWindow, rootWindow());
  return seen;
}

std::vector<KeyCode> joined(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<KeyCode> typed(const std::string& text) {
  return {text.begin(), text.end()};
}

struct TwinCase {
  const char* name;
  std::vector<KeyCode> before;  // the keys that lead to the place
  KeyCode key;
  KeyCode twin;
  std::vector<KeyCode> after;
};

void expectTwins(const TwinCase& c) {
  SCOPED_TRACE(c.name);
  Seen withKey = runMenu(joined(joined(c.before, {c.key}), c.after));
  Seen withTwin = runMenu(joined(joined(c.before, {c.twin}), c.after));
  Seen idle = runMenu(joined(joined(c.before, {KeyF2}), c.after));
  EXPECT_TRUE(withKey == withTwin);
  // The twin does something there, so that the two agreeing means something.
  EXPECT_FALSE(withTwin == idle);
}

TEST(ReaderKeys, InTheMenuEachKeyDoesWhatItsTwinDoes) {
  const std::vector<KeyCode> found = joined(joined({KeyF7}, typed("topic 5")), {KeyEnter, KeyEsc});
  const TwinCase cases[] = {
      {"j", {}, 'j', KeyDown, {}},
      {"k", {KeyDown, KeyDown}, 'k', KeyUp, {}},
      {"G", {}, 'G', KeyEnd, {}},
      {"g", {KeyEnd}, 'g', KeyHome, {}},
      {"/", {}, '/', KeyF7, joined(typed("other"), {KeyEnter})},
      {"n", found, 'n', KeyF8, {}},
      {"q", {KeyDown}, 'q', KeyEsc, {}},
      {"h", {}, 'h', KeyF1, {KeyDown}},
      {"?", {}, '?', KeyF1, {KeyDown}},
      {"the wheel down", {}, KeyWheelDown, KeyDown, {}},
      {"the wheel up", {KeyDown, KeyDown}, KeyWheelUp, KeyUp, {}},
  };
  for (const TwinCase& c : cases) expectTwins(c);
}

TEST(ReaderKeys, InAnEntryWindowEachKeyDoesWhatItsTwinDoes) {
  const std::vector<KeyCode> open = {KeyEnter};
  const std::vector<KeyCode> searched =
      joined(joined({KeyEnter, KeyF7}, typed("of the")), {KeyEnter, KeyF8, KeyF8});
  const TwinCase cases[] = {
      {"Space", open, ' ', KeyPgDn, {}},
      {"f", open, 'f', KeyPgDn, {}},
      {"b", {KeyEnter, KeyPgDn, KeyPgDn}, 'b', KeyPgUp, {}},
      {"j", open, 'j', KeyCtrlZ, {}},
      {"k", {KeyEnter, KeyCtrlZ, KeyCtrlZ}, 'k', KeyCtrlW, {}},
      {"G", open, 'G', KeyCtrlPgDn, {}},
      {"g", {KeyEnter, KeyCtrlPgDn}, 'g', KeyCtrlPgUp, {}},
      {"/", open, '/', KeyF7, joined(typed("line 30"), {KeyEnter})},
      {"n", searched, 'n', KeyF8, {}},
      {"N", searched, 'N', KeyShiftF8, {}},
      {"q", open, 'q', KeyEsc, {}},
      {"h", open, 'h', KeyF1, {KeyDown}},
      {"?", open, '?', KeyF1, {KeyDown}},
      {"the wheel down", open, KeyWheelDown, KeyCtrlZ, {}},
      {"the wheel up", {KeyEnter, KeyCtrlZ, KeyCtrlZ}, KeyWheelUp, KeyCtrlW, {}},
      {"Alt+Left", {KeyEnter, KeyTab, KeyEnter}, KeyAltLeft, KeyBackspace, {}},
  };
  for (const TwinCase& c : cases) expectTwins(c);
}

// In edit mode, the letters of the pager type.
TEST(ReaderKeys, EditModeKeepsTheLetters) {
  Headless h;
  startHeadlessScreen(h);
  ViewerDocument doc({{"T", "abc\n", EntryEdit, 0, 0, 40}});
  KeyLog log;
  pushKeys(h, {KeyEnter, KeyF10, 'E'});
  for (char c : std::string("jkgGqnN/ h?Q")) pushKey(h, static_cast<uint8_t>(c));
  pushKeys(h, {KeyEsc, 'y', KeyEsc});
  topicsMenu(0, kTopicsMenuTitle);
  bool typedLine = false;
  for (const KeySnapshot& s : log.snapshots)
    typedLine = typedLine || s.text().find("jkgGqnN/ h?Q") != std::string::npos;
  EXPECT_TRUE(typedLine);
  EXPECT_FALSE(leavingViewer);
}

// The window lists the keys of the place, in ASCII and the viewer's own frame bytes; the next
// key closes it and does nothing else.
void expectHelp(const KeySnapshot& s, KeyPlace place) {
  std::string title;
  for (const KeyPlaceName& name : kKeyPlaces)
    if (name.place == place) title = std::string(" Keys: ") + name.title + " ";
  EXPECT_NE(s.text().find(title), std::string::npos) << s.text();
  for (const KeyHelpRow& row : kKeyHelp) {
    if (row.place != place) continue;
    EXPECT_NE(s.text().find(row.keys), std::string::npos) << row.keys << "\n" << s.text();
    EXPECT_NE(s.text().find(row.does), std::string::npos) << row.does << "\n" << s.text();
  }
  for (int row = 0; row < kGridRows; ++row)
    for (int column = 0; column < kGridColumns; ++column) {
      uint8_t b = s.character(column, row);
      EXPECT_TRUE((b >= 0x20 && b < 0x7F) || viewerDrawsByte(b)) << column << "," << row;
    }
}

TEST(KeyHelp, EveryPlaceListsItsOwnKeys) {
  const struct {
    const char* name;
    std::vector<KeyCode> keys;  // the last one opens the help
    KeyPlace place;
    std::vector<KeyCode> after;  // after the key that closes the help
  } cases[] = {
      {"menu, F1", {KeyF1}, KeyPlace::Menu, {}},
      {"menu, h", {'h'}, KeyPlace::Menu, {}},
      {"window, ?", {KeyEnter, '?'}, KeyPlace::Window, {}},
      {"window, F1", {KeyEnter, KeyF1}, KeyPlace::Window, {}},
      {"edit mode, F1", {KeyDown, KeyDown, KeyEnter, KeyF10, 'E', KeyF1}, KeyPlace::Edit, {}},
      {"the search prompt, F1", {KeyF7, KeyF1}, KeyPlace::Field, {}},
      {"the options menu, F1", {KeyEnter, KeyF10, KeyF1}, KeyPlace::OptionMenu, {}},
      {"a question, F1",
       {KeyDown, KeyDown, KeyEnter, KeyF10, 'E', 'x', KeyEsc, KeyF1},
       KeyPlace::Question,
       {'y'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    startHeadlessScreen(h);
    std::vector<ViewerEntry> entries = readerDocument();
    entries[2].flags = EntryEdit;
    ViewerDocument doc(entries);
    KeyLog log;
    for (KeyCode k : c.keys) pushKey(h, k);
    pushKey(h, 'z');  // closes the help
    for (KeyCode k : c.after) pushKey(h, k);
    h.escapesAfterScript = 12;
    topicsMenu(0, kTopicsMenuTitle);
    size_t opened = c.keys.size() - 1;
    expectHelp(log.at(opened + 1), c.place);
    // The key that closed it did nothing: the screen is the one from before the help.
    EXPECT_EQ(log.at(opened + 2).grid, log.at(opened).grid);
  }
}

// In edit mode h and ? type; only F1 helps. In the prompt letters are letters.
TEST(KeyHelp, WhereLettersTypeOnlyF1Helps) {
  Headless h;
  startHeadlessScreen(h);
  std::vector<uint8_t> before = gridSnapshot();
  KeyLog log;
  char buffer[65] = "";
  pushText(h, "h?");
  pushKeys(h, {KeyF1, KeyEsc, KeyEnter});
  EXPECT_EQ(promptText(buffer, " Search for ", 0, 64, 0), 1);
  EXPECT_STREQ(buffer, "h?");
  expectHelp(log.at(3), KeyPlace::Field);
  EXPECT_EQ(gridSnapshot(), before);
}

// Q ends everything from wherever the reader is, outside edit mode.
TEST(ReaderKeys, QClosesEveryWindowAndMenu) {
  const struct {
    const char* name;
    std::vector<KeyCode> keys;
  } cases[] = {
      {"the menu", {'Q'}},
      {"a window", {KeyEnter, 'Q'}},
      {"a window a link opened", {KeyEnter, KeyTab, KeyEnter, 'Q'}},
      {"a submenu", {KeyEnd, KeyEnter, 'Q'}},
      {"a topic of a submenu", {KeyEnd, KeyEnter, KeyEnter, 'Q'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    startHeadlessScreen(h);
    std::vector<ViewerEntry> entries = readerDocument();
    entries.push_back({"More", "", 0, 0, 5});
    entries.push_back({"Inside", "inner text", 0, 5});
    ViewerDocument doc(entries);
    leavingViewer = false;
    for (KeyCode k : c.keys) pushKey(h, k);
    h.escapesAfterScript = 3;
    topicsMenu(0, kTopicsMenuTitle);
    EXPECT_TRUE(leavingViewer);
    EXPECT_EQ(currentWindow, rootWindow());
    EXPECT_EQ(h.keysRead, static_cast<int>(c.keys.size()));
    EXPECT_EQ(menuNesting, 0);
    EXPECT_EQ(linkDepth, 0);
    leavingViewer = false;
  }
}

}  // namespace
