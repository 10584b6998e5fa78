// Each Markdown construct built into a document, read back as a reader meets it: the title, the
// intro, the status line, then the menus, each entry indented by its menu's depth and followed by
// its text.
#include <gtest/gtest.h>

#include <string>

#include "compiler/diagnostic.h"
#include "markdown/converter.h"
#include "platform/cp437.h"

namespace {

// An entry's text after "| ", a line each, the highlight mark shown as "*".
void appendText(std::string& out, const std::string& indent, const std::string& text) {
  std::string line;
  // Ends the line gathered so far. An empty one is a bare bar, without the blank that comes before
  // text.
  auto end = [&] {
    out += indent + (line.empty() ? "|" : "| " + line) + "\n";
    line.clear();
  };
  for (char ch : text) {
    if (ch == '\n') {
      end();
      continue;
    }
    // As unsigned, since char may be signed and bytes from 0x80 up would turn negative. The table
    // then gives the character, such as ─ for 0xC4.
    auto byte = static_cast<uint8_t>(ch);
    line += byte == 0x01 ? std::string("*") : std::string(cp437Utf8(byte));
  }
  if (!line.empty()) end();
}

// Writes the entries of the menu with this key, in record order, and goes into each submenu right
// after its title. The records are one flat list, so every call walks all of them and picks those
// whose menuKey matches. The keys have to form a tree, as nothing else ends the recursion.
void appendMenu(std::string& out, const CompiledDocument& document, int16_t key, int depth) {
  const DocumentHeader& header = document.header;
  for (size_t i = 0; i < document.records.size(); ++i) {
    const EntryRecord& record = document.records[i];
    // The intro and the status line are left out here because outlineOf writes them itself. Key 0
    // is the top menu, but in the header it means that there is no intro or status line; without
    // the test for 0, a document without an intro would lose its whole top menu.
    if (record.menuKey != key || (key != 0 && (key == header.introKey || key == header.statusKey)))
      continue;
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    out += indent + (record.submenuKey ? "+ " : "- ") + std::string(recordTitle(record)) + "\n";
    if (record.submenuKey)
      appendMenu(out, document, record.submenuKey, depth + 1);
    else
      appendText(out, indent, document.texts[i]);
  }
}

// The document as its reader meets it.
std::string outlineOf(const CompiledDocument& document) {
  std::string out = "# " + std::string(headerTitle(document.header)) + "\n";
  for (size_t i = 0; i < document.records.size(); ++i) {
    const EntryRecord& record = document.records[i];
    // The test for 0 keeps the top menu's entries, whose menuKey is 0, from passing for the intro
    // of a document that has none.
    bool intro = record.menuKey == document.header.introKey && document.header.introKey != 0;
    bool status = record.menuKey == document.header.statusKey && document.header.statusKey != 0;
    if (!intro && !status) continue;
    out += std::string(intro ? "intro" : "status");
    if (!recordTitle(record).empty()) out += " " + std::string(recordTitle(record));
    out += "\n";
    appendText(out, "", document.texts[i]);
  }
  appendMenu(out, document, 0, 0);
  return out;
}

struct Built {
  std::string outline;
  std::string warnings;  // "LINE:COLUMN: message", a line each
};

// Compiles the Markdown as a file named t.md, which is why a document without a title of its own
// shows as t. An error that stops the compiler is added to the warnings and leaves the outline
// empty, so a case can expect it in the same string.
Built build(const std::string& markdown, int width = 40) {
  Diagnostics warnings;
  MarkdownOptions options;
  options.width = width;
  Built built;
  try {
    built.outline = outlineOf(compileMarkdown(markdown, "t.md", warnings, options));
  } catch (const ToolError& error) {
    warnings.push_back(error.diagnostic());
  }
  for (const Diagnostic& d : warnings) {
    std::string place = formatDiagnostic(d);
    // Cuts off the file name and its colon: t.md:2:1: warning: x becomes 2:1: warning: x.
    built.warnings += place.substr(place.find(':') + 1) + "\n";
  }
  return built;
}

struct Case {
  const char* what;
  std::string markdown;
  std::string outline;
  std::string warnings;
};

// Both strings are compared in full, so a case with empty warnings demands that there are none.
void check(const Case& c, int width = 40) {
  Built built = build(c.markdown, width);
  EXPECT_EQ(built.outline, c.outline) << c.what;
  EXPECT_EQ(built.warnings, c.warnings) << c.what;
}

TEST(MarkdownConstructs, Html) {
  const Case cases[] = {
      {"an HTML table, header row and alignment from its cells",
       "# T\n<table>\n<tr><th>Name</th><th>Size</th></tr>\n"
       "<tr><td>apple</td><td align=\"right\">12</td></tr>\n<tr><td>fig</td><td>3</td></tr>\n"
       "</table>\n",
       "# T\nintro\n"
       "| ┌───────┬──────┐\n| │ *Name*  │ *Size* │\n| ├───────┼──────┤\n"
       "| │ apple │   12 │\n| │ fig   │    3 │\n| └───────┴──────┘\n",
       ""},
      {"<br> in a Markdown table's cell, a table without a header row",
       "# T\n| a<br>b | c |\n|---|---|\n| d | e<br/>f |\n\n<table><tr><td>x</td></tr></table>\n",
       "# T\nintro\n"
       "| ┌───┬───┐\n| │ *a* │ *c* │\n| │ *b* │   │\n| ├───┼───┤\n| │ d │ e │\n"
       "| │   │ f │\n| └───┴───┘\n|\n| ┌───┐\n| │ x │\n| └───┘\n",
       ""},
      {"an <h1> before any other heading titles the document",
       "<h1 align=\"center\">\n  <img src=\"logo.png\" alt=\"Logo\"> Guide\n</h1>\n\n"
       "<p align=\"center\">Fast <b>and</b><br>small.</p>\n\n<h2>One</h2>\n\nText.\n",
       "# Logo Guide\nintro\n| Fast *and*\n| small.\n- One\n| Text.\n", ""},
      {"paragraphs, <br>, unknown elements and <a name>",
       "## A\n<div>one<br>two</div>\n<p>three <my-tag>four</my-tag> <span>five</span></p>\n\n"
       "<a name=\"here\"></a>six <a href=\"#here\">back</a> <a href=\"x.html\">on</a>\n",
       "# t\n- A\n| one\n| two\n|\n| three four five\n|\n| six [back] [on] (x.html)\n", ""},
      {"<details> shows its summary and its text, Markdown inside it too",
       "## A\n<details>\n<summary>More</summary>\n\nHidden *text*.\n\n</details>\n\nAfter.\n",
       "# t\n- A\n| *More*\n|\n| Hidden *text*.\n|\n| After.\n", ""},
      {"comments show nothing; selfdoc comments count wherever they stand",
       "## A\n<div><!-- a note --><!-- selfdoc: print --></div>\ntext\n\n"
       "## B\n| x |\n|---|\n| <!-- selfdoc: save --> y |\n\n"
       "## C\nsome <!-- selfdoc status: \\hEsc\\h back --> text\n",
       "# t\nstatus\n| *Esc* back\n- A\n| text\n- B\n| ┌───┐\n| │ *x* │\n| ├───┤\n| │ y │\n"
       "| └───┘\n- C\n| some text\n",
       ""},
      {"what holds no text is left out, one warning a kind",
       "## A\n<script>x()</script>\n\ntext <video src=a>no</video>\n\n<video></video>\n\n"
       "<style>p {}</style>\n\n<img src=\"a.png\">\n",
       "# t\n- A\n| text\n",
       "2:1: warning: HTML <script> left out\n4:6: warning: HTML <video> left out (and 1 more)\n"
       "8:1: warning: HTML <style> left out\n10:1: warning: an image without alt text left out\n"},
      {"HTML that does not end in its block is made to end there",
       "## A\n<div title=\"open\n\nStill *here*.\n\n<b>bold\n\nNot bold. <i>x\n\nNor this.\n",
       "# t\n- A\n| Still *here*.\n|\n| *bold*\n|\n| Not bold. *x*\n|\n| Nor this.\n", ""},
  };
  for (const Case& c : cases) check(c);
}

TEST(MarkdownConstructs, TextAndWhitespace) {
  // The first 50 characters of the long title end right after iota, and its comma is the 51st. A
  // form feed becomes a blank, even inside code, while a byte-order mark inside a word vanishes.
  const Case cases[] = {
      {"every HTML5 named and numeric reference; a name only begun stays as written",
       "## A\n&AElig; &frac12; &HorizontalLine; &boxVH; &#x41;&#66; &amp; &notit; &bogus;\n"
       "<p title=\"&eacute;\">&Eacute;t&eacute;</p>\n",
       "# t\n- A\n| Æ ½ ─ ╬ AB & &notit; &bogus;\n|\n| Été\n", ""},
      {"a form feed, a byte-order mark and CR LF line ends are whitespace",
       "\xEF\xBB\xBF# T\r\n\r\nfirst\fword\r\n\f\r\n\r\n## A\r\n```\r\ncode\fhere\r\n```\r\n"
       "x\xEF\xBB\xBFy\n",
       "# T\nintro\n| first word\n- A\n|   code here\n|\n| xy\n", ""},
      {"a title cut at a word, without the comma before it",
       "## Alpha beta gamma delta epsilon zeta eta theta iota, kappa lambda\ntext\n",
       "# t\n- Alpha beta gamma delta epsilon zeta eta theta iota\n| text\n",
       "1:4: warning: title cut to its first 50 characters\n"},
  };
  for (const Case& c : cases) check(c);
}

TEST(MarkdownConstructs, FrontMatter) {
  // Two warnings stand at 2:9 for different reasons: in the title it is the second colon, which
  // YAML does not allow there, and in the colour it is the start of the value. That value begins
  // like a number but goes on, so all of it is left out.
  const Case cases[] = {
      {"title: names the document; nothing of it is shown",
       "---\ntitle: Field notes\nmenu: Topics\nlayout: page\n---\nIntro.\n\n## A\ntext\n",
       "# Field notes\nintro\n| Intro.\n- A\n| text\n", ""},
      {"beside a level-1 heading at the top, which then titles the intro",
       "---\ntitle: \"Field notes\"\n---\n# Welcome\nIntro.\n## A\ntext\n",
       "# Field notes\nintro Welcome\n| Intro.\n- A\n| text\n", ""},
      {"front matter YAML cannot read is left out with a warning",
       "---\ntitle: a: b\n---\n## A\ntext\n", "# t\n- A\n| text\n",
       "2:9: warning: front matter that YAML cannot read (mapping values are not allowed in this "
       "context): left out\n"},
      {"a colour that is no number is left out with a warning",
       "---\ncolour: 0x1E\\n@topic X\n---\n## A\ntext\n", "# t\n- A\n| text\n",
       "2:9: warning: the front matter's colour is no number: left out\n"},
      {"rules around text are no front matter", "---\nJust text.\n\n---\n## A\nx\n",
       "# t\nintro\n| ────────────────────────────────────────\n|\n| Just text.\n|\n"
       "| ────────────────────────────────────────\n- A\n| x\n",
       ""},
  };
  for (const Case& c : cases) check(c);
  Diagnostics warnings;
  // The outline has no line for the menu's name, so it is read from the conversion itself.
  EXPECT_EQ(convertMarkdown("---\nmenu: Topics\n---\n", "t.md", warnings).menu, "Topics");
}

TEST(MarkdownConstructs, Headings) {
  // A heading with lower headings becomes a submenu, and one without any becomes an entry. A
  // submenu shows no text here, so the text right under D becomes an entry of the same name, first
  // in D's own menu.
  const Case cases[] = {
      {"several level-1 headings each open a submenu of their sections",
       "# 2.0\n## Fixed\nx\n## Added\ny\n# 1.0\nz\n",
       "# t\n+ 2.0\n  - Fixed\n  | x\n  - Added\n  | y\n- 1.0\n| z\n", ""},
      {"every level nests one menu deeper; a heading of headings alone opens its submenu",
       "# T\n## A\n### B\n#### C\n##### D\ntext\n###### E\ndeep\n## F\nf\n",
       "# T\n+ A\n  + B\n    + C\n      + D\n        - D\n        | text\n        - E\n        | "
       "deep\n"
       "- F\n| f\n",
       ""},
      {"a heading in a list or quote is a highlighted line",
       "## A\n- item\n  ### Inner\n  more\n> #### Quoted\n",
       "# t\n- A\n| ∙ item\n|\n|   *Inner*\n|\n|   more\n|\n|     *Quoted*\n", ""},
  };
  for (const Case& c : cases) check(c);
}

TEST(MarkdownConstructs, WideTables) {
  // Three bars and a blank on either side of both cells take 7 of the 20 columns. The name column
  // needs 4, which leaves 9 for the other: extraordinarily is cut into extraordi and narily.
  check({"a column wrapped, its words cut, so that the table fits the width, one warning",
         "## A\n| name | description |\n|---|---|\n| x | an extraordinarily long explanation |\n"
         "| y | and more extraordinarily long words |\n",
         "# t\n- A\n| ┌──────┬───────────┐\n| │ *name* │ *descripti* │\n| │      │ *on*        │\n"
         "| ├──────┼───────────┤\n| │ x    │ an        │\n| │      │ extraordi │\n"
         "| │      │ narily    │\n| │      │ long      │\n| │      │ explanati │\n"
         "| │      │ on        │\n| │ y    │ and more  │\n| │      │ extraordi │\n"
         "| │      │ narily    │\n| │      │ long      │\n| │      │ words     │\n"
         "| └──────┴───────────┘\n",
         "2:3: warning: a table wider than --width 20: words cut to fit its columns\n"},
        20);
  std::string columns = "## A\n";
  for (const char* cell : {"| a ", "|---", "| aa "}) {
    // Twenty columns need 21 bars alone, so no wrapping makes this table fit a width of 20.
    for (int i = 0; i < 20; ++i) columns += cell;
    columns += "|\n";
  }
  // Too many columns for the width: one warning for the table, none for each of its lines.
  EXPECT_EQ(
      build(columns, 20).warnings,
      "2:3: warning: a table of 20 columns does not fit --width 20: its window scrolls sideways\n");
}

TEST(MarkdownConstructs, LongTopicsAreSplit) {
  std::string words;
  // 15,000 times 5 bytes are 75,000, more than the 65,535 an entry holds but less than twice that,
  // hence two parts.
  for (int i = 0; i < 15000; ++i) words += "word ";
  Built built = build("# T\n## A heading whose title is just long enough to be cut short\n" +
                          words + "\n\n## Next\ntext\n",
                      72);
  std::string titles;
  // Collects the titles of the top menu's entries. at stays on the line feed before the dash, so
  // the title starts 3 further on, and stepping on by one keeps the same entry from being found
  // again.
  for (size_t at = 0; (at = built.outline.find("\n- ", at)) != std::string::npos; ++at)
    titles += built.outline.substr(at + 3, built.outline.find('\n', at + 1) - at - 3) + "\n";
  EXPECT_EQ(titles,
            "A heading whose title is just long enough to be (1/2)\n"
            "A heading whose title is just long enough to be (2/2)\nNext\n");
  EXPECT_EQ(
      built.warnings,
      "2:4: warning: the text under this heading is longer than an entry holds (65,535 bytes): "
      "split into 2 parts\n");
  // Lower headings share a long text out already: no part is needed.
  std::string sections = "## Small\n";
  // Three times 40,000 bytes are over the limit together, but each part is an entry of its own and
  // stays below it.
  for (int part = 0; part < 3; ++part)
    sections += "### Part " + std::to_string(part) + "\n" + words.substr(0, 40000) + "\n";
  EXPECT_EQ(build(sections).warnings, "");
}

}  // namespace
