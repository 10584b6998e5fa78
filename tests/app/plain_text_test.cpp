/*
 * Checks the conversion of a document to UTF-8 text at two levels. appendReadingText is tried
 * alone on single texts, for marks, code page 437 bytes, an embedded zero and trailing line feeds.
 * plainText is then run on whole open documents, where the menus decide the order, the headings
 * and what is left out. plainText takes no argument and reads the document that is open, so each
 * ViewerDocument has to open before the call.
 */
#include "app/plain_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document.h"
#include "app/topics_menu.h"
#include "viewer_document.h"

namespace {

TEST(ReadingText, MarksGoAndCodePage437BecomesUtf8) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "plain\n"},
      {"\x01hot\x01 \x02swap\x02", "hot swap\n"},
      {"\x03"
       "Ared\x03@ back",
       "red back\n"},  // the colour byte goes with its mark
      {"end\x03", "end\n"},
      {"caf\x82 \x81"
       "ber \xA4",
       "café über ñ\n"},
      {"tab\there\nnext", "tab\there\nnext\n"},
      {"\x10 \xC4\xB0", "► ─░\n"},  // other bytes show as the viewer draws them
      {std::string("cut\0after", 9), "cut\n"},
      {"last\n\n", "last\n"},  // the line feeds at the end end no line
      {"\n\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string out;
    appendReadingText(out, c.in);
    // Text that is not empty ends in exactly one line feed, whether the input had none or several.
    // Input of line feeds alone gives nothing at all.
    EXPECT_EQ(out, c.out);
  }
}

DocumentHeader headerWith(const char* title, int16_t intro, int16_t status, int16_t editHelp) {
  DocumentHeader header;
  setTitle(header.title, kDocumentTitleSize, title);
  header.introKey = intro;
  header.statusKey = status;
  header.editHelpKey = editHelp;
  return header;
}

TEST(PlainText, TitleIntroThenTheMenusDepthFirst) {
  // File order differs from menu order: the submenu's entries come first in the file.
  ViewerDocument doc({{"In the submenu", "sub \x01text\x01\n", 0, 5},
                      {"Intro", "Hello \x82t\x82.\n\n", 0, 2000},
                      {"Status", "F10 options  Esc quit", 0, 2001},
                      {"Edit help", "Ins switches mode", 0, 2002},
                      {"First", "one\ntwo"},
                      {"More \x03"
                       "Bthings",
                       "ignored: opens a submenu", 0, 0, 5},
                      {"Empty", ""},
                      {"Last", "end\n"}},
                     headerWith("Caf\x82 guide", 2000, 2001, 2002));
  ASSERT_TRUE(doc.opened());
  // The status line and edit help entries are in the file but not in the result, and neither is
  // the text of the entry that opens a submenu. Underlines count characters, not bytes: "Café
  // guide" takes 11 bytes in UTF-8 but gets 10 signs.
  EXPECT_EQ(plainText(),
            "Café guide\n==========\n\n"
            "Hello été.\n\n"
            "First\n-----\n\none\ntwo\n\n"
            "More things\n===========\n\n"
            "In the submenu\n--------------\n\nsub text\n\n"
            "Empty\n-----\n\n"
            "Last\n----\n\nend\n");
}

TEST(PlainText, SubmenusThatLeadBackAreWrittenOnce) {
  // Menu 1 lists itself and menu 2, menu 2 leads back to 1, and two entries open menu 3.
  ViewerDocument doc({{"Loop", "", 0, 0, 1},
                      {"Again", "", 0, 1, 1},
                      {"Down", "", 0, 1, 2},
                      {"Up", "", 0, 2, 1},
                      {"Leaf", "leaf", 0, 2},
                      {"Three", "", 0, 0, 3},
                      {"Three again", "", 0, 0, 3},
                      {"In three", "x", 0, 3}},
                     headerWith("T", 0, 0, 0));
  ASSERT_TRUE(doc.opened());
  // Again, Up and Three again lead to menus already written, so even their headings are dropped.
  EXPECT_EQ(plainText(),
            "T\n=\n\nLoop\n====\n\nDown\n====\n\nLeaf\n----\n\nleaf\n\n"
            "Three\n=====\n\nIn three\n--------\n\nx\n");
}

TEST(PlainText, SubmenusNestNoDeeperThanTheViewerOpensThem) {
  // A chain of distinct menus, one deeper than the viewer goes; each holds one text.
  std::vector<ViewerEntry> entries;
  // Menu 0 is the top one, so the leaf of menu kMaxSubmenuDepth is the last that may appear. The
  // loop builds one menu more, whose leaf has to be missing.
  for (int depth = 0; depth <= kMaxSubmenuDepth + 1; ++depth) {
    auto key = static_cast<int16_t>(depth);
    entries.push_back({"Down", "", 0, key, static_cast<int16_t>(depth + 1)});
    entries.push_back({"Leaf", "leaf " + std::to_string(depth), 0, key});
  }
  ViewerDocument doc(entries, headerWith("Deep", 0, 0, 0));
  ASSERT_TRUE(doc.opened());
  std::string text = plainText();
  // The line feed makes the number match whole, so that "leaf 1" is not found in "leaf 10".
  EXPECT_NE(text.find("leaf " + std::to_string(kMaxSubmenuDepth) + "\n"), std::string::npos);
  EXPECT_EQ(text.find("leaf " + std::to_string(kMaxSubmenuDepth + 1)), std::string::npos);
  closeDocument();
  // With no document open the result is empty, without even a title.
  EXPECT_EQ(plainText(), "");
}

}  // namespace
