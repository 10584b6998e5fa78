/*
 * Drives the topics menu with scripted keys on a headless screen and checks what was showing as
 * the keys were read. The keys are queued before topicsMenu is called, because the call reads them
 * itself. A KeyLog keeps one snapshot per key, so log.at(i) is the screen just before key i takes
 * effect. Entries belong to a menu by their menuKey and open another by their submenuKey; menu 0
 * is the top level.
 */
#include "app/topics_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document.h"
#include "input/keyboard.h"
#include "support/screen_text.h"
#include "viewer_document.h"

namespace {

std::vector<ViewerEntry> topics(int count) {
  std::vector<ViewerEntry> entries;
  for (int i = 1; i <= count; ++i) entries.push_back({"Topic " + std::to_string(i), "text"});
  return entries;
}

struct Box {
  int left, top, right, bottom;  // 0-based frame corners
};

// The codes are the single-line frame corners of code page 437.
void expectFrame(const KeySnapshot& s, Box b) {
  EXPECT_EQ(s.character(b.left, b.top), 0xDA) << s.text();
  EXPECT_EQ(s.character(b.right, b.top), 0xBF) << s.text();
  EXPECT_EQ(s.character(b.left, b.bottom), 0xC0) << s.text();
  EXPECT_EQ(s.character(b.right, b.bottom), 0xD9) << s.text();
}

// The frame is as wide as the longest item plus 7, or the title plus 9 when the title is longer
// than that item. "Topic 11" has 8 characters against the title's 7, which gives 15 columns, 7 to
// 21; the long title's 21 give 30, 7 to 36.
TEST(TopicsMenu, WindowFitsTheItems) {
  const struct {
    const char* name;
    std::vector<ViewerEntry> entries;
    const char* title;
    Box box;
  } cases[] = {
      // kTopicsMenuTitle, " Temas " (7), is longer than "Only" (4): 9 + 7 columns; one row.
      {"one topic", {{"Only", "x"}}, kTopicsMenuTitle, {7, 4, 22, 6}},
      {"a long item", {{"A rather longer topic title", "x"}}, kTopicsMenuTitle, {7, 4, 40, 6}},
      {"eleven topics scroll in ten rows", topics(11), kTopicsMenuTitle, {7, 4, 21, 15}},
      {"a long menu title", {{"Short", "x"}}, " A much longer title ", {7, 4, 36, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    startHeadlessScreen(h);
    ViewerDocument doc(c.entries);
    KeyLog log;
    pushKey(h, KeyEsc);
    topicsMenu(0, c.title);
    expectFrame(log.at(0), c.box);
    EXPECT_NE(log.at(0).rows[c.box.top].find(c.title), std::string::npos) << log.at(0).text();
    EXPECT_EQ(currentWindow, rootWindow());
  }
}

TEST(TopicsMenu, ScrollMarks) {
  Headless h;
  startHeadlessScreen(h);
  ViewerDocument doc(topics(11));
  KeyLog log;
  // Ten steps down take the bar from the first topic to the eleventh, which scrolls the ten rows
  // by one; snapshot 10 is the screen the Esc is read on.
  for (int i = 0; i < 10; ++i) pushKey(h, KeyDown);
  pushKey(h, KeyEsc);
  topicsMenu(0, kTopicsMenuTitle);
  // The marks are in the interior's first column (8), rows 5 and 14.
  EXPECT_EQ(log.at(0).character(8, 5), ' ');
  EXPECT_EQ(log.at(0).character(8, 14), 0x1F);
  EXPECT_EQ(log.at(10).character(8, 5), 0x1E);
  EXPECT_EQ(log.at(10).character(8, 14), ' ');
  EXPECT_EQ(log.at(10).cells(10, 14, 9), "Topic 11 ");
}

TEST(TopicsMenu, OneTopicHasNoScrollMarks) {
  Headless h;
  startHeadlessScreen(h);
  ViewerDocument doc(std::vector<ViewerEntry>{{"Only", "x"}});
  KeyLog log;
  pushKey(h, KeyEsc);
  topicsMenu(0, kTopicsMenuTitle);
  // With a single row, the upper and the lower mark would both fall in this cell.
  EXPECT_EQ(log.at(0).character(8, 5), ' ');
  EXPECT_EQ(log.at(0).cells(10, 5, 4), "Only");
}

TEST(TopicsMenu, TitlesAreCutAtFiftyInTheMenuOnly) {
  Headless h;
  startHeadlessScreen(h);
  std::string title = std::string(50, 'a') + "XYZ";
  // The title has 53 characters, and the width of 70 gives the entry window room for the whole of
  // it.
  ViewerDocument doc({{title, "text", 0, 0, 0, 70}});
  KeyLog log;
  pushKeys(h, {KeyEnter, KeyEsc, KeyEsc});
  topicsMenu(0, kTopicsMenuTitle);
  EXPECT_EQ(log.at(0).cells(10, 5, 51), std::string(50, 'a') + " ");
  EXPECT_NE(log.at(1).text().find(title), std::string::npos) << log.at(1).text();
}

TEST(TopicsMenu, SubmenusShiftRightAndDown) {
  Headless h;
  startHeadlessScreen(h);
  ViewerDocument doc({{"More", "", 0, 0, 5},
                      {"Deeper", "", 0, 5, 6},
                      {"Leaf", "leaf text", 0, 6},
                      {"Empty submenu", "", 0, 0, 9}});
  KeyLog log;
  // The Enters go down to menus 5 and 6, two Escs come back, and Down and Enter try submenu 9,
  // which no entry belongs to. Snapshots 4 to 6 are therefore of the top level again.
  pushKeys(h, {KeyEnter, KeyEnter, KeyEsc, KeyEsc, KeyDown, KeyEnter, KeyEsc});
  topicsMenu(0, kTopicsMenuTitle);
  EXPECT_TRUE(h.keys.empty());
  // Top level at column 8, row 5 (1-based); "More" at 10, 6; "Deeper" at 12, 7.
  EXPECT_EQ(log.at(0).character(7, 4), 0xDA);
  EXPECT_EQ(log.at(1).character(9, 5), 0xDA);
  EXPECT_NE(log.at(1).rows[5].find("More"), std::string::npos) << log.at(1).text();
  EXPECT_EQ(log.at(2).character(11, 6), 0xDA);
  EXPECT_NE(log.at(2).rows[6].find("Deeper"), std::string::npos) << log.at(2).text();
  EXPECT_EQ(log.at(2).cells(14, 7, 4), "Leaf");
  EXPECT_EQ(menuNesting, 0);
  // Esc from the submenus gave back the top level unchanged; the empty submenu shows nothing.
  EXPECT_EQ(log.at(4).rows, log.at(0).rows);
  EXPECT_EQ(log.at(6).rows, log.at(5).rows);
}

TEST(TopicsMenu, SubmenusThatLeadBackToThemselvesStopNesting) {
  Headless h;
  startHeadlessScreen(h);
  ViewerDocument doc({{"Loop", "", 0, 0, 5}, {"Again", "", 0, 5, 5}});
  for (int i = 0; i < 200; ++i) pushKey(h, KeyEnter);
  // The script holds nothing but Enters, so the way out needs these extra Escs: 65 are enough, and
  // 70 leave some room.
  h.escapesAfterScript = 70;
  topicsMenu(0, kTopicsMenuTitle);
  EXPECT_EQ(menuNesting, 0);
  EXPECT_EQ(currentWindow, rootWindow());
  EXPECT_LE(h.keysRead, 200 + 66);  // 64 submenus and the top level, each left with one Esc
}

TEST(TopicsMenu, EnterOpensTheEntryAndEscKeepsTheBar) {
  Headless h;
  startHeadlessScreen(h);
  ViewerDocument doc(topics(3));
  KeyLog log;
  // Keys 0 and 1 are read in the menu, key 2 in the entry window and key 3 in the menu again.
  pushKeys(h, {KeyDown, KeyEnter, KeyEsc, KeyEsc});
  topicsMenu(0, kTopicsMenuTitle);
  EXPECT_NE(log.at(2).text().find("─ Topic 2 ─"), std::string::npos) << log.at(2).text();
  // Back in the menu the bar is still on the second topic (row 6).
  EXPECT_EQ(log.at(3).attribute(10, 6), 0x70);
  EXPECT_EQ(log.at(3).attribute(10, 5), 0x07);
}

TEST(TopicsMenu, NoEntriesShowsNothing) {
  Headless h;
  startHeadlessScreen(h);
  // The one entry is in menu 4, so menu 0 is empty and has to return without a key, none being
  // queued.
  ViewerDocument doc({{"Elsewhere", "x", 0, 4}});
  std::vector<uint8_t> before = gridSnapshot();
  topicsMenu(0, kTopicsMenuTitle);
  EXPECT_EQ(h.keysRead, 0);
  EXPECT_EQ(gridSnapshot(), before);
}

}  // namespace
