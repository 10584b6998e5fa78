/*
 * Checks the HTML page made from an outline of titled texts and nested menus. The first tests call
 * appendStyledHtml directly to see how display marks become coloured spans; the later ones build
 * whole pages with htmlPage and search the result for exact pieces of markup. They cover
 * navigation, escaping, links, the built-in script and style, and the warnings for colours of low
 * contrast. Class names pair a foreground and a background colour number, so f14 b4 stands for
 * attribute 0x4E. The character mapping is shared between tests, so a test that changes it has to
 * put it back.
 */
#include "export/html_page.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/cp437.h"

namespace {

// For outlines that should cause no warnings: any warning fails the test. The message is evaluated
// only on failure, so front() is not called on an empty list.
std::string pageOf(const Outline& outline) {
  Diagnostics warnings;
  std::string page = htmlPage(outline, "doc", warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front().message;
  return page;
}

size_t countOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  // Searching resumes one character further on, so overlapping matches count too.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(StyledHtml, MarksBecomeSpansClosedAtEachLineEnd) {
  // In the entry window's light grey on blue (0x17).
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "plain\n"},
      {"\x01hot\x01 cold", "<span class=\"f15\">hot</span> cold\n"},
      {"\x02swap\x02 back", "<span class=\"f1 b7\">swap</span> back\n"},
      {"\x03"
       "Ablue \x03"
       "Ewhite \x03"
       "Obright",
       "<span class=\"f1\">blue </span><span class=\"f5\">white </span>"
       "<span class=\"f15\">bright</span>\n"},
      {"\x03"
       "Gsame",
       "same\n"},  // colour 7 is the window's own
      {"\x01open\nnext", "<span class=\"f15\">open</span>\nnext\n"},  // each line starts afresh
      {"\x02unclosed", "<span class=\"f1 b7\">unclosed</span>\n"},
      {"</pre><script>&'\"", "&lt;/pre&gt;&lt;script&gt;&amp;&#39;&quot;\n"},
      {"caf\x82 \xC4\x10\tx", "café ─►\tx\n"},
      {"\nfirst empty\n\n\n", "\nfirst empty\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string out;
    // With 0x17, mark 1 sets the bright bit (7 becomes 15) and mark 2 swaps the colours (f1 b7).
    // Mark 3 takes its colour from the letter after it: A is 1, E is 5, O is 15. A background
    // class appears only where the background differs from that of the window. Empty lines at the
    // end are dropped, while those at the start stay.
    appendStyledHtml(out, c.in, 0x17);
    EXPECT_EQ(out, c.out);
  }
  std::string out;
  // The highlight works on the colours passed in: black, 0, becomes 8 here, not 15.
  appendStyledHtml(out, "\x01k", 0x70);  // a record's own colours: black on light grey
  EXPECT_EQ(out, "<span class=\"f8\">k</span>\n");
}

// The open document's own characters, one of them kept at a control value, show as themselves.
TEST(StyledHtml, TheDocumentsOwnCharacters) {
  // Starts from the standard mapping, so that byte 0x82 is still é while 0x80 and 0x05 are
  // replaced.
  useCp437Characters();
  setOwnCharacter(0x80, U'\u0416', 'Z');
  setOwnCharacter(0x05, U'\u2192', '>');
  std::string out;
  appendStyledHtml(out, "\x80\x01\x05\x01\x82", 0x17);
  // Put back before the check, so that later tests find the standard mapping even if this one
  // fails.
  useCp437Characters();
  EXPECT_EQ(out, "\u0416<span class=\"f15\">\u2192</span>\u00e9\n");
}

// The outline most page tests share. Sections are numbered depth first with the menu counted, so
// First is t1, More things t2, Inside t3, Empty t4 and Last t5. Attribute 0 means the window's own
// colours; Inside brings its own, 0x4E. Empty has no text and so gets a heading but no pre
// element.
Outline smallOutline() {
  Outline outline;
  outline.title = "Caf\x82 & co";
  outline.intro = "Hello \x01there\x01.\n";
  outline.items = {{"First", "one\n", 0, false, {}},
                   {"More things",
                    {},
                    0,
                    true,
                    {{"Inside", "in\n", 0x4E, false, {}}, {"Empty", "", 0, false, {}}}},
                   {"Last", "end\n", 0, false, {}}};
  return outline;
}

