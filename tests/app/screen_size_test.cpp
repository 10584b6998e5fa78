// The screen takes the terminal's size at start-up, and every window is placed for it: the same
// cases at 80 x 25 (the places of the PC's screen), 120 x 40 and 200 x 50.
#include "app/screen_size.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/entry_window.h"
#include "app/startup.h"
#include "app/topics_menu.h"
#include "input/keyboard.h"
#include "print/printer_error.h"
#include "screen/video.h"
#include "screen/writing.h"
#include "support/screen_text.h"
#include "ui/message_box.h"
#include "viewer_document.h"

namespace {

// The whole string must be digits, an x of either case and digits; a space, a sign or a missing
// number gives 0 x 0. Large numbers stop at 100000. The limits of the screen are not applied here,
// so 10x5 comes back as it is.
TEST(ScreenSize, ParsesColumnsByRows) {
  const struct {
    const char* text;
    GridSize size;
  } cases[] = {
      {"120x40", {120, 40}},
      {"80X25", {80, 25}},
      {"10x5", {10, 5}},
      {"0x0", {0, 0}},
      {"120x", {0, 0}},
      {"x40", {0, 0}},
      {"120x40 ", {0, 0}},
      {" 120x40", {0, 0}},
      {"120*40", {0, 0}},
      {"", {0, 0}},
      {nullptr, {0, 0}},
      {"-1x25", {0, 0}},
      {"99999999999x7", {100000, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(unset)");
    GridSize parsed = parseScreenSize(c.text);
    EXPECT_EQ(parsed.columns, c.size.columns);
    EXPECT_EQ(parsed.rows, c.size.rows);
  }
}

// Overlay mode comes first and gives 80 x 25 whatever else is set; then a setting that parses,
// even one larger than the terminal; then the terminal's own size. Setting and terminal are held
// to the same limits: 40x10 gives 80 x 25 and 1000x1000 gives 255 x 255.
TEST(ScreenSize, TheTerminalsOrTheNamedOneWithinTheTextModes) {
  const struct {
    const char* name;
    GridSize display;
    const char* setting;  // SELFDOC_SCREEN, null: unset
    bool overlay;
    GridSize size;
  } cases[] = {
      {"the classic terminal", {80, 25}, nullptr, false, {80, 25}},
      {"a larger one", {200, 50}, nullptr, false, {200, 50}},
      {"a smaller one asks for 80x25", {60, 20}, nullptr, false, {80, 25}},
      {"wider than 255 columns, taller than 255 rows", {300, 400}, nullptr, false, {255, 255}},
      {"overlay mode keeps 80x25", {200, 50}, nullptr, true, {80, 25}},
      {"overlay mode whatever the setting", {200, 50}, "120x40", true, {80, 25}},
      {"the classic screen on request", {200, 50}, "80x25", false, {80, 25}},
      {"a size of the setting's", {200, 50}, "120x40", false, {120, 40}},
      {"larger than the terminal", {100, 30}, "200x50", false, {200, 50}},
      {"too small a setting", {200, 50}, "40x10", false, {80, 25}},
      {"too large a setting", {200, 50}, "1000x1000", false, {255, 255}},
      {"a setting that is no size", {200, 50}, "large", false, {200, 50}},
      {"an empty setting", {120, 40}, "", false, {120, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    h.display = c.display;
    if (c.setting) h.env["SELFDOC_SCREEN"] = c.setting;
    installHeadless(h);
    GridSize chosen = chosenScreenSize(c.overlay);
    EXPECT_EQ(chosen.columns, c.size.columns);
    EXPECT_EQ(chosen.rows, c.size.rows);
    setScreenSize(c.overlay);
    initScreen();
    EXPECT_EQ(screenColumns, c.size.columns);
    EXPECT_EQ(screenRows, c.size.rows);
    EXPECT_EQ(rootWindow()->width, c.size.columns);
    EXPECT_EQ(rootWindow()->height, c.size.rows);
  }
}

const GridSize kSizes[] = {{80, 25}, {120, 40}, {200, 50}};

std::string sizeName(GridSize s) {
  return std::to_string(s.columns) + "x" + std::to_string(s.rows);
}

TEST(ScreenSize, TitleRowBackgroundAndStatusLineSpanTheScreen) {
  for (GridSize size : kSizes) {
    SCOPED_TRACE(sizeName(size));
    Headless h;
    h.display = size;
    installHeadless(h);
    DocumentHeader header;
    setTitle(header.title, kDocumentTitleSize, "Guide");
    header.statusKey = 2001;
    // 300 letters are more than the widest screen of 200 columns, so the status line must be cut
    // off at the row's end.
    ViewerDocument doc({{"topic", "x"}, {"Status", std::string(300, 's'), 0, 2001}}, header);
    ASSERT_TRUE(doc.opened());
    startScreen();
    ASSERT_EQ(screenColumns, size.columns);
    paintStatusLine(2001);
    int columns = size.columns;
    // At 80 columns "Guide", 5 wide, starts at (80 - 5) / 2 - 1 = 36, counted from 0.
    EXPECT_EQ(static_cast<int>(screenLine(0).find("Guide")), (columns - 5) / 2 - 1);
    std::string shade;
    for (int i = 0; i < columns; ++i) shade += "\u2591";
    for (int row = 1; row < size.rows - 1; ++row) EXPECT_EQ(screenLine(row), shade) << row;
    for (int column = 0; column < columns; ++column) {
      EXPECT_EQ(cellAttribute(column, 0), 0x1E) << column;
      EXPECT_EQ(cellAttribute(column, size.rows - 1), 0x07) << column;
    }
    // The status line's row: all but its last cell written.
    EXPECT_EQ(screenLine(size.rows - 1), std::string(columns - 1, 's') + " ");
    shutDown();
  }
}

struct Box {
  int left, top, right, bottom;  // 0-based frame corners
};

std::string boxName(Box b) {
  return "frame " + std::to_string(b.left) + "," + std::to_string(b.top) + " to " +
         std::to_string(b.right) + "," + std::to_string(b.bottom);
}

// The corners of frame style 3 (single lines), 1 (double lines) or 0 (double top and bottom).
struct Corners {
  uint8_t topLeft, topRight, bottomLeft, bottomRight;
};
constexpr Corners kSingle = {0xDA, 0xBF, 0xC0, 0xD9};
constexpr Corners kDouble = {0xC9, 0xBB, 0xC8, 0xBC};
constexpr Corners kDoubleTop = {0xD5, 0xB8, 0xD4, 0xBE};

void expectFrame(const KeySnapshot& s, Box b, Corners c = kSingle) {
  SCOPED_TRACE(boxName(b));
  EXPECT_EQ(s.character(b.left, b.top), c.topLeft) << s.text();
  EXPECT_EQ(s.character(b.right, b.top), c.topRight);
  EXPECT_EQ(s.character(b.left, b.bottom), c.bottomLeft);
  EXPECT_EQ(s.character(b.right, b.bottom), c.bottomRight);
}

// The frame whose top-left corner is the first one on the row: centred across the screen.
void expectCentredAcross(const KeySnapshot& s, int row, Corners c) {
  std::string cells = s.cells(0, row, s.columns);
  size_t left = cells.find(static_cast<char>(c.topLeft));
  // If there is no left corner, left is npos and this search finds nothing either, so the one
  // check on right covers both.
  size_t right = cells.find(static_cast<char>(c.topRight), left);
  ASSERT_NE(right, std::string::npos) << s.text();
  int width = static_cast<int>(right - left) + 1;
  EXPECT_EQ(static_cast<int>(left), (s.columns - width) / 2 - 1) << s.text();
}

// The prompt window of 60 x 3, centred across, its top row rows - 8 from the top (from 1).
void expectPrompt(const KeySnapshot& s, int columns, int rows, const std::string& title) {
  // At 80 x 25 the frame runs from 9,16 to 68,18.
  int left = (columns - 60) / 2 - 1;
  expectFrame(s, {left, rows - 9, left + 59, rows - 7});
  EXPECT_NE(s.rows[rows - 9].find(title), std::string::npos) << s.text();
}

// menuKey puts the entries in the menu that opens from an entry whose fifth value is the same
// number; 0 leaves them in the first menu.
std::vector<ViewerEntry> topics(int count, int16_t menuKey = 0) {
  std::vector<ViewerEntry> entries;
  for (int i = 1; i <= count; ++i)
    entries.push_back({"Topic " + std::to_string(i), "text", 0, menuKey});
  return entries;
}

// The text ends with a line end, after which the view counts one more, empty line: 300 lines here
// show as 301.
std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

KeyCode showRecord(int index) {
  EntryRecord record;
  if (!readEntryRecord(index, record)) return 0xFFFF;
  return showEntry(&record, nullptr, true);
}

// Each case runs on a fresh headless screen of every size with its document open; the screen at
// the key reads is in the log.
class WindowsAtEverySize : public testing::Test {
 protected:
  // run must queue its keys before it calls the function under test, which reads them until its
  // window closes; at(n) in check is the screen at the read of key n, counted from 0. The keys
  // must close whatever they open, as each run has to end in the root window.
  template <typename Run, typename Check>
  void atEverySize(const std::vector<ViewerEntry>& entries, Run run, Check check) {
    for (GridSize size : kSizes) {
      SCOPED_TRACE(sizeName(size));
      Headless h;
      startHeadlessScreen(h, size);
      ViewerDocument doc(entries);
      ASSERT_TRUE(doc.opened());
      KeyLog log;
      run(h);
      check(log, size.columns, size.rows);
      EXPECT_EQ(currentWindow, rootWindow());
    }
  }
};

// 300 topics are more than fit on the tallest screen, so the menu is full at each size: at 25 rows
// it has 10 items, its frame runs from row 4 to row 15 and "Topic 10" is the last one shown.
TEST_F(WindowsAtEverySize, TheTopicsMenuShowsAllButFifteenRowsOfItems) {
  atEverySize(
      topics(300),
      [](Headless& h) {
        pushKey(h, KeyEsc);
        topicsMenu(0, kTopicsMenuTitle);
      },
      [](const KeyLog& log, int, int rows) {
        // "Topic 300" is 9 wide: 16 columns; the place of the PC's screen, rows - 15 items.
        Box box = {7, 4, 22, 4 + rows - 15 + 1};
        expectFrame(log.at(0), box);
        EXPECT_EQ(log.at(0).character(8, box.bottom - 1), 0x1F);  // more below
        std::string last = "Topic " + std::to_string(rows - 15);
        EXPECT_EQ(log.at(0).cells(10, box.bottom - 1, static_cast<int>(last.size())), last);
      });
}

// Sub opens the menu of key 7, which the 300 topics belong to. The first menu has one item and so
// three rows; the second starts two columns to the right and one row down and still shows rows -
// 15 items, so at 25 rows its bottom is row 16.
TEST_F(WindowsAtEverySize, SubmenusShiftFromTheMenusPlace) {
  std::vector<ViewerEntry> entries = {{"Sub", "", 0, 0, 7}};
  for (const ViewerEntry& e : topics(300, 7)) entries.push_back(e);
  atEverySize(
      entries,
      [](Headless& h) {
        pushKeys(h, {KeyEnter, KeyEsc, KeyEsc});
        topicsMenu(0, kTopicsMenuTitle);
      },
      [](const KeyLog& log, int, int rows) {
        expectFrame(log.at(0), {7, 4, 22, 6});
        expectFrame(log.at(1), {9, 5, 24, 5 + rows - 15 + 1});
      });
}

TEST_F(WindowsAtEverySize, AShortEntryIsCentred) {
  atEverySize(
      {{"Short", numberedLines(4) + "line 5", 0, 0, 0, 27}},
      [](Headless& h) {
        pushKey(h, KeyEsc);
        showRecord(0);
      },
      [](const KeyLog& log, int columns, int rows) {
        int left = (columns - 31) / 2;
        int top = (rows - 7) / 2;
        expectFrame(log.at(0), {left, top, left + 30, top + 6});
      });
}

TEST_F(WindowsAtEverySize, ALongEntryIsAsTallAsTheScreenAllows) {
  atEverySize(
      {{"Long", numberedLines(300), 0, 0, 0, 21}},
      [](Headless& h) {
        pushKey(h, KeyEsc);
        showRecord(0);
      },
      [](const KeyLog& log, int columns, int rows) {
        int left = (columns - 25) / 2;
        expectFrame(log.at(0), {left, 1, left + 24, rows - 3});
        // Text rows 2 to rows - 4: rows - 5 lines of the entry.
        std::string last = "line " + std::to_string(rows - 5) + " ";
        EXPECT_EQ(log.at(0).cells(left + 2, rows - 4, static_cast<int>(last.size())), last);
        EXPECT_NE(log.at(0).text().find(" Line 1 of 301 "), std::string::npos);
      });
}

TEST_F(WindowsAtEverySize, AWideEntryIsAsWideAsTheScreenAllows) {
  atEverySize(
      {{"Wide", numberedLines(300) + std::string(180, 'x'), 0, 0, 0, 150}},
      [](Headless& h) {
        // Ctrl-PgDn goes to the end of the text, so the line of x is on the screen at the second
        // read.
        pushKeys(h, {KeyCtrlPgDn, KeyEsc});
        showRecord(0);
      },
      [](const KeyLog& log, int columns, int rows) {
        // Too wide for a window one column narrower than the screen: the full window; else the
        // text's 150 columns and the margins.
        bool full = 150 >= columns - 5;
        // At 80 and 120 columns the window is the full one, 77 and 117 wide from column 0; at 200
        // it is 150 + 4 = 154 wide from column 23.
        int width = full ? columns - 3 : 154;
        int left = full ? 0 : (columns - width) / 2;
        expectFrame(log.at(0), {left, 1, left + width - 1, rows - 3});
        // The last line, the one of x, to the view's last cell.
        std::string shownText = log.at(1).text();
        int shown = static_cast<int>(std::count(shownText.begin(), shownText.end(), 'x'));
        // The text starts two columns in from the left corner and runs up to the cell beside the
        // right edge: 154 - 3 = 151 letters at 200 columns, one more than the entry's width.
        EXPECT_EQ(shown, width - 3) << shownText;
      });
}

TEST_F(WindowsAtEverySize, TheSearchPromptStaysEightRowsAboveTheBottom) {
  atEverySize(
      topics(3),
      [](Headless& h) {
        pushKeys(h, {KeyF7, KeyEsc, KeyEsc});
        topicsMenu(0, kTopicsMenuTitle);
      },
      [](const KeyLog& log, int columns, int rows) {
        expectPrompt(log.at(1), columns, rows, " Search for ");
      });
}

TEST_F(WindowsAtEverySize, TheOptionMenuAtTheCursorAndTheSavePrompt) {
  atEverySize(
      {{"Saved", "one\ntwo\n", EntrySave}},
      [](Headless& h) {
        // The reads see the window, the option menu, the save prompt and then the window again.
        pushKeys(h, {KeyF10, 'S', KeyEsc, KeyEsc});
        showRecord(0);
      },
      [](const KeyLog& log, int columns, int rows) {
        // Three items centred on the cursor's row, from its column: 18 bytes of text, 22 wide.
        const KeySnapshot& window = log.at(0);
        // The place is taken from the cursor in the first snapshot, since the centred window moves
        // with the screen's size.
        expectFrame(log.at(1), {window.column, window.row - 1, window.column + 21, window.row + 3});
        expectPrompt(log.at(2), columns, rows, " Save as what file? ");
      });
}

TEST_F(WindowsAtEverySize, PrintSettingsCentredAcrossAtTheirRow) {
  atEverySize(
      {{"Printed", "one\ntwo\n", EntryPrint}},
      [](Headless& h) {
        pushKeys(h, {KeyF10, 'P', KeyEsc, KeyEsc});
        showRecord(0);
      },
      [](const KeyLog& log, int columns, int) {
        int left = (columns - 40) / 2 - 1;
        // 40 columns by 8 rows: the column follows the screen, 19 at 80 columns, but the top row
        // is 4 at each size.
        expectFrame(log.at(2), {left, 4, left + 39, 11});
        EXPECT_NE(log.at(2).rows[4].find(" Print Settings "), std::string::npos);
      });
}

TEST_F(WindowsAtEverySize, ThePrinterErrorCentredAcrossAtItsRow) {
  atEverySize(
      topics(1),
      [](Headless& h) {
        h.pollsSeeNoKeys = true;
        pushKey(h, KeyEsc);
        printerError(1, 0x80);
      },
      [](const KeyLog& log, int, int) {
        // The box's width is measured from its corners; its rows, 6 to 15, are the same at each
        // size.
        expectCentredAcross(log.at(0), 6, kDoubleTop);
        EXPECT_NE(log.at(0).rows[6].find(" Printer error "), std::string::npos);
        EXPECT_NE(log.at(0).rows[15].find("\u2558"), std::string::npos);  // its bottom row
      });
}

TEST_F(WindowsAtEverySize, AMessageBoxIsCentred) {
  atEverySize(
      topics(1),
      [](Headless& h) {
        pushKey(h, KeyEsc);
        ItemList message;
        newMessage(&message);
        addMessageLine(&message, brightAttr | AlignCentre, "Hello");
        showMessage(&message, " Note ", MsgRed, 4);
      },
      [](const KeyLog& log, int columns, int rows) {
        // The prompt's 27 columns and the margins: 35 x 7, at ((columns - 36) / 2, (rows - 8) / 2)
        // counted from 1.
        int left = (columns - 36) / 2 - 1;
        int top = (rows - 8) / 2 - 1;
        // At 80 x 25 the corners are 21,7 and 55,13.
        expectFrame(log.at(0), {left, top, left + 34, top + 6}, kDouble);
      });
}

}  // namespace
