// Every reader of the display marks against one table: the screen writer and its length, the
// text view, the compiler's window width, the text export, the styled runs of the HTML page, the
// Markdown export and the saved files. They live in this test program because it alone links
// every one of them.
#include "doc/display_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/file_form.h"
#include "app/plain_text.h"
#include "compiler/extract.h"
#include "doc/format.h"
#include "export/html_page.h"
#include "export/markdown_text.h"
#include "export/styled_text.h"
#include "platform/cp437.h"
#include "screen/video.h"
#include "screen/writing.h"
#include "support/screen_text.h"
#include "text/text_display.h"
#include "text/text_navigation.h"
#include "text/text_view.h"
#include "viewer_document.h"

namespace {

constexpr uint8_t kStart = 0x17;  // light grey on blue, as the entry window's text
constexpr int kViewWidth = 60;

std::string utf8Of(std::string_view cp437) {
  std::string out;
  for (char c : cp437) out += cp437Utf8(static_cast<uint8_t>(c));
  return out;
}

// A line as a reader shows it: its characters (code page 437) with their attributes.
struct Shown {
  std::string characters;
  std::vector<uint8_t> attributes;
};

// Cells [0, count) of the top row.
Shown topRow(int count) {
  Shown shown;
  for (int c = 0; c < count; ++c) {
    shown.characters += static_cast<char>(cellCharacter(c, 0));
    shown.attributes.push_back(cellAttribute(c, 0));
  }
  return shown;
}

// A view of kViewWidth cells on the top row, loaded with text and drawn.
struct DrawnView {
  explicit DrawnView(const std::string& source, int16_t height = 1) : text(source) {
    view.text = text.c_str();
    view.left = 1;
    view.top = 1;
    view.lastColumn = kViewWidth - 1;
    view.height = height;
    view.attribute = kStart;
    view.drawing = 0xFF;
    loadText(&view);
    redraw(&view, RedrawAll);
  }
  ~DrawnView() { releaseText(&view); }
  DrawnView(const DrawnView&) = delete;
  DrawnView& operator=(const DrawnView&) = delete;
  std::string text;
  TextView view = textViewTemplate;
};

class DisplayMarks : public testing::Test {
 protected:
  void SetUp() override { startHeadlessScreen(h); }
  Headless h;
};

// One line (no line feed: a reader of a whole text splits it first), as the viewer's own texts,
// titles and entry lines hold it, and the characters the screen shows of it.
const struct LineCase {
  const char* name;
  std::string line;
  std::string shown;
} kLines[] = {
    // Octal escapes, which end after three digits: "\001F" is 0x01 and F.
    {"no marks", "plain", "plain"},
    {"a hot letter", "\001F\001ind text   <F7>", "Find text   <F7>"},
    {"a swap", "a\002b\002c", "abc"},
    {"colours and back", "a\003Ab\003Oc\003@d", "abcd"},
    {"a colour byte of 0x01 to 0x3F chooses nothing", "a\003\020b", "ab"},
    {"a colour byte past O", "a\003Qb", "ab"},
    {"a mark byte after 0x03 is its colour byte", "\003\001a\003\003b", "ab"},
    {"a colour mark with no byte ends the line", "end\003", "end"},
    {"a colour mark before a NUL ends the line", std::string("a\003\0b", 4), "a"},
    {"a NUL ends the line", std::string("cut\0after", 9), "cut"},
    {"0x04 is a character", "\004xab", "\004xab"},
    {"0x04 at the end", "a\004", "a\004"},
    {"marks alone", "\001\002\001\003A", ""},
    {"nothing", "", ""},
    {"other control bytes and code page 437", "\020 \304\260\177\r", "\020 \304\260\177\r"},
};

TEST_F(DisplayMarks, EveryReaderAgreesOnCellsAttributesAndText) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.name);
    int cells = static_cast<int>(c.shown.size());

    // The screen writer: the characters, the cursor after them, nothing beyond.
    fillScreen(' ', 0x07);
    writeScreenText(1, 1, kStart, c.line);
    Shown screen = topRow(cells + 1);
    EXPECT_EQ(screen.characters, c.shown + " ");
    EXPECT_EQ(cursorColumn(), cells + 1);  // 1-based
    screen.characters.pop_back();
    screen.attributes.pop_back();
    EXPECT_EQ(visibleLength(c.line), cells);
    EXPECT_EQ(markedCells(c.line), cells);

    // The text view: the same cells in the same attributes, blanks after them, and the cursor
    // at the line's end just after its last character.
    fillScreen(' ', 0x07);
    {
      DrawnView drawn(c.line);
      Shown row = topRow(kViewWidth);
      EXPECT_EQ(row.characters, c.shown + std::string(kViewWidth - cells, ' '));
      row.attributes.resize(screen.attributes.size());
      EXPECT_EQ(row.attributes, screen.attributes);
      lineEnd(&drawn.view);
      redraw(&drawn.view, RedrawCursor);
      EXPECT_EQ(cursorColumn(), cells + 1);  // 1-based
    }

    // The window width the compiler gives the line.
    EXPECT_EQ(computeTextWidth(c.line), cells + 1);

    // The reading forms: the text export's, and the styled runs the HTML page and the Markdown
    // export are made of, in the attributes the screen showed.
    std::string reading;
    appendReadingLine(reading, c.line);
    EXPECT_EQ(reading, utf8Of(c.shown));
    EXPECT_EQ(readingLine(c.line), utf8Of(c.shown));
    reading.clear();
    appendReadingText(reading, c.line);  // as a whole text: one line, ended by a line feed
    EXPECT_EQ(reading, c.line.empty() ? "" : utf8Of(c.shown) + "\n");
    EXPECT_EQ(readingText(c.line), reading);
    Shown styled;
    for (const StyledRun& run : styleLine(c.line, kStart)) {
      styled.characters += run.text;
      for (char ch : run.text)
        if ((static_cast<uint8_t>(ch) & 0xC0) != 0x80) styled.attributes.push_back(run.attribute);
    }
    EXPECT_EQ(styled.characters, utf8Of(c.shown));
    EXPECT_EQ(styled.attributes, screen.attributes);

    // The saved files: Linux text without the marks, the DOS form byte for byte.
    std::string unix;
    appendSavedLine(FileUnix, c.line, &unix);
    std::string wanted;
    for (char ch : c.shown) {
      auto b = static_cast<uint8_t>(ch);
      wanted += b < 0x80 ? std::string(1, ch) : std::string(cp437Utf8(b));
    }
    EXPECT_EQ(unix, wanted + "\n");
    std::string dos;
    appendSavedLine(FileDos, c.line, &dos);
    EXPECT_EQ(dos, c.line + "\r\n");
  }
}