TEST(HtmlPage, NavigationNestsTheMenusAndLinksEverySection) {
  std::string page = pageOf(smallOutline());
  EXPECT_NE(page.find("<title>Café &amp; co</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1 class=\"title f14 b1\">Café &amp; co</h1>"), std::string::npos);
  EXPECT_NE(page.find("<ul>\n<li><a href=\"#t1-first\">First</a></li>\n"
                      "<li><a href=\"#t2-more-things\">More things</a>\n"
                      "<ul>\n<li><a href=\"#t3-inside\">Inside</a></li>\n"
                      "<li><a href=\"#t4-empty\">Empty</a></li>\n</ul>\n</li>\n"
                      "<li><a href=\"#t5-last\">Last</a></li>\n</ul>\n"),
            std::string::npos);
  // The submenu's entries are sections inside its section, a heading level down.
  EXPECT_NE(page.find("<section class=\"menu\" id=\"t2-more-things\">\n<h2>More things</h2>\n"
                      "<section class=\"entry\" id=\"t3-inside\">\n<h3>Inside</h3>\n"
                      "<pre class=\"text f14 b4\">\nin\n</pre>\n</section>\n"
                      "<section class=\"entry\" id=\"t4-empty\">\n<h3>Empty</h3>\n</section>\n"
                      "</section>\n"),
            std::string::npos);
  EXPECT_NE(page.find("<pre class=\"text f7 b1\">\nHello <span class=\"f15\">there</span>.\n"),
            std::string::npos);
  // The closing heading tag is part of the search, so the same title in a navigation link does not
  // satisfy it.
  for (const char* title : {"First", "More things", "Inside", "Empty", "Last"})
    EXPECT_NE(page.find(std::string(">") + title + "</h"), std::string::npos) << title;
}

