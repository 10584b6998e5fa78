/*
 * Checks that checkRawHtml, given the elements already open and a piece of raw HTML, reports the
 * text that ends the piece and the elements left open after it. A second test asks
 * isNamedReference about single references.
 */
#include "markdown/raw_html.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : " ") + name;
  return out;
}

TEST(RawHtml, EachPieceIsMadeToEndOutsideAnyTagCommentOrRawText) {
  struct Case {
    // Lists elements as the HTML parser opens them, so the tbody that a tr directly in a table
    // implies must be named too.
    std::vector<std::string> before;
    std::string piece;
    std::string closing;
    std::string open;  // the elements open after it, outermost first
  } cases[] = {
      {{}, "<div align=\"center\">", "", "div"},
      {{}, "<p>x</p>", "", ""},
      // Each end is tried in turn, and is text where it does not end the piece.
      {{}, "<div title=\"open", ">\">", "div"},
      {{}, "<div title='open", ">\">'>", "div"},
      {{}, "<div", ">", "div"},
      {{}, "<!-- a note", "-->", ""},
      {{}, "<script>x(", "</script>", ""},
      {{}, "<textarea>", "</textarea>", ""},
      {{}, "<script src=\"a.js", ">\"></script>", ""},
      {{}, "<svg><![CDATA[x", ">\">'>]]>", "svg"},
      {{}, "<table>\n<tr>\n<td>", "", "table tbody tr td"},
      {{"table", "tbody", "tr", "td"}, "</td>\n</tr>\n</table>", "", ""},
      {{"div"}, "</div>", "", ""},
      {{}, "<b>bold", "", "b"},
  };
  for (const Case& c : cases) {
    RawHtmlCheck check = checkRawHtml(c.before, c.piece);
    EXPECT_FALSE(check.unusable) << c.piece;
    EXPECT_EQ(check.closing, c.closing) << c.piece;
    EXPECT_EQ(joined(check.open), c.open) << c.piece;
  }
  // Nothing ends plaintext in HTML, not even its own end tag, so no closing text can exist.
  EXPECT_TRUE(checkRawHtml({}, "<plaintext>").unusable);
}

TEST(RawHtml, NamedReferencesAreTheParsersOwn) {
  for (const char* known : {"&amp;", "&copy;", "&AElig;", "&NotNestedGreaterGreater;", "&semi;"})
    EXPECT_TRUE(isNamedReference(known)) << known;
  // "&notit;" begins with the legacy reference "&not" but is no name as a whole, and "&amp" lacks
  // its semicolon.
  for (const char* unknown : {"&notit;", "&bogus;", "&amp", "&;"})
    EXPECT_FALSE(isNamedReference(unknown)) << unknown;
}

}  // namespace
