/*
 * Runs the viewer's start-up, status line and shut-down on a headless screen and compares the
 * cells and templates they leave. A test builds a document with loaderDocument, open() puts it in
 * a file and opens it, and the functions under test then work on the global document, screen and
 * templates. Since those globals outlive a test, the fixture copies the templates when it is built
 * and TearDown puts them back. A whole run goes startScreen, showIntroAndStatus, runTopics,
 * shutDown.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include "app/document.h"
#include "app/entry_window.h"
#include "app/topics_menu.h"
#include "loader_fixture.h"
#include "screen/video.h"
#include "screen/writing.h"
#include "support/screen_text.h"
#include "ui/option_menu.h"

namespace {

// In "--S" the second dash stands where the letter should be, so it does not count, while "slow"
// does because nothing after the s matters. A null argument and an empty one both mean no overlay.
TEST(OverlaySwitch, OnlyTheFirstLetterAfterOneDashOrSlashCounts) {
  struct Case {
    const char* argument;
    bool overlay;
  } cases[] = {{nullptr, false}, {"", false},    {"S", true},    {"s", true},  {"-S", true},
               {"/s", true},     {"Sx", true},   {"slow", true}, {"x", false}, {"-x", false},
               {"--S", false},   {"//s", false}, {"-", false},   {"/", false}, {" S", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument ? c.argument : "(none)");
    EXPECT_EQ(overlaySwitch(c.argument), c.overlay);
  }
}

// Opens a bare document on the headless machine, and puts the viewer's templates back after.
class StartupTest : public testing::Test {
 protected:
  // When opening fails, the ASSERT leaves only this function; the calling test carries on.
  void open(const std::string& bytes, const char* mmmode = nullptr) {
    if (mmmode) h.env["MMMODE"] = mmmode;
    startHeadlessScreen(h);
    file = std::make_unique<LoaderFile>(bytes);
    ASSERT_EQ(openDocument(file->path.c_str()), 1);
  }
  // Also called by hand in the middle of a test, so it has to bear running twice, and following a
  // shutDown that has closed the document already.
  void TearDown() override {
    closeDocument();
    overlayMode = false;
    optionMenuStyle = savedStyle;
    entryWindowSpec = savedEntry;
    topicsWindowSpec = savedTopics;
    topicsMenuSpec = savedMenu;
  }
  Headless h;
  std::unique_ptr<LoaderFile> file;
  // These initialisers run as the fixture is built, before the test body, so they hold the
  // templates from before startScreen changes them.
  uint16_t savedStyle = optionMenuStyle;
  WindowSpec savedEntry = entryWindowSpec;
  WindowSpec savedTopics = topicsWindowSpec;
  MenuSpec savedMenu = topicsMenuSpec;
};

TEST_F(StartupTest, ColourDisplayGetsShadeTitleRowAndTemplateColours) {
  open(loaderDocument({}, 0, 0, "Guide"));
  startScreen();
  std::string row0 = screenLine(0);
  size_t first = row0.find('G');
  EXPECT_EQ(row0.substr(first, 5), "Guide");
  EXPECT_EQ(first, (80u - 5) / 2 - 1);  // a centred string starts at 1-based column (80 - n) / 2
  for (int column = 0; column < 80; ++column) EXPECT_EQ(cellAttribute(column, 0), 0x1E);
  std::string shade;
  for (int i = 0; i < 80; ++i) shade += "\u2591";
  for (int row = 1; row < 25; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(screenLine(row), shade);
    EXPECT_EQ(cellAttribute(40, row), 0x07);
  }
  // 0x1E, the title row's attribute, comes back as the low byte of the option menu's style and of
  // the entry window's flags, and as the topics bar.
  EXPECT_EQ(optionMenuStyle, 0x201E);
  EXPECT_EQ(entryWindowSpec.flags, 0x211E);
  EXPECT_EQ(entryWindowSpec.textAttr, 0x17);
  EXPECT_EQ(topicsWindowSpec.flags, 0x217E);
  EXPECT_EQ(topicsWindowSpec.textAttr, 0x71);
  EXPECT_EQ(topicsMenuSpec.itemAttr, 0x71);
  EXPECT_EQ(topicsMenuSpec.barAttr, 0x1E);
}

TEST_F(StartupTest, TitleRowAttributeFollowsDisplayAndHeader) {
  std::string doc = loaderDocument({}, 0, 0, "T");
  // The two bytes are 0x024F stored low byte first; the low byte alone is expected in the cells.
  doc[124] = 0x4F;  // screenAttribute, with an option bit that must not reach the writer
  doc[125] = 0x02;
  open(doc);
  startScreen();
  EXPECT_EQ(cellAttribute(0, 0), 0x4F);
  EXPECT_EQ(screenLine(0).find('T'), (80u - 1) / 2 - 1);
  // Puts the saved templates back, or the values from the colour run would still be there when the
  // monochrome run is compared with savedStyle.
  TearDown();
  open(doc, "B");
  startScreen();
  EXPECT_EQ(cellAttribute(0, 0), 0x70);
  EXPECT_EQ(optionMenuStyle, savedStyle);  // monochrome keeps the templates
  EXPECT_EQ(entryWindowSpec.flags, savedEntry.flags);
}

TEST_F(StartupTest, OverlayModeLeavesTheScreenAlone) {
  open(loaderDocument({}, 0, 0, "T"));
  fillScreen('x', 0x1C);
  std::vector<uint8_t> before = gridSnapshot();
  overlayMode = true;
  startScreen();
  shutDown();
  EXPECT_EQ(gridSnapshot(), before);
  EXPECT_EQ(optionMenuStyle, savedStyle);
}

TEST_F(StartupTest, StatusLinesEndOnTheBottomRow) {
  std::string longLines;
  for (int i = 1; i <= 30; ++i) longLines += "line " + std::to_string(i) + "\n";
  struct Case {
    const char* name;
    std::string text;
    uint16_t attribute;
    int firstRow;  // first row painted
    std::vector<std::string> rows;
  } cases[] = {
      {"two lines, no final line feed", "one\ntwo", 0x70, 23, {"one", "two"}},
      {"one line with a line feed", "only\n", 0, 24, {"only"}},
      {"an empty line is a row of spaces", "top\n\nbottom", 0x30, 22, {"top", "", "bottom"}},
      {"longer than the screen: the last 25", longLines, 0x70, 0, {"line 6", "line 7"}},
      {"at most 79 characters", std::string(85, 'w'), 0x70, 24, {std::string(79, 'w')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(loaderDocument({{0, "topic"}, {2001, c.text, "Status", c.attribute}}, 0, 2001));
    fillScreen('.', 0x1F);
    paintStatusLine(2001);
    uint8_t attribute = c.attribute ? static_cast<uint8_t>(c.attribute) : 0x07;
    if (c.firstRow > 0) {
      EXPECT_EQ(screenLine(c.firstRow - 1), std::string(80, '.'));
    }
    for (size_t i = 0; i < c.rows.size(); ++i) {
      int row = c.firstRow + static_cast<int>(i);
      std::string wanted = c.rows[i] + std::string(80 - c.rows[i].size(), ' ');
      EXPECT_EQ(screenLine(row), wanted) << "row " << row;
      EXPECT_EQ(cellAttribute(79, row), attribute) << "row " << row;
    }
    if (c.firstRow == 0) {
      EXPECT_EQ(screenLine(24).substr(0, 7), "line 30");
    }
    closeDocument();
  }
}

TEST_F(StartupTest, MissingSpecialEntriesAreSkipped) {
  open(loaderDocument({{0, "topic"}}, 2000, 2001));
  fillScreen('.', 0x1F);
  std::vector<uint8_t> before = gridSnapshot();
  // A record with key 0 exists, yet asking for key 0 must show nothing; 2000 and 2001 are named in
  // the header but have no record.
  showEntryByKey(0);
  showEntryByKey(2000);
  paintStatusLine(0);
  paintStatusLine(2001);
  EXPECT_EQ(gridSnapshot(), before);
  EXPECT_EQ(h.keysRead, 0);
}

TEST_F(StartupTest, DocumentWithoutRecordsEndsWithoutReadingAKey) {
  open(loaderDocument({}, 2000, 2001, "Empty"));
  startScreen();
  showIntroAndStatus();
  runTopics();
  shutDown();
  EXPECT_EQ(h.keysRead, 0);
  EXPECT_EQ(screenLine(0), std::string(80, ' '));
}

TEST_F(StartupTest, WholeRunShowsIntroThenStatusAndRestoresTheScreen) {
  open(loaderDocument(
      {{2000, "Welcome to the guide.\n", "Intro"}, {2001, " Esc leaves\n", "Status", 0x70}}, 2000,
      2001, "Guide"));
  h.recordFrames = true;
  pushKey(h, KeyEsc);  // closes the intro; the topics menu has no entries and returns at once
  startScreen();
  showIntroAndStatus();
  EXPECT_EQ(screenLine(24).substr(0, 11), " Esc leaves");
  runTopics();
  shutDown();
  EXPECT_EQ(documentFile, nullptr);
  bool introShown = false;
  // The intro is gone from the final screen, so the recorded frames are searched. A cell is a
  // character byte followed by an attribute byte, and the step of 2 keeps the characters.
  for (const HeadlessFrame& frame : h.frames) {
    std::string cells;
    for (int i = 0; i < kGridBytes; i += 2) cells += static_cast<char>(frame.cells[i]);
    introShown |= cells.find("Welcome to the guide.") != std::string::npos;
  }
  EXPECT_TRUE(introShown);
  EXPECT_EQ(screenLine(0), std::string(80, ' '));
  EXPECT_EQ(cellAttribute(0, 0), 0x07);
  EXPECT_EQ(h.keysRead, 1);
}

}  // namespace