TEST(HtmlPage, EntryTextAndTitlesCannotInjectMarkup) {
  Outline outline;
  outline.title = "</title><script>alert(1)</script>";
  outline.items = {{"<img src=x onerror=alert(2)> \"q\" 'a'",
                    "</pre><script>alert(3)</script>\n\x01</span></section>\x01\n",
                    0,
                    false,
                    {}}};
  std::string page = pageOf(outline);
  // The outline has one entry and no intro, so each of these tags may appear just once. A second
  // one would mean that text from the outline had reached the page unescaped.
  EXPECT_EQ(countOf(page, "<script"), 1U);  // the page's own
  EXPECT_EQ(countOf(page, "</title>"), 1U);
  EXPECT_EQ(countOf(page, "</pre>"), 1U);
  EXPECT_EQ(countOf(page, "</section>"), 1U);
  EXPECT_EQ(countOf(page, "<img"), 0U);
  EXPECT_NE(page.find("&lt;/pre&gt;&lt;script&gt;alert(3)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("<h2>&lt;img src=x onerror=alert(2)&gt; &quot;q&quot; &#39;a&#39;</h2>"),
            std::string::npos);
  // Ids and links come from letters and digits alone.
  std::regex id("(?:id|href)=\"#?([^\"]*)\"");
  for (std::sregex_iterator it(page.begin(), page.end(), id), end; it != end; ++it) {
    std::string value = (*it)[1];
    // These ids belong to the page itself and do not come from a title.
    if (value.starts_with("search") || value == "intro") continue;
    // A section number, then groups of lower-case letters and digits joined by single hyphens;
    // quotes and angle brackets cannot get into an attribute this way.
    EXPECT_TRUE(std::regex_match(value, std::regex("t[0-9]+(-[a-z0-9]+)*"))) << value;
  }
}

// A mark that names a topic links to its section; an address is a link of its own; both keep
// the text's colours and are escaped; nothing else becomes a link.
TEST(HtmlPage, MarksNamingTopicsAndAddressesAreLinks) {
  // Each text replaces that of the first entry. Names match without regard to case, so [last]
  // finds Last, and marks inside a name are ignored, but an extra space is not. An address leaves
  // out a closing quote or full stop, and keeps a closing bracket only if it has an opening one
  // inside the address.
  const struct {
    std::string text;
    std::string html;
  } cases[] = {
      {"see [last] now", "see <a href=\"#t5-last\">[last]</a> now"},
      {"[Inside][More things]",
       "<a href=\"#t3-inside\">[Inside]</a><a href=\"#t2-more-things\">[More things]</a>"},
      {"\x01[La\x01st]", "<a href=\"#t5-last\"><span class=\"f15\">[La</span>st]</a>"},
      {"[Nothing] [La st]", "[Nothing] [La st]"},
      {"go to 'https://example.org/a?b=1&c=2'.",
       "go to &#39;<a href=\"https://example.org/a?b=1&amp;c=2\">https://example.org/a?b=1&amp;"
       "c=2</a>&#39;."},
      {"(http://x.org/wiki/A_(b)) and <mailto:me@x.org>",
       "(<a href=\"http://x.org/wiki/A_(b)\">http://x.org/wiki/A_(b)</a>) and &lt;<a "
       "href=\"mailto:me@x.org\">mailto:me@x.org</a>&gt;"},
      {"[Last] (https://x.org)",
       "<a href=\"#t5-last\">[Last]</a> (<a href=\"https://x.org\">https://x.org</a>)"},
      // What a URI may not hold is percent-encoded in the target only.
      {"https://x.org/${V}/a|b",
       "<a href=\"https://x.org/$%7BV%7D/a%7Cb\">https://x.org/${V}/a|b</a>"},
      {"javascript:alert(1) xhttp://a.b https:// http://\"x\"",
       "javascript:alert(1) xhttp://a.b https:// http://&quot;x&quot;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Outline outline = smallOutline();
    outline.items[0].text = c.text + "\n";
    std::string page = pageOf(outline);
    // The pre tags on both sides make this a check of the whole text, so a stray link or a lost
    // character fails as well.
    EXPECT_NE(page.find("<pre class=\"text f7 b1\">\n" + c.html + "\n</pre>"), std::string::npos)
        << page.substr(page.find("t1-first\">\n"), 400);
  }
}

TEST(HtmlPage, EverythingReadsWithoutTheScript) {
  std::string page = pageOf(smallOutline());
  // The script makes the search box, so a browser without scripts shows no dead field; the
  // texts are in the page itself.
  EXPECT_EQ(page.find("<input"), std::string::npos);
  for (const char* text : {"\none\n", "\nin\n", "\nend\n"})
    EXPECT_NE(page.find(text), std::string::npos);
  EXPECT_NE(page.find("createElement('input')"), std::string::npos);
  // NFD splits é into e and a combining accent, and the replacement removes the accent, so a
  // search for "cafe" can find "Café". The u flag is needed for \p{M} to work.
  EXPECT_NE(page.find("normalize('NFD').replace(/\\p{M}/gu, '').toLowerCase()"), std::string::npos);
  EXPECT_LT(page.find("</main>"), page.find("<script>"));
  EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
            std::string::npos);
}

TEST(HtmlPage, ContrastAsWcagReckonsIt) {
  const struct {
    uint32_t a, b;
    double ratio;
  } cases[] = {
      {0x000000, 0xFFFFFF, 21.0}, {0xFFFFFF, 0x000000, 21.0}, {0x777777, 0x777777, 1.0},
      {0xAAAAAA, 0x0000AA, 5.71},  // the entry window: light grey on blue
      {0x767676, 0xFFFFFF, 4.54},  // the darkest grey that passes on white
      {0x5555FF, 0xAAAAAA, 2.19},
  };
  // The ratio is the lighter luminance plus 0.05 over the darker plus 0.05: white on black gives
  // 1.05 / 0.05 = 21. The order of the arguments makes no difference.
  for (const auto& c : cases) EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01) << c.ratio;
}

