/*
 * Builds outlines by hand and compares the Markdown written from them with the whole expected
 * string. Most tests fill an Outline and pass it to markdownText; the last one checks the helpers
 * for code fences and heading escapes on their own. Text bytes become UTF-8 through a character
 * table that the calls share, so the test that changes one character puts the table back before it
 * compares.
 */
#include "export/markdown_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace {

TEST(MarkdownText, HeadingsPerMenuLevelAndTextsAsCodeBlocks) {
  Outline outline;
  outline.title = "Caf\x82 guide";
  // Of the two line feeds at the end, one comes out as a written \n and the other as the line
  // break before the closing fence.
  outline.intro = "Hi \x01there\x01.\n\n";
  outline.items = {{"First",
                    "one\n\x03"
                    "Btwo\n",
                    0,
                    false,
                    {}},
                   {"More *stars*",
                    {},
                    0,
                    true,
                    {{"Inside", "x\n", 0, false, {}},
                     {"Deeper", {}, 0, true, {{"Leaf", "```\ncode\n```\n", 0, false, {}}}}}},
                   {"Empty", "", 0, false, {}}};
  EXPECT_EQ(markdownText(outline),
            "# Café guide\n\n```selfdoc\nHi \\hthere\\h.\\n\n```\n\n"
            "## First\n\n```selfdoc\none\n\\cBtwo\n```\n\n"
            "## More \\*stars\\*\n\n"
            "### Inside\n\n```selfdoc\nx\n```\n\n"
            "### Deeper\n\n"
            "#### Leaf\n\n````selfdoc\n```\ncode\n```\n````\n\n"
            "## Empty\n");
}

// The menu's name goes into front matter, which the Markdown front end reads back.
TEST(MarkdownText, TheMenusNameInFrontMatter) {
  Outline outline;
  outline.title = "T";
  outline.menuName = "Say \"hi\" \\ men\xA3";
  EXPECT_EQ(markdownText(outline), "---\nmenu: \"Say \\\"hi\\\" \\\\ men\u00fa\"\n---\n\n# T\n");
}

// Submenus five deep take every heading level: the title goes into front matter, with what no
// heading says; the edit help's title is in source form, but for its line feed.
TEST(MarkdownText, WhatNoHeadingSaysInFrontMatterAndComments) {
  Outline outline;
  outline.title = "T";
  outline.titleAttribute = 0x171E;
  outline.hasEditHelp = true;
  // The literal is split because E is a hex digit and would join the escape before it.
  outline.editHelpTitle =
      "\x01"
      "E\x01>\nx";
  outline.editHelpOptions = "frame=blank";
  OutlineItem item{"L", "l\n", 0, false, {}};
  // Wraps the item from the inside out, so 5 holds L and 1 ends up outermost, which puts L at
  // heading level 6.
  for (const char* menu : {"5", "4", "3", "2", "1"}) item = {menu, {}, 0, true, {item}};
  outline.items = {item};
  EXPECT_EQ(markdownText(outline),
            "---\ntitle: \"T\"\nintro: \"\"\ncolour: 0x171E\n---\n"
            "<!-- selfdoc edithelp {frame=blank}: \\hE\\h\\x3E x -->\n```selfdoc\n```\n"
            "<!-- not in this form: display marks, control bytes and runs of blanks in titles -->\n"
            "\n# 1\n\n## 2\n\n### 3\n\n#### 4\n\n##### 5\n\n###### L\n\n```selfdoc\nl\n```\n");
}

TEST(MarkdownText, TheDocumentsOwnCharacters) {
  useCp437Characters();
  setOwnCharacter(0x80, U'\u0416', 'Z');
  Outline outline;
  outline.title = "\x80";
  outline.items = {{"\x80\x82", "\x80\n", 0, false, {}}};
  std::string text = markdownText(outline);
  useCp437Characters();
  // The text in the document's own characters, which a build gives the same table again.
  EXPECT_EQ(text, "# \u0416\n\n## \u0416\u00e9\n\n```selfdoc\n\u0416\n```\n");
}

TEST(MarkdownText, NoTextOrTitleEndsItsBlockOrReadsAsMarkup) {
  // The fence is one backtick longer than the longest run in the text, and three at least: a run
  // of three gives four, five gives six, one stays at three. Tildes do not count.
  const struct {
    std::string in;
    std::string out;
  } blocks[] = {
      {"plain", "```text\nplain\n```\n"},
      {"a ``` b", "````text\na ``` b\n````\n"},
      {"`````\n~~~", "``````text\n`````\n~~~\n``````\n"},
      {"`x`\n", "```text\n`x`\n```\n"},
  };
  for (const auto& c : blocks) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(markdownCodeBlock(c.in), c.out);
  }
  EXPECT_EQ(markdownHeadingText("# <b>[x](y)</b> _a_ & 1."),
            "\\# \\<b\\>\\[x\\]\\(y\\)\\<\\/b\\> \\_a\\_ \\& 1\\.");
}

}  // namespace
