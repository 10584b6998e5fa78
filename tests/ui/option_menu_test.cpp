/*
 * Drives option menus from queued keys on a headless screen and checks what they return and how
 * they look. The fixture's header calls noteWindow while a menu is open; it copies position, text
 * and attributes into the global seen, because runOptionMenu has closed the window and restored
 * the grid by the time it returns. selectMenuItem, in contrast, works in a window that is already
 * open, with items placed by the caller.
 */
#include "ui/option_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/windows.h"
#include "screen/writing.h"
#include "support/screen_text.h"

namespace {

std::vector<MenuItem> optionItems() {
  std::vector<MenuItem> items(5);
  // The \x01 marks switch the hot letter's highlight on and off. The literals are split because a
  // hex escape swallows every hex digit after it: \x01F would be the single character 0x1F, and
  // \x01ave would start with 0x1A. Each text is 18 bytes long but covers 16 cells.
  const struct {
    uint8_t letter;
    const char* text;
  } rows[] = {{'F',
               "\x01"
               "F\x01"
               "ind text   <F7>"},
              {'A',
               "find \x01"
               "A\x01"
               "gain  <F8>"},
              {'P',
               "\x01"
               "P\x01"
               "rint entry     "},
              {'S',
               "\x01"
               "S\x01"
               "ave entry      "},
              {'E',
               "\x01"
               "E\x01"
               "dit entry      "}};
  for (int i = 0; i < 5; ++i) {
    items[i].hotLetter = rows[i].letter;
    items[i].value = static_cast<uint16_t>(i);
    items[i].text = rows[i].text;
  }
  return items;
}

// Where the menu window was while it ran, seen from the highlight callback.
struct Seen {
  int left = -1, top = -1, width = 0, height = 0;
  std::vector<std::string> rows;
  uint8_t frameAttr = 0, itemAttr = 0, barAttr = 0;
  bool shadow = false;
};
// Global because the callback is a plain function that is passed the menu's spec and item but no
// place for results. Each highlight overwrites it, so it holds the last one.
Seen seen;

void noteWindow(OptionMenuSpec*, MenuItem*) {
  const Window& w = *currentWindow;
  seen.left = w.left - 1;
  seen.top = w.top - 1;
  seen.width = w.width;
  seen.height = w.height;
  seen.rows = screenLines(seen.top, w.height, seen.left, w.width);
  seen.frameAttr = cellAttribute(seen.left, seen.top);
  // The text starts at left + 1, which may be the hot letter with its own attribute, so the cell
  // after it is read. This is the bar's colour only while the bar is on the first item.
  seen.barAttr = cellAttribute(w.left + 2, w.top);       // "ind text" of the first item
  seen.itemAttr = cellAttribute(w.left + 2, w.top + 1);  // "find" of the second
  // The shadow falls to the left of and below the box. hasShadow is tested first, so a menu
  // without one at the left edge does not read the cell in column -1.
  seen.shadow = w.hasShadow && cellCharacter(seen.left - 1, seen.top + w.height) == ' ' &&
                cellAttribute(seen.left - 1, seen.top + w.height) == 0x07;
}

class OptionMenu : public testing::Test {
 protected:
  void SetUp() override {
    startHeadlessScreen(h);
    seen = Seen{};
    header.onHighlight = noteWindow;
  }
  void TearDown() override { closeAllWindows(); }
  Headless h;
  OptionMenuSpec header;
  std::vector<MenuItem> items = optionItems();
};

}  // namespace

TEST_F(OptionMenu, PopsUpCentredOnTheRowWithItsItems) {
  pushKey(h, KeyEsc);
  std::vector<uint8_t> before = gridSnapshot();
  header.count = 5;
  EXPECT_EQ(runOptionMenu(40, 12, optionMenuStyle, &header, items.data()), KeyEsc);
  EXPECT_EQ(seen.left, 39);  // column 40, row 12 - 5 / 2 (1-based)
  EXPECT_EQ(seen.top, 9);
  EXPECT_EQ(seen.width, 18 + 4);  // the longest text in bytes, marks included
  EXPECT_EQ(seen.height, 7);
  // The two bytes counted for the marks print nothing and show up as extra blanks at the right: 1
  // + 16 + 3 fills the 20 interior cells.
  EXPECT_EQ(seen.rows, (std::vector<std::string>{
                           "┌────────────────────┐",
                           "│ Find text   <F7>   │",
                           "│ find Again  <F8>   │",
                           "│ Print entry        │",
                           "│ Save entry         │",
                           "│ Edit entry         │",
                           "└────────────────────┘",
                       }));
  EXPECT_EQ(gridSnapshot(), before);
  EXPECT_EQ(header.resultValue, 0);
  EXPECT_EQ(header.resultText, nullptr);
}

