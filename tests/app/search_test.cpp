#include "app/search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/document_characters.h"
#include "app/topics_menu.h"
#include "doc/character_table.h"
#include "input/keyboard.h"
#include "support/screen_text.h"
#include "ui/input_field.h"
#include "viewer_document.h"

namespace {

void resetSearch() {
  searchText[0] = '\0';
  lastMatchIndex = 0;
  searchMenuSpec.index = 0;
  searchMenuSpec.resultValue = 0;
}

const std::vector<ViewerEntry> kEntries = {
    {"Welcome", "hello there", 0, 2000},
    {"Beta menu", "beta beta", 0, 0, 5},
    {"Alpha", "one beta two", EntrySave},
    {"Gamma", "BETA here", 0, 5},
    {"Accents",
     "caf\x82 \x90"
     "cole",
     0},
    {"Title with beta", "nothing", 0},
    {"Twice", "beta\nand beta again", 0},
};

// A headless screen, then the search state reset, then kEntries opened (closed first again).
struct SearchScreen {
  SearchScreen() {
    startHeadlessScreen(h);
    resetSearch();
  }
  Headless h;
};
struct SearchDocument : SearchScreen {
  ViewerDocument doc{kEntries};
};

TEST(SearchEntries, FindsTitlesAndTextsInFileOrderIgnoringCaseAndAccents) {
  ViewerDocument doc(kEntries);
  ASSERT_TRUE(doc.opened());
  const struct {
    const char* text;
    int restart;
    int found;  // record index, -1 none
    int32_t lastMatch;
  } steps[] = {
      {"beta", 1, 2, 2},  // the submenu entry is skipped
      {"beta", 0, 3, 3},  // a topic of a submenu
      {"Beta", 0, 5, 5},  // the title alone
      {"BETA", 0, 6, 6},
      {"beta", 0, -1, -1},  // no more: the next search starts again
      {"beta", 0, 2, 2},
      {"", 0, -1, 2},  // an empty text changes nothing
      {"\x82"
       "cole",
       1, 4, 4},             // é finds É
      {"CAF\x90", 1, 4, 4},  // and É finds é
      {"menu", 1, -1, -1},   // entries that open submenus are never found
      {"welcome", 1, 0, 0},  // special entries are found like any other
      {"absent", 1, -1, -1},
  };
  resetSearch();
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << '"' << s.text << "\" restart " << s.restart);
    EntryRecord record;
    int result = searchEntries(s.text, &record, s.restart);
    EXPECT_EQ(result, s.found >= 0 ? 1 : 0);
    EXPECT_EQ(lastMatchIndex, s.lastMatch);
    if (s.found >= 0 && result) {
      EntryRecord expected;
      ASSERT_TRUE(readEntryRecord(s.found, expected));
      EXPECT_EQ(recordTitle(record), recordTitle(expected));
    }
  }
}

// The titles of the entry windows the reader saw, in order (read from the top border of each
// snapshot that shows a window with the given marker).
bool sawWindowTitled(const KeyLog& log, const std::string& title, size_t from, size_t* at) {
  for (size_t i = from; i < log.snapshots.size(); ++i) {
    if (log.snapshots[i].text().find("─ " + title + " ─") != std::string::npos) {
      *at = i;
      return true;
    }
  }
  return false;
}

TEST(SearchKeys, F7FindsTheFirstEntryAndF8GoesOnThroughTheOthers) {
  SearchDocument search;
  Headless& h = search.h;
  KeyLog log;
  pushKey(h, KeyF7);
  pushText(h, "beta");
  // Alpha (one match), Gamma, the title-only entry, Twice (two matches), then the menu again.
  pushKeys(h, {KeyEnter, KeyF8, KeyF8, KeyF8, KeyF8, KeyF8, KeyEsc});
  topicsMenu(0, kTopicsMenuTitle);
  EXPECT_TRUE(h.keys.empty());
  size_t at = 0;
  for (const char* title : {"Alpha", "Gamma", "Title with beta", "Twice"}) {
    SCOPED_TRACE(title);
    EXPECT_TRUE(sawWindowTitled(log, title, at, &at));
  }
  // In Twice the second F8 showed the second occurrence, on line 2.
  EXPECT_NE(log.at(at + 1).text().find(" Line 2 of 2 "), std::string::npos)
      << log.at(at + 1).text();
  EXPECT_EQ(lastMatchIndex, -1);
  EXPECT_STREQ(searchText, "BETA");  // the window's search left it upper-cased
}