std::string joined(const std::vector<std::string>& rows) {
  std::string out;
  for (size_t i = 0; i < rows.size(); ++i) out += (i ? "\n" : "") + rows[i];
  return out;
}

// Whole texts: the readers split them into the same lines, whatever marks stand at a line's
// end or make up a line.
TEST_F(DisplayMarks, EveryReaderSplitsATextIntoTheSameLines) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> rows;  // ASCII, unstyled
  } cases[] = {
      {"a colour mark at a line's end takes no line feed", "ab\003\ncd", {"ab", "cd"}},
      {"a last line of marks alone", "a\n\001", {"a", ""}},
      {"a text of marks alone", "\002\002", {""}},
      {"lines of marks alone around one", "\003A\nx\n\001\001", {"", "x", ""}},
      {"a NUL after a colour mark ends the text", std::string("x\003\0\ny", 5), {"x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string lines = joined(c.rows);
    size_t widest = 0;
    for (const std::string& row : c.rows) widest = std::max(widest, row.size());

    fillScreen(' ', 0x07);
    {
      DrawnView drawn(c.text, 4);
      EXPECT_EQ(drawn.view.lineCount, static_cast<int32_t>(c.rows.size()));
      for (size_t r = 0; r < c.rows.size(); ++r)
        EXPECT_EQ(screenLine(static_cast<int>(r), 0, kViewWidth),
                  c.rows[r] + std::string(kViewWidth - c.rows[r].size(), ' '));
    }
    EXPECT_EQ(computeTextWidth(c.text), static_cast<int>(widest) + 1);
    EXPECT_EQ(textLines(c.text).size(), c.rows.size());

    ViewerDocument doc({{"T", c.text}});
    ASSERT_TRUE(doc.opened());
    EXPECT_EQ(plainText(), "T\n-\n\n" + lines + "\n");
    Outline outline;
    outline.items = {{"T", c.text, 0, false, {}}};
    // Markdown holds the text in source form, one source line to a line of the text.
    EXPECT_TRUE(
        markdownText(outline).ends_with("## T\n\n```selfdoc\n" + sourceText(c.text) + "```\n"))
        << markdownText(outline);
    std::string html;
    appendStyledHtml(html, c.text, kStart);
    EXPECT_EQ(html, lines + "\n");
  }
}

// A title is one line: a line feed in it (a foreign document's) is a character, as the viewer
// draws it, and no export breaks its heading there.
TEST_F(DisplayMarks, ATitleIsOneLineInEveryReader) {
  const struct {
    std::string title;
    std::string shown;  // UTF-8
    std::string rule;
  } cases[] = {
      {"a\nb", "a\u25D9b", "---"},
      {"a\003\nb", "ab", "--"},  // the line feed is the colour mark's byte
      {"\001Hot\001 key", "Hot key", "-------"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    fillScreen(' ', 0x07);
    writeScreenText(1, 1, kStart, c.title);
    EXPECT_EQ(screenLine(0, 0, static_cast<int>(c.rule.size()) + 1), c.shown + " ");
    EXPECT_EQ(visibleLength(c.title), static_cast<int>(c.rule.size()));

    ViewerDocument doc({{c.title, "x"}});
    ASSERT_TRUE(doc.opened());
    EXPECT_EQ(plainText(), c.shown + "\n" + c.rule + "\n\nx\n");
    Outline outline;
    outline.items = {{c.title, "x", 0, false, {}}};
    EXPECT_TRUE(markdownText(outline).ends_with("\n## " + c.shown + "\n\n```selfdoc\nx\\\n```\n"))
        << markdownText(outline);
    Diagnostics warnings;
    EXPECT_NE(htmlPage(outline, "t", warnings).find("<h2>" + c.shown + "</h2>"), std::string::npos);
  }
}

// The compiler sizes an entry's window from its text: the widest line the text view shows, whose
// tabs it expands to stops counted in the line's bytes, marks included.
TEST_F(DisplayMarks, TheWindowWidthIsTheWidestLineTheViewShows) {
  const char alphabet[] = {'a', ' ', '\t', '\001', '\002', '\003', 'A', '\004', '\n'};
  std::mt19937 random(19);
  std::uniform_int_distribution<size_t> letter(0, sizeof alphabet - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += alphabet[letter(random)];
    SCOPED_TRACE(testing::PrintToString(text));
    DrawnView drawn(text);
    int widest = 0;
    for (const TextLine* line = firstLine(&drawn.view); line; line = line->next)
      widest = std::max(widest, visibleLength({line->text, static_cast<size_t>(line->length)}));
    ASSERT_EQ(computeTextWidth(text), widest + 1);
  }
}

}  // namespace