TEST_F(OptionMenu, KeysChooseItems) {
  struct Case {
    std::vector<KeyCode> keys;
    uint16_t result;
    int value;
  } cases[] = {
      {{KeyEnter}, 'F', 0},
      {{KeyCtrlEnter}, 'F', 0},
      {{KeyDown, KeyEnter}, 'A', 1},
      {{KeyRight, KeyRight, KeyLeft, KeyEnter}, 'A', 1},
      {{KeyUp, KeyEnter}, 'E', 4},  // wraps from the first to the last
      {{KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyEnter}, 'F', 0},  // and back
      {{KeyPgDn, KeyEnter}, 'E', 4},
      {{KeyDown, KeyPgUp, KeyEnter}, 'F', 0},
      {{'p'}, 'P', 2},  // hot letters in lower case too
      {{'S'}, 'S', 3},
      {{'x', KeyF2, 'e'}, 'E', 4},  // keys without a meaning are ignored
      {{KeyEsc}, KeyEsc, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "result " << c.result);
    for (KeyCode k : c.keys) pushKey(h, k);
    OptionMenuSpec menu;
    menu.count = 5;
    EXPECT_EQ(runOptionMenu(30, 10, 0x0007, &menu, items.data()), c.result);
    // Esc leaves 0, which is also the value of the first item; the returned key and the null text
    // tell the two apart.
    EXPECT_EQ(menu.resultValue, c.value);
    EXPECT_EQ(menu.resultText, c.result == KeyEsc ? nullptr : items[c.value].text);
    EXPECT_EQ(menu.index, 0);  // without MenuRemember the start stays
    EXPECT_TRUE(h.keys.empty());
  }
}

TEST_F(OptionMenu, RememberKeepsTheLastChoice) {
  header.count = 2;
  header.flags = MenuRemember;
  pushKeys(h, {KeyDown, KeyEnter});
  EXPECT_EQ(runOptionMenu(30, 10, 0x0007, &header, items.data()), 'A');
  EXPECT_EQ(header.index, 1);
  pushKey(h, KeyEsc);
  EXPECT_EQ(runOptionMenu(30, 10, 0x0007, &header, items.data()), KeyEsc);
  EXPECT_EQ(header.index, 1);  // Esc keeps the previous choice
  EXPECT_EQ(seen.rows[2].substr(0, 5), "│ f");
  pushKey(h, KeyEnter);
  EXPECT_EQ(runOptionMenu(30, 10, 0x0007, &header, items.data()), 'A');  // the bar started there
}

TEST_F(OptionMenu, HotLettersAreShownAndChosenAtTheBar) {
  openWindowAt(10, 5, 24, 7, WinNoAnimation | 0x1E, 0x1E, ' ');
  // selectMenuItem needs positions within the open window, counted from 1: column 2 is screen
  // column 11, where the attributes below are read.
  for (int i = 0; i < 5; ++i) {
    items[i].column = 2;
    items[i].row = static_cast<uint16_t>(i + 1);
  }
  header.count = 5;
  header.onHighlight = nullptr;
  pushKey(h, 's');
  EXPECT_EQ(selectMenuItem(&header, items.data()), 'S');
  // Items in normalAttr on the window's blue with the hot letter bright; the bar moved to the
  // chosen item before the menu ended.
  std::map<char, uint8_t> legend{{'i', 0x17}, {'h', 0x1F}, {'b', 0x70}, {'H', 0x78}};
  // The bright bit 0x08 marks the hot letter on both backgrounds: 0x17 becomes 0x1F, and 0x70
  // becomes 0x78 under the bar.
  EXPECT_EQ(attributeRows(legend, 5, 4, 11, 6), (std::vector<std::string>{
                                                    "hiiiii",
                                                    "iiiiih",
                                                    "hiiiii",
                                                    "Hbbbbb",
                                                }));
}

TEST_F(OptionMenu, AccentedHotLetters) {
  MenuItem accented[3];
  accented[0] = {.hotLetter = 0x90, .value = 7, .text = "\x01\x90\x01tat"};      // É
  accented[1] = {.hotLetter = 0x8E, .value = 8, .text = "\x01\x8E\x01nderung"};  // Ä
  // Octal escapes here, since they end after three digits; \x01A would be read as 0x1A.
  accented[2] = {.hotLetter = 'A', .value = 9, .text = "\001A\001ndere"};
  struct Case {
    KeyCode key;
    uint16_t result;
  } cases[] = {{0x82, 0x90}, {0x90, 0x90}, {0x84, 0x8E}, {0x85, 'A'}, {'a', 'A'}};
  // Small letters match their capital where code page 437 has one: 0x82 é finds É and 0x84 ä finds
  // Ä. 0x85 à has no capital there and falls back to the plain A.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.key);
    pushKey(h, c.key);
    OptionMenuSpec menu;
    menu.count = 3;
    EXPECT_EQ(runOptionMenu(20, 10, 0x0007, &menu, accented), c.result);
  }
  pushKey(h, KeyEsc);
  header.count = 3;
  runOptionMenu(20, 10, 0x0007, &header, accented);
  EXPECT_EQ(seen.rows[1], "│ État       │");
}

