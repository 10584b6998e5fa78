// A page read by the HTML parser (gumbo, which builds the tree a browser builds), and its tree
// visited in document order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct GumboInternalNode;
struct GumboInternalOutput;

class HtmlTree {
 public:
  // html must outlive the tree, whose nodes point into it.
  explicit HtmlTree(std::string_view html);
  ~HtmlTree();
  HtmlTree(const HtmlTree&) = delete;
  HtmlTree& operator=(const HtmlTree&) = delete;

  const GumboInternalNode* root() const;
  std::string_view html() const { return html_; }

 private:
  std::string_view html_;
  GumboInternalOutput* output_;
};

// An element's lower-case name, as written for one the parser does not know.
std::string elementName(const GumboInternalNode* element);

struct HtmlAttribute {
  std::string_view value;  // references read
  size_t at = 0;           // where the value starts in the page
};

class HtmlElement {
 public:
  explicit HtmlElement(const GumboInternalNode* node) : node_(node), name_(elementName(node)) {}

  std::string_view name() const { return name_; }
  std::optional<HtmlAttribute> attribute(const char* name) const;
  // Where its start tag stands in the page (for one the parser implied, what implied it).
  size_t at() const;

 private:
  const GumboInternalNode* node_;
  std::string name_;
};

class HtmlVisitor {
 public:
  virtual ~HtmlVisitor() = default;
  // Whether to visit the element's content; leave follows only when it is visited.
  virtual bool enter(const HtmlElement& element) = 0;
  virtual void leave(const HtmlElement& element) = 0;
  // Text, references read: its byte i stands at page offset at + i when contiguous, else all of
  // it came from at (a reference, or text the parser made).
  virtual void text(std::string_view text, size_t at, bool contiguous) = 0;
  // A comment's text, which stands at page offset at.
  virtual void comment(std::string_view text, size_t at) = 0;
};

// Visits the tree's nodes in document order, without recursion (a tree may be deep).
void visitHtml(const HtmlTree& tree, HtmlVisitor& visitor);
