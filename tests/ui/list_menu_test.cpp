#include "ui/list_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen/windows.h"
#include "screen/writing.h"
#include "support/screen_text.h"

namespace {

constexpr uint8_t kItem = 0x17;  // normalAttr on the window's blue
constexpr uint8_t kBar = 0x70;

struct DrawCall {
  std::string text;
  uint16_t flags;
};
std::vector<DrawCall> drawCalls;

const char* drawName(ItemList* list, ItemNode* node, uint16_t flags, void*) {
  const char* text = itemAs<const char>(node, *list);
  drawCalls.push_back({text, flags});
  return text;
}

class ListMenu : public testing::Test {
 protected:
  void SetUp() override {
    startHeadlessScreen(h);
    drawCalls.clear();
    // Interior: columns 5 to 24, rows 3 to 7 (0-based).
    openWindowAt(5, 3, 22, 7, WinNoAnimation | 0x17, 0x17, ' ');
    createList(&list, 16, StoreCopy, 0);
  }
  void TearDown() override {
    clearList(&list);
    closeAllWindows();
  }
  void addItems(int n) {
    for (int i = 1; i <= n; ++i) {
      char name[16] = {};
      std::snprintf(name, sizeof name, "Item %d", i);
      appendItem(&list, name);
    }
  }
  MenuSpec layout(int rows = 5) {
    MenuSpec s;
    s.list = &list;
    s.drawItem = drawName;
    s.column = 2;
    s.row = 1;
    s.width = 10;
    s.rows = static_cast<int16_t>(rows);
    return s;
  }
  ItemNode* node(int index) {
    ItemNode* n = list.head;
    while (index-- > 0) n = n->next;
    return n;
  }
  Headless h;
  ItemList list;
};

// The visible rows of a recorded frame: each item's text, with '>' in front of the bar's.
std::vector<std::string> menuRows(const HeadlessFrame& f, int rows) {
  showFrame(f);
  std::vector<std::string> out;
  for (int r = 0; r < rows; ++r) {
    std::string text = screenLine(3 + r, 6, 10);
    text.erase(text.find_last_not_of(' ') + 1);
    out.push_back((cellAttribute(6, 3 + r) == kBar ? ">" : "") + text);
  }
  return out;
}

std::vector<std::string> expectedRows(int top, int bar, int count, int rows = 5) {
  std::vector<std::string> out;
  for (int r = 0; r < rows; ++r) {
    int item = top + r;
    std::string text = item <= count ? "Item " + std::to_string(item) : "";
    out.push_back((r == bar ? ">" : "") + text);
  }
  return out;
}

}  // namespace

TEST_F(ListMenu, ScrollsPastBothEndsWithArrowsAndPages) {
  addItems(8);
  struct Step {
    KeyCode key;
    int top, bar;  // first visible item and bar row after the key
  } steps[] = {
      {KeyUp, 1, 0},   {KeyDown, 1, 1}, {KeyDown, 1, 2},
      {KeyDown, 1, 3}, {KeyDown, 1, 4}, {KeyDown, 2, 4},  // scrolls up by one
      {KeyPgDn, 4, 4},                   // stops on the last item, which is on the last row
      {KeyDown, 4, 4},                   // nothing below the last item
      {KeyPgUp, 4, 0},                   // four up, still on screen
      {KeyUp, 3, 0},                     // scrolls down by one
      {KeyPgUp, 1, 0},                   // stops on the first item
      {KeyUp, 1, 0},   {KeyPgDn, 1, 4},  // from the first visible row to the last: no scroll
      {KeyPgDn, 4, 4},                   // pressed again it scrolls
  };
  for (const Step& s : steps) pushKey(h, s.key);
  pushKey(h, KeyEsc);
  h.recordFrames = true;
  MenuSpec m = layout();
  EXPECT_EQ(runListMenu(&m), KeyEsc);
  ASSERT_EQ(h.frames.size(), std::size(steps) + 1);
  EXPECT_EQ(menuRows(h.frames[0], 5), expectedRows(1, 0, 8));
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(testing::Message()
                 << "after key " << i << " (" << std::hex << steps[i].key << ")");
    EXPECT_EQ(menuRows(h.frames[i + 1], 5), expectedRows(steps[i].top, steps[i].bar, 8));
  }
  EXPECT_EQ(m.resultValue, nullptr);
}