TEST(SearchKeys, F7InTheWindowAsksAgain) {
  SearchDocument search;
  Headless& h = search.h;
  KeyLog log;
  pushKey(h, KeyF7);
  pushText(h, "gamma");
  pushKeys(h, {KeyEnter, KeyF7, KeyEsc, KeyEsc});
  topicsMenu(0, kTopicsMenuTitle);
  size_t at = 0;
  EXPECT_TRUE(sawWindowTitled(log, "Gamma", 0, &at));
  // F7 in the window closed it and opened the prompt again, with the text in capitals.
  EXPECT_NE(log.at(at + 1).text().find("Search for"), std::string::npos) << log.at(at + 1).text();
  EXPECT_NE(log.at(at + 1).text().find("GAMMA"), std::string::npos) << log.at(at + 1).text();
  EXPECT_TRUE(h.keys.empty());
}

// Nothing searched does nothing; a search that finds nothing rings the bell and says so on the
// status line until the next key, which the menu then takes.
TEST(SearchKeys, NothingFoundOrNoTextDoesNothing) {
  const struct {
    const char* name;
    std::vector<KeyCode> keys;
    KeyCode result;
    int bells;
  } cases[] = {
      {"F7 with an empty text", {KeyF7, KeyEnter}, 0, 0},
      {"F7 then Esc", {KeyF7, KeyEsc}, 0, 0},
      {"F8 before any search", {KeyF8}, 0, 0},
      {"F7 with a missing word", {KeyF7, 'z', 'q', KeyEnter, 'j'}, 'j', 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SearchDocument search;
    Headless& h = search.h;
    std::vector<uint8_t> before = gridSnapshot();
    KeyLog log;
    for (size_t i = 1; i < c.keys.size(); ++i) pushKey(h, c.keys[i]);
    EXPECT_EQ(handleSearchKey(c.keys[0]), c.result);
    EXPECT_TRUE(h.keys.empty());
    EXPECT_EQ(currentWindow, rootWindow());
    EXPECT_EQ(h.bells, c.bells);
    EXPECT_EQ(gridSnapshot(), before);
    if (c.bells) {
      EXPECT_EQ(log.snapshots.back().rows[24].substr(0, 16), "  Not found: zq ")
          << log.snapshots.back().text();
    }
  }
}

// Whether the option menu's bar is on the item showing text (its last cell is not highlighted).
bool barOn(const KeySnapshot& s, const std::string& text) {
  int length = static_cast<int>(text.size());
  for (int row = 0; row < kGridRows; ++row) {
    for (int column = 0; column + length <= kGridColumns; ++column) {
      if (s.cells(column, row, length) == text)
        return s.attribute(column + length - 1, row) == 0x70;
    }
  }
  return false;
}

TEST(SearchKeys, F10RemembersTheChoice) {
  SearchDocument search;
  Headless& h = search.h;
  KeyLog log;
  pushKeys(h, {'A', KeyEsc, 'F', KeyEsc, KeyEsc});
  EXPECT_EQ(handleSearchKey(KeyF10), 0);  // find Again without a text finds nothing
  EXPECT_EQ(handleSearchKey(KeyF10), 0);  // Esc
  EXPECT_EQ(handleSearchKey(KeyF10), 0);  // Find text, then Esc at the prompt
  EXPECT_EQ(handleSearchKey(KeyF10), 0);
  EXPECT_TRUE(barOn(log.at(0), "Find text")) << log.at(0).text();
  EXPECT_TRUE(barOn(log.at(1), "find Again")) << log.at(1).text();
  EXPECT_TRUE(barOn(log.at(2), "find Again")) << log.at(2).text();
  EXPECT_TRUE(barOn(log.at(4), "Find text")) << log.at(4).text();
  EXPECT_TRUE(h.keys.empty());
}

}  // namespace

