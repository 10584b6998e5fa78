// Seeded random documents with odd records (any width, colours, flags and keys, titles and texts
// of any bytes) and random key scripts through the topics menu, its entry windows, searches,
// saves and prints: each run must end with every window closed and the screen as it was.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/search.h"
#include "app/topics_menu.h"
#include "input/keyboard.h"
#include "support/screen_text.h"
#include "support/working_directory.h"
#include "viewer_document.h"

namespace {

std::string randomBytes(std::mt19937& rng, size_t most, bool lineFeeds) {
  std::uniform_int_distribution<size_t> length(0, most);
  std::uniform_int_distribution<int> byte(1, 255);
  std::string text(length(rng), ' ');
  for (char& c : text) {
    int b = byte(rng);
    if (!lineFeeds && b == '\n') b = 'x';
    if (lineFeeds && b % 9 == 0) b = '\n';
    if (b % 7 == 0) b = '[';
    c = static_cast<char>(b);
  }
  return text;
}

std::vector<ViewerEntry> randomEntries(std::mt19937& rng) {
  std::uniform_int_distribution<int> count(1, 14), small(0, 3), flags(0, 63), word(0, 0xFFFF);
  std::vector<ViewerEntry> entries;
  for (int i = count(rng); i > 0; --i) {
    ViewerEntry e;
    e.title = randomBytes(rng, 60, false);
    e.text = randomBytes(rng, 700, true);
    e.flags = static_cast<uint16_t>(flags(rng));
    e.menuKey = static_cast<int16_t>(small(rng) == 3 ? 0 : small(rng));
    e.submenuKey = static_cast<int16_t>(small(rng) >= 2 ? 0 : small(rng));
    e.width = static_cast<int16_t>(small(rng) == 0 ? word(rng) - 0x8000 : -1);
    e.frameAttribute = static_cast<uint16_t>(small(rng) == 0 ? word(rng) & 0xFF7F : 0);
    e.textAttribute = static_cast<uint16_t>(small(rng) == 0 ? word(rng) : 0);
    entries.push_back(e);
  }
  return entries;
}

const KeyCode kKeys[] = {KeyEnter,     KeyEsc,   KeyDown,     KeyUp,        KeyPgDn,  KeyPgUp,
                         KeyLeft,      KeyRight, KeyHome,     KeyEnd,       KeyTab,   KeyF7,
                         KeyF8,        KeyF10,   KeyCtrlPgDn, KeyCtrlPgUp,  KeyCtrlW, KeyCtrlZ,
                         KeyCtrlC,     KeyCtrlR, KeyCtrlLeft, KeyCtrlRight, KeyIns,   KeyDel,
                         KeyBackspace, KeyCtrlT, KeyCtrlY,    KeyCtrlEnd,   KeyCtrlP, 'E',
                         'S',          'P',      'F',         'A',          'y',      'n',
                         'a',          ' ',      0x82,        KeyF1};

TEST(ViewerRobustness, RandomDocumentsAndKeysLeaveTheScreenAsItWas) {
  TempDirectory dir;
  WorkingDirectory cwd(dir.path());
  ASSERT_TRUE(cwd.entered());
  for (int seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(static_cast<uint32_t>(seed));
    Headless h;
    for (const char* port : {"SELFDOC_LPT1", "SELFDOC_LPT2", "SELFDOC_LPT3"})
      h.env[port] = dir.file("printer.out");
    startHeadlessScreen(h);
    fillScreen(0xB0, 0x07);
    DocumentHeader header;
    header.editHelpKey = static_cast<int16_t>(rng() % 3);  // 0: none; else some menu's first entry
    ViewerDocument doc(randomEntries(rng), header);
    ASSERT_TRUE(doc.opened());
    searchText[0] = '\0';
    lastMatchIndex = 0;
    std::vector<uint8_t> before = gridSnapshot();
    std::uniform_int_distribution<size_t> pick(0, std::size(kKeys) - 1);
    for (int i = 0; i < 80; ++i) pushKey(h, kKeys[pick(rng)]);
    // Esc leaves every window; y answers the question an edited window asks before it closes.
    for (int i = 0; i < 200; ++i) pushKeys(h, {KeyEsc, 'y'});
    topicsMenu(0, kTopicsMenuTitle);
    EXPECT_EQ(currentWindow, rootWindow());
    EXPECT_EQ(menuNesting, 0);
    EXPECT_EQ(gridSnapshot(), before);
  }
}

}  // namespace
