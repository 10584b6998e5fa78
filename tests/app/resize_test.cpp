// A resize lays the screen out anew with the reader's place kept: each run resized on the way
// must end on the screen of a run started at the new size that went the same way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/entry_window.h"
#include "app/reader_path.h"
#include "app/startup.h"
#include "app/topics_menu.h"
#include "input/keyboard.h"
#include "support/screen_text.h"
#include "viewer_document.h"

namespace {

constexpr int16_t kIntro = 2000;
constexpr int16_t kEditHelp = 2001;

std::vector<ViewerEntry> resizeDocument() {
  std::string longText = "[Other] is the other topic";
  for (int i = 2; i <= 60; ++i) longText += "\ntext line " + std::to_string(i);
  return {
      {"Intro", "Welcome", 0, kIntro},
      {"Edit help", "the edit keys", 0, kEditHelp},
      {"Long", longText, EntryEdit | EntryPrint | EntrySave},
      {"More", "", 0, 0, 5},
      {"Inner A", "inner a", 0, 5},
      {"Inner B", "inner b", 0, 5},
      {"Other", "the other text"},
      {"Short", "one\ntwo\nthree\nfour\nfive"},
  };
}

struct Run {
  std::vector<std::string> rows;
  std::vector<uint8_t> grid;
  int column = 0;
  int row = 0;
};

// The whole viewer over the document, the display size at start and the keys (a resize among
// them, or not); the screen when the key after them was taken. The run then leaves, answering
// the question an edited window asks.
Run runViewer(GridSize display, const std::vector<KeyCode>& keys, int resizeAt = -1,
              GridSize resized = {}) {
  Headless h;
  startHeadlessScreen(h, display);
  DocumentHeader header;
  header.introKey = kIntro;
  header.editHelpKey = kEditHelp;
  ViewerDocument doc(resizeDocument(), header);
  KeyLog log;
  int taken = static_cast<int>(keys.size());
  for (int i = 0; i <= taken; ++i) {
    if (i == resizeAt) pushResize(h, resized.columns, resized.rows);
    if (i < taken) pushKey(h, keys[static_cast<size_t>(i)]);
  }
  pushKey(h, 'Q');
  for (int i = 0; i < 4; ++i) pushKeys(h, {KeyEsc, 'Y'});
  leavingViewer = false;
  runScreens();
  shutDown();
  leavingViewer = false;  // Q set it
  // The resize is taken as a key too.
  const KeySnapshot& last = log.at(keys.size() + (resizeAt >= 0 ? 1u : 0u));
  return {last.rows, last.grid, last.column, last.row};
}

void expectSameScreen(const Run& resized, const Run& fresh) {
  EXPECT_EQ(resized.rows, fresh.rows);
  EXPECT_TRUE(resized.grid == fresh.grid);
  EXPECT_EQ(resized.column, fresh.column);
  EXPECT_EQ(resized.row, fresh.row);
}

struct Case {
  const char* name;
  std::vector<KeyCode> before;  // keys before the resize
  std::vector<KeyCode> closed;  // what the resize closes: keys the fresh run goes without
  std::vector<KeyCode> after;
};

TEST(Resize, TheReadersPlaceIsKeptInEachPlace) {
  std::vector<KeyCode> scrolled = {KeyEsc, KeyEnter};
  scrolled.insert(scrolled.end(), 30, KeyDown);
  const Case cases[] = {
      {"scrolled", scrolled, {}, {KeyUp}},
      {"search hit", {KeyEsc, KeyF7, '4', '0', KeyEnter}, {}, {}},
      {"intro", {}, {}, {KeyDown, KeyEsc, KeyEnter, KeyDown}},
      {"menus", {KeyEsc, KeyDown, KeyEnter, KeyDown}, {}, {}},
      {"entry", {KeyEsc, KeyEnter, KeyDown, KeyDown, KeyRight}, {}, {KeyDown}},
      {"bottom", {KeyEsc, KeyEnter, KeyCtrlPgDn}, {}, {KeyUp}},
      // A window of the same height keeps its rows, the text moved up past its end too.
      {"past the end", {KeyEsc, KeyEnd, KeyEnter, KeyPgDn, KeyCtrlZ, KeyCtrlZ}, {}, {KeyUp}},
      {"link", {KeyEsc, KeyEnter, KeyEnter}, {}, {KeyEsc, KeyDown}},
      {"edit", {KeyEsc, KeyEnter, KeyF10, 'E', KeyEsc, 'a', 'b', KeyEnter}, {}, {'c'}},
      {"question", {KeyEsc, KeyEnter, KeyF10, 'E', KeyEsc, 'a', KeyEsc}, {}, {}},
      {"option menu", {KeyEsc, KeyEnter}, {KeyF10}, {KeyDown}},
      {"prompt", {KeyEsc, KeyEnter}, {KeyF7, 'x'}, {KeyDown}},
      {"print dialog", {KeyEsc, KeyEnter}, {KeyF10, 'P'}, {KeyDown}},
      {"key help", {KeyEsc, KeyEnter}, {KeyF1}, {KeyDown}},
  };
  for (GridSize size : {GridSize{120, 40}, GridSize{90, 27}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size.columns));
      std::vector<KeyCode> resized = c.before;
      resized.insert(resized.end(), c.closed.begin(), c.closed.end());
      int at = static_cast<int>(resized.size());
      resized.insert(resized.end(), c.after.begin(), c.after.end());
      std::vector<KeyCode> fresh = c.before;
      fresh.insert(fresh.end(), c.after.begin(), c.after.end());
      expectSameScreen(runViewer({100, 30}, resized, at, size), runViewer(size, fresh));
    }
  }
}

}  // namespace
