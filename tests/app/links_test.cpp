// Links between topics: a "[" mark naming an entry, followed with Enter or a click, and the way
// back to the window, line and cursor it was followed from.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/document.h"
#include "app/entry_window.h"
#include "app/topics_menu.h"
#include "input/keyboard.h"
#include "support/screen_text.h"
#include "viewer_document.h"

namespace {

std::vector<ViewerEntry> linkedDocument() {
  return {
      {"Start", "one\ntwo, see [other] and [Nothing]\nthree [More] four\nfive [Start]", 0, 0, 0,
       60},
      {"\x01Other\x01", "the other text\nback with Esc"},
      {"Other", "a later entry of the same title"},
      {"More", "", 0, 0, 5},
      {"Inside", "in the submenu, [Other]", 0, 5},
  };
}

struct LinkRun {
  Headless h;
  LinkRun() { startHeadlessScreen(h); }
};

bool shows(const KeySnapshot& s, const std::string& text) {
  return s.text().find(text) != std::string::npos;
}

// Tab goes to the mark, Enter opens the topic it names over the window; each way back gives the
// screen and the cursor the window had when the link was followed.
TEST(Links, FollowAndBack) {
  for (KeyCode back : {KeyEsc, KeyBackspace, KeyAltLeft, static_cast<KeyCode>('q')}) {
    SCOPED_TRACE(back);
    LinkRun run;
    ViewerDocument doc(linkedDocument());
    KeyLog log;
    pushKeys(run.h, {KeyEnter, KeyDown, KeyTab, KeyEnter, back, KeyEsc, KeyEsc});
    topicsMenu(0, kTopicsMenuTitle);
    const KeySnapshot& before = log.at(3);
    const KeySnapshot& followed = log.at(4);
    EXPECT_TRUE(shows(before, " Enter follows ")) << before.text();
    EXPECT_TRUE(shows(followed, "─ Other ─")) << followed.text();
    EXPECT_TRUE(shows(followed, "the other text")) << followed.text();
    EXPECT_EQ(log.at(5).grid, before.grid);
    EXPECT_EQ(log.at(5).column, before.column);
    EXPECT_EQ(log.at(5).row, before.row);
    EXPECT_EQ(linkDepth, 0);
  }
}

// A submenu a link opened goes back the same ways, to the window as it was; a menu reached
// without a link keeps Backspace and Alt+Left doing nothing.
TEST(Links, BackFromASubmenuALinkOpened) {
  for (KeyCode back : {KeyEsc, KeyBackspace, KeyAltLeft, static_cast<KeyCode>('q')}) {
    SCOPED_TRACE(back);
    LinkRun run;
    ViewerDocument doc(linkedDocument());
    KeyLog log;
    pushKeys(run.h, {KeyEnter, KeyDown, KeyDown, KeyTab, KeyEnter, back, KeyEsc, KeyEsc});
    topicsMenu(0, kTopicsMenuTitle);
    EXPECT_TRUE(shows(log.at(5), "Inside")) << log.at(5).text();
    EXPECT_EQ(log.at(6).grid, log.at(4).grid);
    EXPECT_EQ(linkDepth, 0);
  }
  for (KeyCode key : {KeyBackspace, KeyAltLeft}) {
    LinkRun run;
    ViewerDocument doc(linkedDocument());
    KeyLog log;
    pushKeys(run.h, {key, KeyEsc});
    topicsMenu(0, kTopicsMenuTitle);
    EXPECT_EQ(log.at(1).grid, log.at(0).grid);
  }
}

TEST(Links, TheBorderSaysEnterFollowsOnlyOnALink) {
  LinkRun run;
  ViewerDocument doc(linkedDocument());
  KeyLog log;
  // The cursor: line 1; line 2 start; after "[" of [other]; on its "]"; past it; on [Nothing].
  pushKeys(run.h, {KeyEnter, KeyDown, KeyTab});
  for (int i = 0; i < 5; ++i) pushKey(run.h, KeyRight);
  pushKeys(run.h, {KeyRight, KeyTab, KeyEsc, KeyEsc});
  topicsMenu(0, kTopicsMenuTitle);
  const bool expected[] = {false, false, true, true, true, true, true, true, false, false};
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(shows(log.at(i + 1), "Enter follows"), expected[i]) << i << log.at(i + 1).text();
}

TEST(Links, WhatEachMarkOpens) {
  const struct {
    const char* name;
    std::vector<KeyCode> keys;  // from the window of Start
    const char* shown;          // after them
  } cases[] = {
      // The first entry of the name in file order, its marks and case aside.
      {"case and marks aside", {KeyDown, KeyTab, KeyEnter}, "the other text"},
      {"a submenu entry opens its menu", {KeyDown, KeyDown, KeyTab, KeyEnter}, "Inside"},
      {"a link in a topic of that submenu",
       {KeyDown, KeyDown, KeyTab, KeyEnter, KeyEnter, KeyTab, KeyEnter},
       "the other text"},
      {"a link to itself", {KeyCtrlPgDn, KeyTab, KeyTab, KeyTab, KeyTab, KeyEnter}, "─ Start ─"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LinkRun run;
    ViewerDocument doc(linkedDocument());
    KeyLog log;
    pushKey(run.h, KeyEnter);
    for (KeyCode k : c.keys) pushKey(run.h, k);
    run.h.escapesAfterScript = 10;
    topicsMenu(0, kTopicsMenuTitle);
    EXPECT_TRUE(shows(log.at(c.keys.size() + 1), c.shown)) << log.at(c.keys.size() + 1).text();
    EXPECT_EQ(currentWindow, rootWindow());
    EXPECT_EQ(linkDepth, 0);
    EXPECT_EQ(menuNesting, 0);
  }
}

// A mark that names no topic keeps Enter as it was: it closes the window.
TEST(Links, AMarkNamingNothingClosesTheWindow) {
  LinkRun run;
  ViewerDocument doc(linkedDocument());
  KeyLog log;
  pushKeys(run.h, {KeyEnter, KeyDown, KeyTab, KeyTab, KeyEnter, KeyEsc});
  topicsMenu(0, kTopicsMenuTitle);
  EXPECT_FALSE(shows(log.at(4), "Enter follows")) << log.at(4).text();
  EXPECT_EQ(log.at(5).grid, log.at(0).grid);  // the menu again
  EXPECT_EQ(run.h.keysRead, 6);
}

// Links opened on links: 16 windows deep, then the bell; every one closes back.
TEST(Links, SixteenDeepThenTheBell) {
  LinkRun run;
  ViewerDocument doc(std::vector<ViewerEntry>{{"Self", "[Self]"}});
  KeyLog log;
  pushKey(run.h, KeyEnter);
  for (int i = 0; i < kMaxLinkDepth + 2; ++i) pushKeys(run.h, {KeyTab, KeyEnter});
  run.h.escapesAfterScript = kMaxLinkDepth + 3;
  topicsMenu(0, kTopicsMenuTitle);
  EXPECT_EQ(run.h.bells, 2);
  EXPECT_EQ(linkDepth, 0);
  EXPECT_EQ(currentWindow, rootWindow());
}

// F7 and F8 in a window a link opened go back first, and act in the window it came from.
TEST(Links, SearchKeysGoBackFirst) {
  LinkRun run;
  ViewerDocument doc(linkedDocument());
  KeyLog log;
  pushKeys(run.h, {KeyEnter, KeyDown, KeyTab, KeyEnter, KeyF7, KeyEsc, KeyEsc, KeyEsc});
  topicsMenu(0, kTopicsMenuTitle);
  const KeySnapshot& prompt = log.at(5);
  EXPECT_TRUE(shows(prompt, "Search for")) << prompt.text();
  EXPECT_TRUE(shows(prompt, "─ Start ─")) << prompt.text();
  EXPECT_FALSE(shows(prompt, "the other text")) << prompt.text();
}

// The cell where text stands on the screen, as code page 437 cells.
std::pair<int, int> cellOf(const KeySnapshot& s, const std::string& text) {
  for (int row = 0; row < kGridRows; ++row)
    for (int column = 0; column + static_cast<int>(text.size()) <= kGridColumns; ++column)
      if (s.cells(column, row, static_cast<int>(text.size())) == text) return {column, row};
  return {-1, -1};
}

// A click on a row of the menu opens that topic; a click on a mark follows it, one elsewhere in
// the text does nothing.
TEST(Links, Clicks) {
  LinkRun run;
  ViewerDocument doc(linkedDocument());
  KeyLog log;
  pushClick(run.h, 10, 7);  // the menu's third row: the second "Other"
  pushKey(run.h, KeyEsc);
  pushClick(run.h, 10, 5);  // Start
  topicsMenu(0, kTopicsMenuTitle);
  EXPECT_TRUE(shows(log.at(1), "a later entry")) << log.at(1).text();
  const KeySnapshot& start = log.at(3);
  ASSERT_TRUE(shows(start, "─ Start ─")) << start.text();
  auto [column, row] = cellOf(start, "[other]");
  ASSERT_GE(column, 0) << start.text();
  auto [twoColumn, twoRow] = cellOf(start, "two");

  LinkRun again;
  ViewerDocument same(linkedDocument());
  KeyLog clicks;
  pushClick(again.h, 10, 5);
  pushClick(again.h, column + 3, row);
  pushKey(again.h, KeyEsc);
  pushClick(again.h, twoColumn, twoRow);
  pushKeys(again.h, {KeyEsc, KeyEsc});
  topicsMenu(0, kTopicsMenuTitle);
  EXPECT_TRUE(shows(clicks.at(2), "the other text")) << clicks.at(2).text();
  EXPECT_EQ(clicks.at(3).grid, clicks.at(1).grid);
  EXPECT_EQ(clicks.at(4).grid, clicks.at(3).grid);  // the click on "two" did nothing
}

}  // namespace