TEST_F(ListMenu, RowsAndFlagsOfTheFirstPaint) {
  addItems(3);
  pushKeys(h, {KeyUp, KeyDown, KeyPgDn, KeyEsc});
  MenuSpec m = layout();
  runListMenu(&m);
  // Three rows with the last-row flag on the last item; the remaining rows stay blank.
  ASSERT_GE(drawCalls.size(), 4u);
  EXPECT_EQ(drawCalls[0].flags, DrawFirstRow);
  EXPECT_EQ(drawCalls[1].flags, 0);
  EXPECT_EQ(drawCalls[2].flags, DrawLastRow);
  EXPECT_EQ(drawCalls[3].flags, DrawSingleRow | DrawSelected | DrawFirstRow);
  // Up on the first item redraws only the bar.
  EXPECT_EQ(drawCalls[4].flags, DrawSingleRow | DrawSelected | DrawFirstRow);
  EXPECT_EQ(drawCalls[5].text, "Item 1");  // Down: the old row without the bar ...
  EXPECT_EQ(drawCalls[5].flags, DrawSingleRow);
  EXPECT_EQ(drawCalls[6].text, "Item 2");      // ... and the bar on the new one
  EXPECT_EQ(drawCalls.back().text, "Item 3");  // PgDn stops on the last item
  EXPECT_EQ(screenLines(3, 5, 5, 12),
            (std::vector<std::string>{" Item 1     ", " Item 2     ", " Item 3     ",
                                      "            ", "            "}));
  EXPECT_EQ(attributeRows({{'i', kItem}, {'B', kBar}}, 5, 1, 6, 10)[0], "BBBBBBiiii");
}

TEST_F(ListMenu, OneVisibleRowIgnoresPages) {
  addItems(4);
  pushKeys(h, {KeyPgDn, KeyPgUp, KeyDown, KeyPgDn, KeyEnter});
  MenuSpec m = layout(1);
  EXPECT_EQ(runListMenu(&m), KeyEnter);
  EXPECT_EQ(m.resultValue, itemPayload(node(1), StoreCopy));
  EXPECT_EQ(screenLine(3, 6, 10), "Item 2    ");
}

TEST_F(ListMenu, AcceptingAndCancelling) {
  addItems(4);
  struct Case {
    std::vector<KeyCode> keys;
    bool handler;
    uint16_t resultKey;
    int chosen;  // -1: resultValue null
  } cases[] = {
      {{KeyDown, KeyEnter}, false, KeyEnter, 1},
      {{KeyCtrlEnter, KeyDown, KeyEnter}, false, KeyEnter, 1},  // line feed ignored without handler
      {{KeyDown, KeyDown, KeyCtrlEnter}, true, KeyEnter, 2},    // accepted without the handler
      {{KeyDown, KeyEsc}, true, KeyEsc, -1},
      {{'x', KeyF7, KeyEsc}, false, KeyEsc, -1},  // other keys ignored without a handler
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "keys " << c.keys.size() << " handler " << c.handler);
    for (KeyCode k : c.keys) pushKey(h, k);
    static int handlerCalls;
    handlerCalls = 0;
    MenuSpec m = layout();
    if (c.handler) m.onKey = [](KeyCode, int, MenuSpec*, ItemNode**) { return ++handlerCalls, 0; };
    EXPECT_EQ(runListMenu(&m), c.resultKey);
    EXPECT_EQ(m.resultKey, c.resultKey);
    EXPECT_EQ(m.resultValue, c.chosen < 0 ? nullptr : itemPayload(node(c.chosen), StoreCopy));
    EXPECT_EQ(handlerCalls, 0);
    EXPECT_TRUE(h.keys.empty());
  }
}

// The handler's log and its scripted answers.
struct HandlerCall {
  KeyCode key;
  int row;
  std::string current;
};
std::vector<HandlerCall> handlerCalls;

int answerKeys(KeyCode key, int row, MenuSpec* layout, ItemNode** current) {
  handlerCalls.push_back({key, row, itemAs<const char>(*current, *layout->list)});
  switch (key) {
    case KeyEnter:
      return KeyEnter;  // taken as Down
    case 'a':
      return KeyF8;  // processed as if typed: comes back here
    case KeyF8:
      return KeyDown;
    case 'q':
      return KeyEsc;
    default:
      return 1;
  }
}

TEST_F(ListMenu, HandlerResultsAreProcessedAsTyped) {
  addItems(6);
  pushKeys(h, {KeyEnter, 'a', 'z', 'q'});
  MenuSpec m = layout();
  m.onKey = answerKeys;
  handlerCalls.clear();
  EXPECT_EQ(runListMenu(&m), KeyEsc);
  EXPECT_EQ(m.resultValue, nullptr);
  ASSERT_EQ(handlerCalls.size(), 5u);
  EXPECT_EQ(handlerCalls[0].current, "Item 1");
  EXPECT_EQ(handlerCalls[0].row, 1);
  EXPECT_EQ(handlerCalls[1].current, "Item 2");  // Enter's 13 moved the bar down
  EXPECT_EQ(handlerCalls[1].row, 2);
  EXPECT_EQ(handlerCalls[2].key, KeyF8);  // not read from the keyboard
  EXPECT_EQ(handlerCalls[3].key, 'z');
  EXPECT_EQ(handlerCalls[3].current, "Item 3");
  EXPECT_EQ(handlerCalls[4].key, 'q');
  EXPECT_EQ(h.keysRead, 4);
}

TEST_F(ListMenu, DrawItemGetsTheMenusContext) {
  addItems(2);
  pushKey(h, KeyEsc);
  int rowsDrawn = 0;
  MenuSpec m = layout();
  m.context = &rowsDrawn;
  m.drawItem = [](ItemList* items, ItemNode* node, uint16_t, void* context) {
    ++*static_cast<int*>(context);
    return itemAs<const char>(node, *items);
  };
  runListMenu(&m);
  EXPECT_EQ(rowsDrawn, 3);  // both rows, then the bar
}

