#include "markdown/converter.h"

#include <gtest/gtest.h>

#include <string>

#include "compiler/extract.h"
#include "platform/cp437.h"

namespace {

// The source text of the first topic of the converted Markdown, up to the blank line that
// separates it from the next directive.
std::string firstTopic(const std::string& markdown, int width = 40) {
  Diagnostics warnings;
  std::string text = convertMarkdown(markdown, "t.md", warnings, width).text;
  size_t start = text.find("@topic");
  if (start == std::string::npos) return "(no topic) " + text;
  size_t end = text.find("\n\n@", start);
  if (end == std::string::npos) end = text.size() - 2;
  return text.substr(start, end + 1 - start);
}

std::string repeated(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

TEST(Markdown, BlocksBecomeEntryText) {
  struct Case {
    std::string markdown;
    std::string source;
  } cases[] = {
      {"## T\none two\nthree", "@topic T\none two three\n"},
      {"## Title {x} \\ end\ntext", "@topic Title \\x7Bx} \\\\ end\ntext\n"},
      {"## T\nAaaa bbbb cccc dddd eeee ffff gggg hhhh iiii",
       "@topic T\nAaaa bbbb cccc dddd eeee ffff gggg hhhh\niiii\n"},
      {"## T\nshort\nxyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy z",
       "@topic T\nshort\nxyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\nz\n"},
      {"## T\na *b* **c d** _e **f**_", "@topic T\na \\hb\\h \\hc d\\h \\he f\\h\n"},
      {"## T\n**aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii**",
       "@topic T\n\\haaaa bbbb cccc dddd eeee ffff gggg hhhh\\h\n\\hiiii\\h\n"},
      {"## T\n- one\n- two\n  more words here to wrap the item text over\n",
       "@topic T\n\u2219 one\n\u2219 two more words here to wrap the item\n  text over\n"},
      {"## T\n3. a\n4. b\n   - c\n   - d\n\ntext",
       "@topic T\n3. a\n4. b\n   \u2219 c\n   \u2219 d\n\ntext\n"},
      {"## T\n- a\n\n- b", "@topic T\n\u2219 a\n\n\u2219 b\n"},
      {"## T\n> quoted\n\nafter", "@topic T\n    quoted\n\nafter\n"},
      {"## T\n```\n  if (a) \\\n@x   {\n```", "@topic T\n    if (a) \\\\\n  @x   {\n"},
      // A "selfdoc" block is the text in source form: no indent, no wrapping, escapes kept.
      {"## T\n````selfdoc\n  \\hkey\\h \\cAred\\c@ " + repeated("w", 50) +
           "\n@x\n@@y\n\n\\x41 \\\n```\n````",
       "@topic T\n  \\hkey\\h \\cAred\\c@ " + repeated("w", 50) + "\n@@x\n@@y\n\n\\x41 \\\n```\n"},
      {"## T\n```selfdoc x\n*a*\n```", "@topic T\n  *a*\n"},
      {"## T\n`a  b` and `\\n`", "@topic T\na  b and \\\\n\n"},
      {"## T\n@home and \\@x", "@topic T\n@@home and @x\n"},
      {"## T\nsee [the docs](docs/a.md) or <https://x.org>",
       "@topic T\nsee [the docs] (docs/a.md) or\n[https://x.org]\n"},
      {"## T\n[up](#top) ![a cat](cat.png) ~~old~~", "@topic T\n[up] a cat ~~old~~\n"},
      {"## T\nline one  \nline two\\\nthree", "@topic T\nline one\nline two\nthree\n"},
      {"## T\n> #### Small\n> text", "@topic T\n    \\hSmall\\h\n\n    text\n"},
      {"## T\n&amp; &copy; &#65; &bogus;", "@topic T\n& \u00A9 A &bogus;\n"},
      // A destination's entities are decoded; a control character in it cannot break a line.
      {"## [h](&#10;)\nx", "@topic [h] (%0A)\nx\n"},
      {"## T\n[x](&#13;) [y](x&amp;y)", "@topic T\n[x] (%0D) [y] (x&y)\n"},
      {"## T\n---\nx", "@topic T\n" + repeated("\u2500", 40) + "\n\nx\n"},
      {"## T\n| a | b |\n|---|--:|\n| `x\\|y` | 22 |",
       "@topic T\n\u250C\u2500\u2500\u2500\u2500\u2500\u252C\u2500\u2500\u2500\u2500\u2510\n"
       "\u2502 \\ha\\h   \u2502  \\hb\\h \u2502\n"
       "\u251C\u2500\u2500\u2500\u2500\u2500\u253C\u2500\u2500\u2500\u2500\u2524\n"
       "\u2502 x|y \u2502 22 \u2502\n"
       "\u2514\u2500\u2500\u2500\u2500\u2500\u2534\u2500\u2500\u2500\u2500\u2518\n"},
      // An "@" at the start of a cell is in the line's middle: no directive to escape.
      {"## T\n| @a |\n|---|\n| b |",
       "@topic T\n\u250C\u2500\u2500\u2500\u2500\u2510\n\u2502 \\h@a\\h \u2502\n"
       "\u251C\u2500\u2500\u2500\u2500\u2524\n\u2502 b  \u2502\n"
       "\u2514\u2500\u2500\u2500\u2500\u2518\n"},
      {"## T\n<!-- selfdoc: print save -->\ntext", "@topic T {print save}\ntext\n"},
      {"## T\n<div>x</div>\n\ntext", "@topic T\nx\n\ntext\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(firstTopic(c.markdown), c.source) << c.markdown;
}

TEST(Markdown, HeadingsMakeTheDocumentsShape) {
  struct Case {
    std::string markdown;
    std::string source;
  } cases[] = {
      // One level-1 heading at the top: the title, and its text the intro's.
      {"Before.\n# Guide\nIntro text.\n<!-- selfdoc status {text=0x70}: \\hEsc\\h back -->\n"
       "## Plain\nOne.\n## Group\nOwn text.\n### First\nA.\n### Second\nB.\n## Bare\n### Only\n"
       "C.\n",
       "@document Guide\n\n"
       "@intro\nBefore.\n\nIntro text.\n\n"
       "@status {text=0x70}\n\\hEsc\\h back\n\n"
       "@topic Plain\nOne.\n\n"
       "@menu Group\n@topic Group\nOwn text.\n\n@topic First\nA.\n\n@topic Second\nB.\n\n"
       "@end\n\n"
       "@menu Bare\n@topic Only\nC.\n\n@end\n\n"},
      // Several: each opens a submenu of its sections, and the file names the document.
      {"Before.\n# Guide\nIntro text.\n## Plain\nOne.\n# Later\nD.\n",
       "@document t\n\n"
       "@intro\nBefore.\n\n"
       "@menu Guide\n@topic Guide\nIntro text.\n\n@topic Plain\nOne.\n\n@end\n\n"
       "@topic Later\nD.\n\n"},
      // The front matter's title and intro title: then every heading is an entry. The edit help
      // is the block after its comment, whose title cannot leave the directive's line.
      {"---\ntitle: Guide\nintro: Hello\ncolour: 0x1E\n---\n<!-- selfdoc status: @@a -->\n"
       "<!-- selfdoc edithelp {frame=blank}: Edit {x}\n@topic Injected -->\n"
       "```selfdoc\n@@at\n@x\n```\nIntro.\n# Only\nOne.\n",
       "@document Guide\n@colour 0x1E\n\n"
       "@intro Hello\nIntro.\n\n"
       "@status\n@@a\n\n"
       "@edithelp Edit \\x7Bx} @topic Injected {frame=blank}\n@@at\n@@x\n\n"
       "@topic Only\nOne.\n\n"},
      // An edit help comment without a block of code after it: an empty text.
      {"<!-- selfdoc edithelp: Help -->\nText.\n## A\nx\n",
       "@document t\n\n@intro\nText.\n\n@edithelp Help\n\n@topic A\nx\n\n"},
  };
  for (const Case& c : cases) {
    Diagnostics warnings;
    EXPECT_EQ(convertMarkdown(c.markdown, "t.md", warnings).text, c.source) << c.markdown;
    EXPECT_TRUE(warnings.empty()) << c.markdown;
  }
}

// The line of every warning and, last, of the error when there is one.
std::string reportOf(const std::string& markdown, bool strict = false) {
  Diagnostics warnings;
  std::string report;
  MarkdownOptions options;
  options.compile.transliterate = !strict;
  try {
    compileMarkdown(markdown, "g.md", warnings, options);
  } catch (const ToolError& error) {
    warnings.push_back(error.diagnostic());
  }
  for (const Diagnostic& d : warnings) report += formatDiagnostic(d) + "\n";
  return report;
}

// A Markdown source goes through the same path as any: its characters code page 437 lacks go
// into the document's own table, its wide check mark is the narrow one, and a wrapped line
// counts each of them as one column.
TEST(Markdown, OwnCharactersGoIntoTheTable) {
  Diagnostics warnings;
  CompiledDocument document = compileMarkdown(
      "# \u0417\u0430\u043C\u0435\u0442\u043A\u0438\n## \u0422\u0435\u043C\u0430\n"
      "\u041F\u0440\u0438\u0432\u0435\u0442, \u201C\u043C\u0438\u0440\u201D \u2014 \u2705 "
      "\u0436\u0436\u0436\u0436 \u0436\u0436\u0436\u0436\n",
      "g.md", warnings, {.width = 20});
  EXPECT_TRUE(warnings.empty());
  CharacterTable table;
  ASSERT_GE(findCharacterTable(document, table), 0);
  std::string text;
  for (char b : document.texts[0]) {
    char bytes[4];
    int length = encodeUtf8(table.codePoint[static_cast<uint8_t>(b)], bytes);
    text.append(b == '\n' ? "\n" : std::string(bytes, static_cast<size_t>(length)));
  }
  EXPECT_EQ(text,
            "\u041F\u0440\u0438\u0432\u0435\u0442, \u201C\u043C\u0438\u0440\u201D \u2014 "
            "\u2713\n\u0436\u0436\u0436\u0436 \u0436\u0436\u0436\u0436\n");
}

TEST(Markdown, DiagnosticsNameTheMarkdownPlace) {
  struct Case {
    std::string markdown;
    std::string report;
  } cases[] = {
      {"# D\n## T\n\nsay \U0001F600 hi\n",
       "g.md:4:5: warning: '\U0001F600' (U+1F600) takes two cells, and a document's characters "
       "take one; written as ?\n"},
      {"# D\n## T\n- a\n  - b \u0301 c\n",
       "g.md:4:7: warning: character U+0301 takes no cell of its own; left out\n"},
      {"# D\n## T\n\n| a |\n|---|\n| \u4E2D |\n",
       "g.md:6:3: warning: '\u4E2D' (U+4E2D) takes two cells, and a document's characters take "
       "one; written as ?\n"},
      // Characters code page 437 lacks go into the document's own table.
      {"# D\n## T\nok \u2192 \u201Cno\u201D \u00C1\n", ""},
      {"# D\n## T\nx\x01y\n", "g.md:3:2: error: control character U+0001; write it as \\x01\n"},
      {"# D\n## T\n\n<video src=a></video>\n\n![](b.png) <video src=c></video>\n",
       "g.md:4:1: warning: HTML <video> left out (and 1 more)\ng.md:6:5: warning: an image without "
       "alt text left out\n"},
      {"# D\n## " + std::string(60, 'x') + "\n",
       "g.md:2:4: warning: title cut to its first 53 characters\n"},
      {"# D\n## T\n<!-- selfdoc: print bold -->\n", "g.md:3:21: error: unknown option \"bold\"\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(reportOf(c.markdown), c.report) << c.markdown;
  EXPECT_EQ(reportOf("# D\n## T\n\nsay \U0001F600\n", true).substr(0, 16), "g.md:4:5: error:");
}

// Inputs that crashed the converter, made it read past its input, steered the source it writes
// or took time and memory out of all proportion: each builds or is refused at its place.
TEST(Markdown, HostileInputsBuildOrAreRefusedAtTheirPlace) {
  std::string wideTable = "# D\n## T\n";
  for (const char* row : {"| h ", "|---", "| v "}) wideTable += repeated(row, 8000) + "|\n";
  struct Case {
    std::string markdown;
    std::string report;
  } cases[] = {
      // md4c leaves spans it never entered, or out of order.
      {"![]([)]()", "g.md:1:5: warning: an image without alt text left out\n"},
      {"*a [b](c* **d [e", ""},
      {"![x *y](z) w*", ""},
      // A selfdoc comment sets options and nothing else: no directive gets through it.
      {"# T\n## A\n<!-- selfdoc: }\n@topic Injected\n-->\nx\n",
       "g.md:3:15: warning: a selfdoc comment's option holds a brace: \"}\" left out\n"
       "g.md:4:1: error: unknown option \"@topic\"\n"},
      {"# T\n<!-- selfdoc status {text=0x70 }\n@menu X}: hi -->\n## A\nx\n",
       "g.md:2:32: warning: a selfdoc comment's option holds a brace: \"}\" left out\n"
       "g.md:3:1: error: unknown option \"@menu\"\n"},
      {"# T\n## A\n<!-- selfdoc: print\n save -->\nx\n", ""},
      {"# T\n## A\n<!-- selfdoc: fra\fme -->\nx\n",
       "g.md:3:15: error: unknown option \"fra\\x0Cme\"\n"},
      // References read by the HTML parser: one past Unicode, and a run of them before
      // characters that begin with the same bytes.
      {"<div>\n&#x88888888;\n</div>\n<img alt=\"&#x88888888;\" src=x>\n", ""},
      {"# D\n## " + repeated("\\<", 11) + repeated("\u2229", 16) + repeated("\u2500", 12) + "\nx\n",
       ""},
      // Split into entries that fit, never held whole.
      {wideTable,
       "g.md:3:3: warning: a table of 256 columns does not fit --width 72: its window scrolls "
       "sideways\n"
       "g.md:3:1023: warning: a table of more than 256 columns: the cells after them left out\n"},
      {"# D\n## T\n" + repeated("word ", 20000),
       "g.md:2:4: warning: the text under this heading is longer than an entry holds (65,535 "
       "bytes): split into 2 parts\n"},
      {"# D\n## T\n```\n" + repeated("code\n", 20000) + "```\n",
       "g.md:2:4: warning: the text under this heading is longer than an entry holds (65,535 "
       "bytes): split into 3 parts\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(reportOf(c.markdown), c.report) << c.markdown.substr(0, 80);
  // An entry inside the limit still builds, whatever its characters take in UTF-8.
  EXPECT_EQ(reportOf("# D\n## T\n```\n" + repeated("\u00E9\u00E9\u00E9\n", 10000) + "```\n"), "");
}

// A link to a topic's heading, by the anchor GitHub gives it or with its text, becomes a mark
// naming the topic, whole on one line, so that the viewer follows it.
TEST(Markdown, LinksToHeadingsNameTheirTopics) {
  const std::string topics =
      "\n## Printing entries\nx\n## Cr\u00eapes & co.\ny\n### Twice\n### Twice\n";
  struct Case {
    std::string link;
    std::string source;
  } cases[] = {
      {"[see](#printing-entries)", "[Printing entries]"},
      {"[see](#Printing-Entries)", "[Printing entries]"},
      {"[see](#cr\u00eapes--co)", "[Cr\u00eapes & co.]"},
      {"[see](#cr%C3%AApes--co)", "[Cr\u00eapes & co.]"},
      {"[see](#twice-1)", "[Twice]"},
      {"[printing  ENTRIES](other.md)", "[Printing entries] (other.md)"},
      {"[*Printing* entries](#x)", "[Printing entries]"},
      {"[see](#nowhere)", "[see]"},
      {"[see](#top)", "[see]"},  // the document's title is no topic
      {"[see](https://example.org/#printing-entries)",
       "[see] (https://example.org/#printing-entries)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    std::string text = firstTopic("# Top\n## Start\nread " + c.link + topics, 60);
    EXPECT_EQ(text, "@topic Start\nread " + c.source + "\n") << text;
  }
  // The mark is not broken between lines.
  std::string wrapped =
      firstTopic("## Start\nsome words before [it](#a-long-heading)\n## A long heading\n", 30);
  EXPECT_EQ(wrapped, "@topic Start\nsome words before\n[A long heading]\n");
}

// The front matter's menu: names the topics menu, as @document's menu= does.
TEST(Markdown, FrontMatterNamesTheMenu) {
  Diagnostics warnings;
  GeneratedSource source =
      convertMarkdown("---\nmenu: Table of {contents}, \\ more\n---\n## A\nx\n", "t.md", warnings);
  EXPECT_EQ(source.text.substr(0, source.text.find('\n')),
            "@document t {menu=Table\\x20of\\x20\\x7Bcontents\\x7D\\x2C\\x20\\\\\\x20more}");
  CompiledDocument document =
      compileMarkdown("---\nmenu: Topics\n---\n## A\nx\n", "t.md", warnings);
  ASSERT_FALSE(document.records.empty());
  EXPECT_EQ(document.records.back().role, RecordRoleMenuName);
  EXPECT_EQ(recordTitle(document.records.back()), "Topics");
  EXPECT_EQ(compileMarkdown("## A\nx\n", "t.md", warnings).records.back().role, 0);
}

TEST(Markdown, ChosenByExtension) {
  EXPECT_TRUE(isMarkdownPath("README.md"));
  EXPECT_TRUE(isMarkdownPath("a/b/Guide.Markdown"));
  EXPECT_FALSE(isMarkdownPath("guide.sdoc"));
  EXPECT_FALSE(isMarkdownPath("md"));
  EXPECT_FALSE(isMarkdownPath("notes.md/guide"));
}

}  // namespace
