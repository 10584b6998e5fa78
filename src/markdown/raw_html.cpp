#include "markdown/raw_html.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "compiler/charset.h"
#include "markdown/html_tree.h"

namespace {

// Written after the piece: where the parser puts it tells in what state the piece ended. A
// comment is placed where the parser stands, never moved out of a table as text would be.
constexpr std::string_view kSentinel = "<!--selfdoc-piece-end-->";
constexpr std::string_view kSentinelText = "selfdoc-piece-end";

// Where the sentinel went.
class SentinelFinder : public HtmlVisitor {
 public:
  enum class Place { Lost, Clean, Comment, RawText, Plaintext };
  Place place = Place::Lost;
  std::string element;            // the raw text element it went into
  std::vector<std::string> open;  // the elements open where it stands

  bool enter(const HtmlElement& e) override {
    stack_.emplace_back(e.name());
    return true;
  }
  void leave(const HtmlElement& /*e*/) override { stack_.pop_back(); }
  void text(std::string_view text, size_t /*at*/, bool /*contiguous*/) override {
    if (text.find(kSentinelText) == std::string_view::npos || stack_.empty()) return;
    element = stack_.back();
    place = element == "plaintext" ? Place::Plaintext : Place::RawText;
  }
  void comment(std::string_view text, size_t /*at*/) override {
    if (text.find(kSentinelText) == std::string_view::npos) return;
    if (text != kSentinelText) {
      place = Place::Comment;
      return;
    }
    place = Place::Clean;
    open.clear();
    for (const std::string& name : stack_)
      if (name != "html" && name != "head" && name != "body") open.push_back(name);
  }

 private:
  std::vector<std::string> stack_;
};

class TextCollector : public HtmlVisitor {
 public:
  std::string collected;
  bool enter(const HtmlElement& /*e*/) override { return true; }
  void leave(const HtmlElement& /*e*/) override {}
  void text(std::string_view part, size_t /*at*/, bool /*contiguous*/) override {
    collected += part;
  }
  void comment(std::string_view /*text*/, size_t /*at*/) override {}
};

}  // namespace

RawHtmlCheck checkRawHtml(const std::vector<std::string>& openBefore, std::string_view piece) {
  std::string before = "<!DOCTYPE html>";
  for (const std::string& name : openBefore) before += "<" + name + ">";
  RawHtmlCheck check;
  // Each round ends one thing the piece left open: a tag (in its name or in an attribute's
  // quotes), a doctype, an svg's CDATA section, a comment, or a raw text element a tag opened.
  // Lost inside the first few, the sentinel is dropped with them at the end of the input; each
  // of kEnds ends one of them and is text to the others.
  constexpr std::array<std::string_view, 4> kEnds = {">", "\">", "'>", "]]>"};
  size_t ends = 0;
  for (int round = 0; round < 8; ++round) {
    std::string html = before + std::string(piece) + check.closing + std::string(kSentinel);
    SentinelFinder finder;
    visitHtml(HtmlTree(html), finder);
    if (finder.place == SentinelFinder::Place::Clean) {
      check.open = std::move(finder.open);
      return check;
    }
    if (finder.place == SentinelFinder::Place::Plaintext) break;
    if (finder.place == SentinelFinder::Place::Comment) {
      check.closing += "-->";
    } else if (finder.place == SentinelFinder::Place::RawText) {
      check.closing += "</" + finder.element + ">";
    } else {
      if (ends == kEnds.size()) break;
      check.closing += kEnds[ends++];
    }
  }
  check.unusable = true;
  return check;
}

bool isNamedReference(std::string_view reference) {
  static std::map<std::string, bool, std::less<>> known;
  auto at = known.find(reference);
  if (at != known.end()) return at->second;
  bool whole = false;
  if (reference.size() > 2 && reference.front() == '&' && reference.back() == ';') {
    std::string html = "<!DOCTYPE html><p>" + std::string(reference);
    TextCollector collector;
    visitHtml(HtmlTree(html), collector);
    // A reference is one character or two; one read in part leaves at least the rest of the
    // name and the semicolon.
    int characters = 0;
    for (size_t i = 0; i < collector.collected.size(); ++characters) {
      int length = 1;
      decodeUtf8(collector.collected, i, length);
      i += static_cast<size_t>(length);
    }
    whole = collector.collected != reference && characters <= 2;
  }
  known.emplace(reference, whole);
  return whole;
}

bool isFormattingElement(std::string_view name) {
  static constexpr std::array<std::string_view, 14> kFormatting = {
      "a",    "b", "big",   "code",   "em",     "font", "i",
      "nobr", "s", "small", "strike", "strong", "tt",   "u"};
  return std::find(kFormatting.begin(), kFormatting.end(), name) != kFormatting.end();
}
