// Arbitrary files through selfdoc export --html. The page is read as a browser would tokenise it
// and must hold nothing the document's text or titles made: only the elements and attributes
// the page itself writes, with the values it gives them (classes of the palette, ids of a-z, 0-9
// and "-" only, each once, links to those ids or to the web and mail addresses of a text), the
// style and script as they always are, every character reference one of the five the escaping
// writes, every element closed in order and no span across a line feed. The page and the warnings
// about its colours are UTF-8, the warnings without control characters.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "export/html_page.h"
#include "export_document.h"
#include "output_checks.h"
#include "tools/document_outline.h"

namespace {

// The style and script of every page, taken from a page of one entry.
std::string styleBody;
std::string scriptBody;

std::string_view between(std::string_view page, std::string_view open, std::string_view close) {
  size_t from = page.find(open);
  if (from == std::string_view::npos) std::abort();
  from += open.size();
  size_t to = page.find(close, from);
  if (to == std::string_view::npos) std::abort();
  return page.substr(from, to - from);
}

bool isAnyOf(std::string_view word, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (word == w) return true;
  return false;
}

bool isId(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

// "fN" with N from 0 to 15, or "bN" with N from 0 to 7.
bool isColourClass(std::string_view word, char kind) {
  if (word.size() < 2 || word[0] != kind) return false;
  std::string_view digits = word.substr(1);
  if (digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) return false;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return n <= (kind == 'f' ? 15 : 7);
}

std::vector<std::string_view> words(std::string_view value) {
  std::vector<std::string_view> out;
  for (size_t from = 0;;) {
    size_t space = value.find(' ', from);
    out.push_back(value.substr(from, space - from));
    if (space == std::string_view::npos) return out;
    from = space + 1;
  }
}

// lead, then "fN bN".
bool isColours(std::string_view value, std::string_view lead) {
  std::vector<std::string_view> w = words(value);
  return w.size() == 3 && w[0] == lead && isColourClass(w[1], 'f') && isColourClass(w[2], 'b');
}

bool isSpanClass(std::string_view value) {
  std::vector<std::string_view> w = words(value);
  if (w.size() == 1) return isColourClass(w[0], 'f') || isColourClass(w[0], 'b');
  return w.size() == 2 && isColourClass(w[0], 'f') && isColourClass(w[1], 'b');
}

class PageCheck {
 public:
  explicit PageCheck(std::string_view page) : page_(page) {}

  void run() {
    if (!validUtf8(page_)) fail("the page is no valid UTF-8");
    while (at_ < page_.size()) {
      char c = page_[at_];
      if (c == '<') {
        tag();
      } else if (c == '&') {
        reference();
      } else if (c == '>' || c == '"' || c == '\'') {
        fail("a character the escaping writes as a reference stands as itself");
      } else {
        if (c == '\n' && !open_.empty() && open_.back() == "span")
          fail("a span reaches over a line feed");
        ++at_;
      }
    }
    if (!open_.empty()) fail("an element is not closed");
    for (const std::string& target : links_)
      if (ids_.count(target) == 0) fail("a link leads to no id");
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    failOutput((what + " (at byte " + std::to_string(at_) + ")").c_str(), page_);
  }

  void reference() {
    for (std::string_view r : {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"}) {
      if (page_.substr(at_, r.size()) == r) {
        at_ += r.size();
        return;
      }
    }
    fail("a character reference the escaping does not write");
  }

  void tag() {
    size_t end = page_.find('>', at_);
    if (end == std::string_view::npos) fail("a tag is not closed");
    std::string_view inside = page_.substr(at_ + 1, end - at_ - 1);
    if (inside.find('<') != std::string_view::npos) fail("a tag holds a <");
    at_ = end + 1;
    if (inside == "!DOCTYPE html") return;
    if (!inside.empty() && inside[0] == '/') {
      if (open_.empty() || inside.substr(1) != open_.back()) fail("an element closes out of order");
      open_.pop_back();
      return;
    }
    size_t space = inside.find(' ');
    std::string name(inside.substr(0, space));
    if (!isAnyOf(name, {"html", "head",    "meta", "title", "style", "body",  "header", "h1",
                        "main", "section", "pre",  "span",  "nav",   "h2",    "h3",     "h4",
                        "h5",   "h6",      "ul",   "li",    "a",     "script"}))
      fail("an element the page does not write: " + name);
    if (space != std::string_view::npos) attributes(name, inside.substr(space + 1));
    if (name == "meta") return;  // a void element
    open_.push_back(name);
    if (name == "style") rawText(styleBody, "</style>");
    if (name == "script") rawText(scriptBody, "</script>");
  }

  void rawText(std::string_view body, std::string_view close) {
    if (page_.substr(at_, body.size() + close.size()) != std::string(body) + std::string(close))
      fail("a style or script that is not the page's own");
    at_ += body.size();
  }

  void attributes(const std::string& element, std::string_view list) {
    while (!list.empty()) {
      size_t equals = list.find('=');
      if (equals == std::string_view::npos || list.size() < equals + 2 || list[equals + 1] != '"')
        fail("an attribute without a quoted value");
      std::string_view name = list.substr(0, equals);
      size_t close = list.find('"', equals + 2);
      if (close == std::string_view::npos) fail("an attribute value not closed");
      std::string_view value = list.substr(equals + 2, close - equals - 2);
      if (!allowed(element, name, value)) fail("an attribute the page does not write");
      list = list.substr(close + 1);
      if (!list.empty()) {
        if (list[0] != ' ') fail("attributes run together");
        list.remove_prefix(1);
      }
    }
  }

  bool allowed(const std::string& element, std::string_view name, std::string_view value) {
    if (name == "id") {
      if (!isId(value)) return false;
      if (!ids_.insert(std::string(value)).second) fail("an id given twice");
      return element == "section";
    }
    if (element == "html") return name == "lang" && value == "en";
    if (element == "meta")
      return (name == "charset" && value == "utf-8") || (name == "name" && value == "viewport") ||
             (name == "content" && value == "width=device-width, initial-scale=1");
    if (element == "h1") return name == "class" && isColours(value, "title");
    if (element == "pre") return name == "class" && isColours(value, "text");
    if (element == "span") return name == "class" && isSpanClass(value);
    if (element == "section") return name == "class" && isAnyOf(value, {"intro", "menu", "entry"});
    if (element == "nav") return name == "aria-label" && value == "Topics";
    if (element == "a" && name == "href" && value.size() > 1 && value[0] == '#') {
      links_.emplace_back(value.substr(1));
      return true;
    }
    return element == "a" && name == "href" && isAddress(value);
  }

  // An address of a text: web or mail, of no blank, control or character that ends it.
  static bool isAddress(std::string_view value) {
    bool scheme = false;
    for (std::string_view s : {"https://", "http://", "mailto:"})
      scheme = scheme || (value.starts_with(s) && value.size() > s.size());
    if (!scheme) return false;
    for (char c : value) {
      auto b = static_cast<unsigned char>(c);
      if (b <= 0x20 || b == 0x7F || c == '<' || c == '>' || c == '"' || c == '`') return false;
    }
    return true;
  }

  std::string_view page_;
  size_t at_ = 0;
  std::vector<std::string> open_;
  std::set<std::string> ids_;
  std::vector<std::string> links_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Outline one;
  one.items.push_back({"Entry", "text\n", 0, false, {}});
  Diagnostics warnings;
  std::string page = htmlPage(one, "one.doc", warnings);
  styleBody = between(page, "<style>", "</style>");
  scriptBody = between(page, "<script>", "</script>");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ExportedDocument document(data, size);
  if (!document.open()) return 0;
  Diagnostics warnings;
  PageCheck(htmlPage(readOutline(), "fuzz.doc", warnings)).run();
  // The warnings about colours quote titles, as the reader sees them.
  for (const Diagnostic& warning : warnings) {
    std::string shown = formatDiagnostic(warning);
    if (!validUtf8(warning.message)) failOutput("a warning is no valid UTF-8", shown);
    if (hasControl(warning.message, "\t")) failOutput("a warning holds a control character", shown);
  }
  return 0;
}
