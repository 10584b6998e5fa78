/*
 * Finds the fenced block at a given offset, decides whether it is front matter at all, and only
 * then gives its YAML to libyaml. The fences and the first content line are checked by hand,
 * because "---" is also a thematic break in Markdown. Once the block is accepted, the Markdown
 * begins after it even if its YAML proves unreadable. The mapping's known keys then fill the
 * result, and each value or problem carries an offset into the whole Markdown, worked out from
 * libyaml's line and column.
 */
#include "markdown/front_matter.h"

#include <yaml.h>

#include <algorithm>
#include <iterator>

#include "compiler/charset.h"

namespace {

// The line at offset at, without its line end, and where the next one starts.
std::string_view lineAt(std::string_view text, size_t at, size_t& next) {
  // Requires at to be no greater than text.size(). For "a\r\nb" at 0 the line is "a" and next is
  // 3; on a last line without a newline next is text.size(), which ends the caller's loop.
  size_t end = text.find('\n', at);
  next = end == std::string_view::npos ? text.size() : end + 1;
  std::string_view line = text.substr(at, (end == std::string_view::npos ? text.size() : end) - at);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// Blanks may follow the fence but nothing else: "---  " is one, "----" is not.
bool isFence(std::string_view line, std::string_view fence) {
  if (!line.starts_with(fence)) return false;
  line.remove_prefix(fence.size());
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// "key:" at the start of a line, as a YAML mapping begins.
bool startsWithKey(std::string_view line) {
  size_t i = 0;
  while (i < line.size() &&
         ((line[i] >= 'a' && line[i] <= 'z') || (line[i] >= 'A' && line[i] <= 'Z') ||
          (line[i] >= '0' && line[i] <= '9') || line[i] == '_' || line[i] == '-'))
    ++i;
  if (i == 0) return false;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return i < line.size() && line[i] == ':' &&
         (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t');
}

// The offset of a YAML place (line and column from 0, columns in characters) in yaml.
size_t offsetOf(std::string_view yaml, size_t line, size_t column) {
  size_t at = 0;
  for (size_t l = 0; l < line && at < yaml.size(); ++l) {
    size_t end = yaml.find('\n', at);
    at = end == std::string_view::npos ? yaml.size() : end + 1;
  }
  // Columns count characters, so each step moves over a whole UTF-8 sequence; stepping by bytes
  // would fall short after any non-ASCII text.
  for (size_t c = 0; c < column && at < yaml.size() && yaml[at] != '\n'; ++c) {
    int length = 1;
    decodeUtf8(yaml, at, length);
    at += static_cast<size_t>(length);
  }
  // A mark may stand at the very end of the YAML; it is pulled back to the last byte so that it
  // still names a place inside the block.
  return std::min(at, yaml.empty() ? 0 : yaml.size() - 1);
}

// Owns libyaml's parser and document together. The parser outlives loading because it holds the
// problem and its mark after a failure. Nodes belong to the document, so pointers and views into
// them end with this object, and copying is barred because both copies would free the same memory.
class YamlDocument {
 public:
  YamlDocument(std::string_view yaml) {
    yaml_parser_initialize(&parser_);
    yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(yaml.data()),
                                 yaml.size());
    loaded_ = yaml_parser_load(&parser_, &document_) != 0;
  }
  ~YamlDocument() {
    // A failed load leaves no document to delete; the parser needs deleting either way.
    if (loaded_) yaml_document_delete(&document_);
    yaml_parser_delete(&parser_);
  }
  YamlDocument(const YamlDocument&) = delete;
  YamlDocument& operator=(const YamlDocument&) = delete;

  bool loaded() const { return loaded_; }
  const yaml_parser_t& parser() const { return parser_; }
  yaml_node_t* root() { return yaml_document_get_root_node(&document_); }
  yaml_node_t* node(int index) { return yaml_document_get_node(&document_, index); }

 private:
  yaml_parser_t parser_{};
  yaml_document_t document_{};
  bool loaded_ = false;
};

// Only for scalar nodes: for other types the data union holds something else.
std::string_view scalarOf(const yaml_node_t* node) {
  return {reinterpret_cast<const char*>(node->data.scalar.value), node->data.scalar.length};
}

}  // namespace

FrontMatter readFrontMatter(std::string_view markdown, size_t from) {
  FrontMatter front;
  front.end = from;
  size_t next = 0;
  if (!isFence(lineAt(markdown, from, next), "---")) return front;
  size_t start = next;
  bool keyFirst = false;
  bool seenContent = false;
  size_t close = std::string_view::npos;
  for (size_t at = start; at < markdown.size(); at = next) {
    std::string_view line = lineAt(markdown, at, next);
    if (isFence(line, "---") || isFence(line, "...")) {
      close = at;
      break;
    }
    // On a blank line the search gives npos, which min turns into the line's length, leaving
    // content empty.
    std::string_view content = line.substr(std::min(line.size(), line.find_first_not_of(" \t")));
    if (!seenContent && !content.empty() && !content.starts_with('#')) {
      seenContent = true;
      // The whole line is tested, not content, so an indented "key:" does not count as a first
      // key.
      keyFirst = startsWithKey(line);
    }
  }
  // A block holding just blanks and comments passes, since no content contradicts it. Prose
  // between two thematic breaks fails here and stays Markdown.
  if (close == std::string_view::npos || (seenContent && !keyFirst)) return front;
  // next was set while reading the closing fence, so it is the start of the line after it.
  front.end = next;
  std::string_view yaml = markdown.substr(start, close - start);
  auto originOf = [&](const yaml_mark_t& mark) {
    return static_cast<int>(start + offsetOf(yaml, mark.line, mark.column));
  };
  YamlDocument document(yaml);
  if (!document.loaded()) {
    const yaml_parser_t& parser = document.parser();
    front.problems.push_back({originOf(parser.problem_mark),
                              std::string("front matter that YAML cannot read (") +
                                  (parser.problem ? parser.problem : "malformed") + "): left out"});
    return front;
  }
  yaml_node_t* root = document.root();
  // An empty block has no root node; it is still skipped as front matter, with nothing read from
  // it.
  if (!root || root->type != YAML_MAPPING_NODE) return front;
  for (yaml_node_pair_t* pair = root->data.mapping.pairs.start; pair < root->data.mapping.pairs.top;
       ++pair) {
    yaml_node_t* key = document.node(pair->key);
    yaml_node_t* value = document.node(pair->value);
    if (!key || !value || key->type != YAML_SCALAR_NODE) continue;
    std::string_view name = scalarOf(key);
    struct Key {
      std::string_view name;
      std::optional<std::string>* value;
      int* origin;
    };
    // Both spellings write to the same field, so when both appear, or a key is repeated, the later
    // pair wins.
    const Key keys[] = {{"title", &front.title, &front.titleOrigin},
                        {"intro", &front.intro, &front.introOrigin},
                        {"menu", &front.menu, &front.menuOrigin},
                        {"colour", &front.colour, &front.colourOrigin},
                        {"color", &front.colour, &front.colourOrigin}};
    const Key* known = std::find_if(std::begin(keys), std::end(keys),
                                    [name](const Key& k) { return k.name == name; });
    if (known == std::end(keys)) continue;
    // A list or mapping, as in "menu: [a, b]", is reported and leaves the field as it was.
    if (value->type != YAML_SCALAR_NODE) {
      front.problems.push_back(
          {originOf(value->start_mark),
           "the front matter's " + std::string(name) + " is no text: left out"});
      continue;
    }
    *known->value = std::string(scalarOf(value));
    *known->origin = originOf(value->start_mark);
  }
  return front;
}