// Every colour pair the page's own style gives text: the page's text, links (also the focus
// rings) and the box's hint, on the light page and on the dark one.
TEST(HtmlPage, ThePagesOwnColoursReadWell) {
  std::string page = pageOf(smallOutline());
  std::regex scheme("--text:#(\\w{6});--page:#(\\w{6});--link:#(\\w{6});--dim:#(\\w{6})");
  size_t schemes = 0;
  // Each match is one colour scheme, with its colours captured in the order text, page, link, dim.
  for (std::sregex_iterator it(page.begin(), page.end(), scheme), end; it != end; ++it, ++schemes) {
    auto colour = [&](int n) { return static_cast<uint32_t>(std::stoul((*it)[n], nullptr, 16)); };
    // Group 2 is the page background that the other three are measured against.
    for (int n : {1, 3, 4})
      EXPECT_GE(contrastRatio(colour(n), colour(2)), kBodyTextContrast) << (*it)[0] << " " << n;
  }
  // Without this count the loop would pass if the pattern matched nothing.
  EXPECT_EQ(schemes, 2U);  // light and dark
  EXPECT_NE(page.find("@media (prefers-color-scheme:dark){:root{--text:"), std::string::npos);
}

TEST(HtmlPage, DefaultColoursReadWellAndAChosenPairIsKeptWithOneWarning) {
  // The window's text, its highlight and its swapped colours, and the title row: no warning.
  Outline plain;
  plain.title = "Plain";
  plain.items = {{"One", "grey \x01white\x01 \x02swapped\x02\n", 0, false, {}},
                 {"Spaces",
                  "\x03"
                  "A    \x03"
                  "@blue on blue, but only spaces\n",
                  0,
                  false,
                  {}}};
  // The blue on blue run holds only spaces, so it causes no warning; the mark with @ then returns
  // to the window's colours.
  pageOf(plain);

  Outline chosen = plain;
  chosen.titleAttribute = 0x1E;
  // Attribute 0x79 is light blue, 9, on light grey, 7.
  chosen.items.push_back({"Faint", "light blue on grey\n", 0x79, false, {}});
  chosen.items.push_back({"Marks",
                          "\x01\x02"
                          "also faint\x02\x01 \x03"
                          "Ahidden\n",
                          0,
                          false,
                          {}});
  chosen.items.push_back({"Red", "yellow on red\n", 0x4E, false, {}});
  Diagnostics warnings;
  std::string page = htmlPage(chosen, "doc", warnings);
  // Two pairs fall short, yet there is one warning: it names the first and counts the rest. The
  // highlighted and swapped text in Marks turns 0x17 into 0x79 again, a pair already reported, so
  // only blue on blue is added.
  ASSERT_EQ(warnings.size(), 1U);
  EXPECT_EQ(warnings[0].severity, Severity::Warning);
  // The ratio is cut rather than rounded: about 2.19 is shown as 2.1.
  EXPECT_EQ(
      formatDiagnostic(warnings[0]),
      "doc: warning: topic \"Faint\": light blue on light grey has a contrast of 2.1:1, under the "
      "4.5:1 that body text needs; the page keeps the document's colours (1 more pair of "
      "colours falls short)");
  // The warning changes nothing in the output: the faint pairs keep their classes.
  EXPECT_NE(page.find("<pre class=\"text f9 b7\">\nlight blue on grey\n"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"f9 b7\">also faint</span> <span class=\"f1\">hidden</span>"),
            std::string::npos);
  EXPECT_NE(page.find("<pre class=\"text f14 b4\">"), std::string::npos);

  Outline title;
  title.title = "Dim title";
  title.titleAttribute = 0x78;
  // The list still holds the warning from the page before, which would upset the count below.
  warnings.clear();
  htmlPage(title, "doc", warnings);
  ASSERT_EQ(warnings.size(), 1U);
  EXPECT_TRUE(warnings[0].message.starts_with("the title row: dark grey on light grey"))
      << warnings[0].message;
}

}  // namespace