TEST_F(OptionMenu, PlacementAtTheEdges) {
  struct Case {
    int column, row, count;
    int left, top, height;  // frame corner, 0-based
  } cases[] = {
      {70, 12, 5, 57, 9, 7},  // column + L + 1 reaches 80: 61, then moved onto the screen
      {10, 2, 5, 9, 0, 7},    // rows 1 to 3 with five items start on row 1
      {10, 1, 2, 9, 0, 4},    // two items: three rows shorter than five
      {10, 25, 5, 9, 17, 7},  // low on the screen: moved up onto it
  };
  // Both menus that are moved back end one cell short of the edge: 57 + 22 = 79 columns and 17 + 7
  // = 24 rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
    pushKey(h, KeyEsc);
    header.count = static_cast<int16_t>(c.count);
    runOptionMenu(c.column, c.row, 0x0007, &header, items.data());
    EXPECT_EQ(seen.left, c.left);
    EXPECT_EQ(seen.top, c.top);
    EXPECT_EQ(seen.height, c.height);
  }
}

TEST_F(OptionMenu, OpensAtTheCursorWhenAskedForZero) {
  setCursorAt(33, 14);
  pushKey(h, KeyEsc);
  header.count = 2;
  runOptionMenu(0, 0, 0x0007, &header, items.data());
  // Column 33 counted from 1 is 32 from 0; the row is 14 - 2 / 2 = 13, less one.
  EXPECT_EQ(seen.left, 32);
  EXPECT_EQ(seen.top, 12);
  EXPECT_EQ(cursorColumn(), 33);  // put back when the menu closed
  EXPECT_EQ(cursorRow(), 14);
}

TEST_F(OptionMenu, ColoursOfTheStyle) {
  struct Case {
    uint16_t style;
    uint8_t frame, item, bar;
    bool shadow;
  } cases[] = {{0x201E, 0x1E, 0x17, 0x70, true}, {0x0007, 0x07, 0x07, 0x70, false}};
  // The style's low byte is the frame's attribute, and the style with 0x2000 set is the one with
  // the shadow. The bar is 0x70 in both.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.style);
    pushKey(h, KeyEsc);
    header.count = 2;
    runOptionMenu(20, 10, c.style, &header, items.data());
    EXPECT_EQ(seen.frameAttr, c.frame);
    EXPECT_EQ(seen.itemAttr, c.item);
    EXPECT_EQ(seen.barAttr, c.bar);
    EXPECT_EQ(seen.shadow, c.shadow);
  }
}

TEST_F(OptionMenu, CountsThatDoNotFit) {
  std::vector<uint8_t> before = gridSnapshot();
  header.count = 0;
  EXPECT_EQ(runOptionMenu(20, 10, 0x0007, &header, items.data()), KeyEsc);
  EXPECT_EQ(h.keysRead, 0);
  EXPECT_EQ(gridSnapshot(), before);

  // Forty items: only the 23 the screen can show take part, and all stays on the grid.
  std::string longText(100, 'w');
  std::vector<MenuItem> many(40);
  for (int i = 0; i < 40; ++i)
    many[i] = {.hotLetter = static_cast<uint8_t>('A' + i % 26),
               .text = i == 3 ? longText.c_str() : "item"};
  pushKeys(h, {KeyUp, KeyEnter});
  header.count = 40;
  header.index = 0;
  // Up from the first item wraps to index 22, letter W; wrapping over all forty would give index
  // 39, letter N.
  EXPECT_EQ(runOptionMenu(20, 10, 0x0007, &header, many.data()), many[22].hotLetter);
  EXPECT_EQ(seen.height, 25);
  EXPECT_EQ(seen.width, 80);
  EXPECT_EQ(seen.rows[24].substr(0, 3), "└");
  EXPECT_EQ(gridSnapshot(), before);

  header.count = 3;
  header.index = 7;  // outside the items: the bar starts on the last
  pushKey(h, KeyEnter);
  EXPECT_EQ(runOptionMenu(20, 10, 0x0007, &header, items.data()), 'P');
}
