/*
 * Has gumbo parse a page and walks the resulting tree, handing a visitor elements, text and
 * comments together with the page offsets they came from. Nodes refer back to the page's bytes,
 * and those pointers are turned into offsets by subtracting the page's start. Text needs more
 * work, because the parser's version can differ from the source, so the two are compared side by
 * side and passed on in runs. Strings given to the visitor belong to the tree or the page and must
 * not be kept beyond them.
 */
#include "markdown/html_tree.h"

#include <gumbo.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "compiler/charset.h"

namespace {

const GumboVector* childrenOf(const GumboNode* node) {
  switch (node->type) {
    case GUMBO_NODE_DOCUMENT:
      return &node->v.document.children;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
      return &node->v.element.children;
    default:
      return nullptr;
  }
}

// Cut to what is left of text, so a sequence broken off at the end cannot lead past it.
size_t characterLength(std::string_view text, size_t at) {
  int length = 1;
  decodeUtf8(text, at, length);
  return std::min(static_cast<size_t>(length), text.size() - at);
}

bool isAlphanumeric(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A text node in runs that keep their place: the parser's text (references read, CR LF made LF)
// beside the page's bytes it came from.
void visitText(const GumboNode* node, std::string_view html, HtmlVisitor& visitor) {
  std::string_view text = node->v.text.text;
  const GumboStringPiece& piece = node->v.text.original_text;
  // Without source bytes inside the page there is nothing to compare, so the whole text is given
  // the node's start position.
  if (!piece.data || piece.data < html.data() ||
      piece.data + piece.length > html.data() + html.size()) {
    if (!text.empty()) visitor.text(text, node->v.text.start_pos.offset, false);
    return;
  }
  std::string_view original(piece.data, piece.length);
  auto base = static_cast<size_t>(piece.data - html.data());
  // i walks the parsed text and j the source. For "a &lt; b" the visitor gets "a " at 0, "<" at 2
  // for all of "&lt;", then " b" at 6.
  size_t i = 0;
  size_t j = 0;
  while (i < text.size()) {
    size_t same = 0;
    // A run stops at "&" even where both sides have one: in "&amp;" the first byte matches, but
    // the rest of the reference must be skipped with it.
    while (i + same < text.size() && j + same < original.size() &&
           text[i + same] == original[j + same] && original[j + same] != '&')
      ++same;
    if (same > 0) {
      visitor.text(text.substr(i, same), base + j, true);
      i += same;
      j += same;
      continue;
    }
    size_t at = base + std::min(j, original.empty() ? 0 : original.size() - 1);
    // Source used up with text left over: the remainder is placed at the last source byte.
    if (j >= original.size()) {
      visitor.text(text.substr(i), at, false);
      return;
    }
    // Skipping only the CR lets the LF match the parsed LF on the next round, with its exact
    // place.
    if (original[j] == '\r' && j + 1 < original.size() && original[j + 1] == '\n') {
      ++j;
      continue;
    }
    // By default one parsed character stands for one source character, which covers a bare "&" and
    // a lone CR read as LF.
    size_t length = characterLength(text, i);
    size_t end = j + characterLength(original, j);
    if (original[j] == '&' && end < original.size() &&
        (original[end] == '#' || isAlphanumeric(original[end]))) {
      // A reference: one character, or two when the text after it does not follow on.
      end = original[end] == '#' ? end + 1 : end;
      while (end < original.size() && isAlphanumeric(original[end])) ++end;
      // The semicolon is optional, since HTML reads some references without it.
      if (end < original.size() && original[end] == ';') ++end;
      if (i + length < text.size() && (end >= original.size() || text[i + length] != original[end]))
        length += characterLength(text, i + length);
    }
    visitor.text(text.substr(i, length), at, false);
    i += length;
    j = end;
  }
}

void visitComment(const GumboNode* node, std::string_view html, HtmlVisitor& visitor) {
  std::string_view text = node->v.text.text;
  const GumboStringPiece& piece = node->v.text.original_text;
  size_t at = node->v.text.start_pos.offset;
  if (piece.data && piece.data >= html.data() &&
      piece.data + piece.length <= html.data() + html.size()) {
    std::string_view original(piece.data, piece.length);
    // The source includes the comment's delimiters, so for "<!-- x -->" the text is found at 4. If
    // the parser changed the text and it is not found, the comment's start serves.
    size_t within = original.find(text);
    at = static_cast<size_t>(piece.data - html.data()) +
         (within == std::string_view::npos ? 0 : within);
  }
  visitor.comment(text, at);
}

}  // namespace

HtmlTree::HtmlTree(std::string_view html) : html_(html) {
  GumboOptions options = kGumboDefaultOptions;
  // Each recorded error copies the open elements: thousands of them take quadratic memory.
  options.max_errors = 0;
  output_ = gumbo_parse_with_options(&options, html.data(), html.size());
}

// The default options suffice for freeing: the parse changed just the error limit, not the
// allocator.
HtmlTree::~HtmlTree() {
  gumbo_destroy_output(&kGumboDefaultOptions, output_);
}

const GumboNode* HtmlTree::root() const {
  return output_->document;
}

std::string elementName(const GumboNode* element) {
  const GumboElement& e = element->v.element;
  if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
  // Works on a copy, since the next gumbo call narrows the piece in place from the whole tag to
  // its name: "<My-Tag a=1>" gives "My-Tag", lowered to "my-tag". An element without a source tag
  // has no data and gets an empty name.
  GumboStringPiece original = e.original_tag;
  if (!original.data) return {};
  gumbo_tag_from_original_text(&original);
  std::string name(original.data, original.length);
  std::transform(name.begin(), name.end(), name.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return name;
}

std::optional<HtmlAttribute> HtmlElement::attribute(const char* name) const {
  const GumboAttribute* found = gumbo_get_attribute(&node_->v.element.attributes, name);
  if (!found) return std::nullopt;
  size_t at = found->value_start.offset;
  const GumboStringPiece& original = found->original_value;
  // The recorded start includes an opening quote, so it is stepped over: in <a href="x"> at the
  // page's start, at goes from 8 to 9.
  if (original.length > 0 && (original.data[0] == '"' || original.data[0] == '\'')) ++at;
  return HtmlAttribute{found->value, at};
}

size_t HtmlElement::at() const {
  return node_->v.element.start_pos.offset;
}

void visitHtml(const HtmlTree& tree, HtmlVisitor& visitor) {
  struct Open {
    const GumboNode* node;
    unsigned next;
  };
  // The stack holds the path from the document to the current node, each with the index of its
  // next child. Its depth costs heap memory rather than call stack.
  std::vector<Open> stack{{tree.root(), 0}};
  while (!stack.empty()) {
    Open& open = stack.back();
    const GumboVector* children = childrenOf(open.node);
    if (!children || open.next >= children->length) {
      // Copied before the pop, which ends the life of the entry open refers to.
      const GumboNode* node = open.node;
      stack.pop_back();
      // The document node was never entered, so it is not left either.
      if (node->type != GUMBO_NODE_DOCUMENT) visitor.leave(HtmlElement(node));
      continue;
    }
    // next advances before any push, because push_back may move the entries and leave open
    // dangling.
    const auto* child = static_cast<const GumboNode*>(children->data[open.next++]);
    switch (child->type) {
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE:
        // A refused element is not pushed, so its content is skipped and no leave follows.
        if (visitor.enter(HtmlElement(child))) stack.push_back({child, 0});
        break;
      case GUMBO_NODE_COMMENT:
        visitComment(child, tree.html(), visitor);
        break;
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_CDATA:
      case GUMBO_NODE_WHITESPACE:
        visitText(child, tree.html(), visitor);
        break;
      default:
        break;
    }
  }
}