// MenuCancelKey from the handler ends the menu as Esc does; a negative result means nothing.
TEST_F(ListMenu, AHandlerEndsTheMenuWithMenuCancelKey) {
  addItems(3);
  pushKeys(h, {'n', KeyDown, 'c'});
  MenuSpec m = layout();
  m.onKey = [](KeyCode key, int, MenuSpec*, ItemNode**) {
    return key == 'c' ? static_cast<int>(MenuCancelKey) : -1;
  };
  EXPECT_EQ(runListMenu(&m), KeyEsc);
  EXPECT_EQ(m.resultValue, nullptr);
  EXPECT_EQ(h.keysRead, 3);
}

int growAndShrink(KeyCode key, int, MenuSpec* layout, ItemNode** current) {
  ItemList* list = layout->list;
  if (key == '+') {
    char name[16] = "Added";
    insertItem(list, list->head, name);  // a new first item above everything
  } else if (key == '-') {
    *current = removeItem(list, *current);
  } else if (key == '0') {
    clearList(list);
    *current = nullptr;
  } else if (key == 'n') {
    *current = nullptr;  // not a node of the list: the menu goes back to the first item
  }
  return 0;
}

TEST_F(ListMenu, HandlersThatChangeTheListCauseARepaintAroundTheCurrentNode) {
  addItems(3);
  pushKeys(h, {KeyDown, '+', '-', KeyEsc});
  h.recordFrames = true;
  MenuSpec m = layout();
  m.onKey = growAndShrink;
  runListMenu(&m);
  ASSERT_EQ(h.frames.size(), 4u);
  // After '+' the bar stays on Item 2 in its row; the new item shows above Item 1.
  EXPECT_EQ(menuRows(h.frames[2], 5),
            (std::vector<std::string>{"Item 1", ">Item 2", "Item 3", "", ""}));
  std::vector<std::string> afterRemove = menuRows(h.frames[3], 5);
  EXPECT_EQ(afterRemove[1], ">Item 3");
  EXPECT_EQ(afterRemove[2], "");
}

TEST_F(ListMenu, AHandlerThatEmptiesTheListEndsTheMenu) {
  addItems(3);
  pushKeys(h, {'0'});
  MenuSpec m = layout();
  m.onKey = growAndShrink;
  EXPECT_EQ(runListMenu(&m), KeyEsc);
  EXPECT_EQ(m.resultValue, nullptr);
  EXPECT_EQ(screenLine(3, 6, 10), std::string(10, ' '));
}

TEST_F(ListMenu, AHandlerLeavingNoCurrentNodeGoesBackToTheFirst) {
  addItems(3);
  pushKeys(h, {KeyDown, KeyDown, 'n', KeyCtrlEnter});
  MenuSpec m = layout();
  m.onKey = growAndShrink;
  EXPECT_EQ(runListMenu(&m), KeyEnter);
  EXPECT_EQ(m.resultValue, itemPayload(list.head, StoreCopy));
  EXPECT_EQ(attributeRows({{'B', kBar}}, 3, 1, 6, 1)[0], "B");
}

TEST_F(ListMenu, AnEmptyListEndsAtOnceWithBlankRows) {
  fillRect(5, 3, 20, 5, '#');
  MenuSpec m = layout();
  EXPECT_EQ(runListMenu(&m), KeyEsc);
  EXPECT_EQ(m.resultValue, nullptr);
  EXPECT_EQ(h.keysRead, 0);
  EXPECT_EQ(screenLine(3, 5, 12), "#          #");
  MenuSpec noList = layout();
  noList.list = nullptr;
  EXPECT_EQ(runListMenu(&noList), KeyEsc);
}

TEST_F(ListMenu, SizesThatDoNotFitAreCutToTheWindow) {
  closeWindow();
  fillScreen('.', 0x07);
  std::vector<uint8_t> before = gridSnapshot();
  openWindowAt(5, 3, 22, 7, WinNoAnimation | 0x17, 0x17, ' ');
  char longName[16] = "A long name!!!";
  appendItem(&list, longName);
  addItems(9);
  pushKeys(h, {KeyPgDn, KeyPgDn, KeyDown, KeyPgUp, KeyPgUp, KeyPgUp, KeyEsc});
  MenuSpec m = layout(40);  // far more rows than the window's five
  m.width = 60;             // and wider than its interior
  m.column = 8;
  runListMenu(&m);
  // Rows and text stay inside the interior (columns 5 to 24, rows 3 to 7).
  EXPECT_EQ(screenLine(3, 4, 22), "│       A long name!!│");
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      bool inside = c >= 4 && c <= 25 && r >= 2 && r <= 8;
      if (!inside) {
        ASSERT_EQ(cellCharacter(c, r), '.') << c << "," << r;
      }
    }
  }
  closeWindow();
  EXPECT_EQ(gridSnapshot(), before);
}