namespace {

TEST(SearchEntries, MatchesAtEveryPlaceInAText) {
  const struct {
    const char* text;
    const char* pattern;
    bool found;
  } cases[] = {
      {"abc", "abc", true},
      {"abc", "abcd", false},
      {"xxabc", "ABC", true},
      {"abcxx", "abc", true},
      {"aaab", "aab", true},
      {"abab", "bab", true},
      {"ab\nc", "b\nc", true},
      {"a b", "ab", false},
      {"\x81\x94", "\x9a\x99", true},
      {"tail at the end", "END", true},
      {"x", "x", true},
      {"", "x", false},
      {"abcabd", "abd", true},
      {"abcab", "abd", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" / \"" << c.pattern << '"');
    ViewerDocument doc(std::vector<ViewerEntry>{{"T", c.text}});
    EntryRecord record;
    EXPECT_EQ(searchEntries(c.pattern, &record, 1), c.found ? 1 : 0);
  }
}

TEST(SearchKeys, ASearchThatFindsNothingRingsTheBell) {
  const struct {
    const char* name;
    std::vector<KeyCode> keys;
    int bells;
  } cases[] = {
      {"F7 with a missing word", {KeyF7, 'z', 'q', KeyEnter}, 1},
      {"F8 past the last entry", {KeyF7, 'g', 'a', 'm', 'm', 'a', KeyEnter, KeyF8}, 1},
      {"F8 before any search", {KeyF8}, 0},
      {"F7 with an empty text", {KeyF7, KeyEnter}, 0},
      {"F7 then Esc", {KeyF7, KeyEsc}, 0},
      {"F7 that finds an entry", {KeyF7, 'g', 'a', 'm', 'm', 'a', KeyEnter, KeyEsc}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SearchDocument search;
    Headless& h = search.h;
    for (KeyCode k : c.keys) pushKey(h, k);
    pushKey(h, KeyEsc);
    topicsMenu(0, kTopicsMenuTitle);
    EXPECT_TRUE(h.keys.empty());
    EXPECT_EQ(h.bells, c.bells);
    EXPECT_EQ(currentWindow, rootWindow());
  }
}

}  // namespace

namespace {

const std::vector<ViewerEntry> kWhereEntries = {
    {"First", "word one\n"},
    {"Middle", "head\nword two\nmiddle\nword three\nend", 0, 0, 0, 60},
    {"Sub", "", 0, 0, 5},
    {"Last", "no match here\nword four"},
};

bool showsText(const KeySnapshot& s, const std::string& text) {
  return s.text().find(text) != std::string::npos;
}

// F7 in a window searches from its cursor on, then the entries after it in file order, then on
// from the first (the status line says so), and last in the window's text before the cursor.
TEST(SearchFromAWindow, GoesOnFromTheCursor) {
  const struct {
    const char* name;
    std::vector<KeyCode> keys;  // from the menu; then F7, the word and Enter
    const char* word;
    const char* title;    // of the window that shows the find
    const char* counter;  // its line counter
    bool wrapped;
  } cases[] = {
      {"from the middle of an entry",
       {KeyDown, KeyEnter, KeyDown, KeyDown},
       "word",
       "Middle",
       " Line 4 of 5 ",
       false},
      {"the entries after it",
       {KeyDown, KeyEnter, KeyCtrlPgDn},
       "word",
       "Last",
       " Line 2 of 2 ",
       false},
      {"on from the top", {KeyEnd, KeyEnter, KeyCtrlPgDn}, "word", "First", " Line 1 of 2 ", true},
      {"and back in the entry itself",
       {KeyDown, KeyEnter, KeyCtrlPgDn},
       "MIDDLE",
       "Middle",
       " Line 3 of 5 ",
       true},
      {"accents aside, a line end as a space",
       {KeyEnter},
       "TW\x95 MIDDLE",
       "Middle",
       " Line 3 of 5 ",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    startHeadlessScreen(h);
    resetSearch();
    ViewerDocument doc(kWhereEntries);
    KeyLog log;
    for (KeyCode k : c.keys) pushKey(h, k);
    pushKey(h, KeyF7);
    pushText(h, c.word);
    pushKeys(h, {KeyEnter, KeyEsc, KeyEsc});
    topicsMenu(0, kTopicsMenuTitle);
    const KeySnapshot& found = log.at(c.keys.size() + 2 + strlen(c.word));
    EXPECT_TRUE(showsText(found, std::string("─ ") + c.title + " ─")) << found.text();
    EXPECT_TRUE(showsText(found, c.counter)) << found.text();
    EXPECT_EQ(found.rows[24].find("search went on from the top") != std::string::npos, c.wrapped)
        << found.text();
    // The next key takes the note away.
    EXPECT_EQ(log.at(c.keys.size() + 3 + strlen(c.word)).rows[24].find("search went on"),
              std::string::npos);
    EXPECT_EQ(h.bells, 0);
    EXPECT_EQ(currentWindow, rootWindow());
  }
}

// Nothing found: the bell, and the word on the window's bottom border until the next key; the
// cursor stays.
TEST(SearchFromAWindow, NotFoundSaysSoOnTheBorder) {
  Headless h;
  startHeadlessScreen(h);
  resetSearch();
  ViewerDocument doc(kWhereEntries);
  KeyLog log;
  pushKeys(h, {KeyDown, KeyEnter, KeyDown, KeyF7});
  pushText(h, "absent");
  pushKeys(h, {KeyEnter, KeyRight, KeyEsc, KeyEsc});
  topicsMenu(0, kTopicsMenuTitle);
  const KeySnapshot& before = log.at(3);
  const KeySnapshot& told = log.at(11);
  const KeySnapshot& after = log.at(12);
  EXPECT_EQ(h.bells, 1);
  // In the keys hint's stead, none of which is left beside it.
  EXPECT_TRUE(showsText(told, "\u2514 Not found: absent \u2500\u2500")) << told.text();
  EXPECT_FALSE(showsText(told, "options")) << told.text();
  EXPECT_EQ(told.column, before.column);
  EXPECT_EQ(told.row, before.row);
  EXPECT_FALSE(showsText(after, "Not found")) << after.text();
  EXPECT_TRUE(showsText(after, " Line 2 of 5 ")) << after.text();
}

// A document's own characters: the bytes whose search keys agree are one letter to the search.
TEST(SearchEntries, ADocumentsTableGivesTheKeys) {
  CharacterTable table;
  auto key = [&table](int b, const char* utf8) {
    table.searchKeyLength[b] = static_cast<uint8_t>(strlen(utf8));
    memcpy(table.searchKey[b], utf8, strlen(utf8));
  };
  for (int b = 0x20; b < 0x7F; ++b) {
    char c[2] = {static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b), '\0'};
    key(b, c);
  }
  key('\n', "\n");
  key(0x80, "\xD0\xB6");  // ж
  key(0x81, "\xD0\xB6");  // Ж
  key(0x82, "e");         // ê
  key(0x83, "e");         // Ê
  SearchKeys keys = searchKeysOf(table);
  EXPECT_EQ(keys[0x81], keys[0x80]);
  EXPECT_EQ(keys[0x83], keys['e']);
  EXPECT_EQ(keys['E'], keys['e']);
  EXPECT_EQ(keys['\n'], keys[' ']);
  EXPECT_NE(keys[0x80], keys[0x82]);
  EXPECT_EQ(keys[0x90], 0x90);  // no key: only itself
  EXPECT_EQ(keys[0], 0);

  ViewerDocument doc(std::vector<ViewerEntry>{{"T",
                                               "des cr\x82pes\n\x80"
                                               "ar"}});
  searchKeys = keys;
  EntryRecord record;
  EXPECT_EQ(searchEntries("CR\x83PES \x81", &record, 1), 1);
  EXPECT_EQ(searchEntries("crepes", &record, 1), 1);
  searchKeys = classicSearchKeys();
}

TEST(SearchEntries, AccentsAndLineEndsAside) {
  ViewerDocument doc(std::vector<ViewerEntry>{{"A", "Z\x81rich"},
                                              {"B",
                                               "men\xA3 del\nd\xA1"
                                               "a"}});
  EntryRecord record;
  EXPECT_EQ(searchEntries("zurich", &record, 1), 1);
  EXPECT_EQ(lastMatchIndex, 0);
  EXPECT_EQ(searchEntries("menu del dia", &record, 1), 1);
  EXPECT_EQ(lastMatchIndex, 1);
  EXPECT_EQ(searchEntries("caf\x82", &record, 1), 0);
}

}  // namespace
