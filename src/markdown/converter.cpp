#include "markdown/converter.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/charset.h"
#include "doc/format.h"
#include "markdown/anchors.h"
#include "markdown/front_matter.h"
#include "markdown/html_tree.h"
#include "markdown/page.h"
#include "markdown/selfdoc_comment.h"
#include "markdown/table.h"

namespace {

constexpr std::string_view kBullet = "\u2219 ";
constexpr std::string_view kQuoteIndent = "    ";
constexpr std::string_view kCodeIndent = "  ";
// A paragraph is wrapped a few words at a time once it holds this many glyphs, so that a huge
// one is never held whole.
constexpr size_t kFlushGlyphs = 4096;
// Text laid out whole (a heading, a table cell, a summary) keeps at most this many glyphs.
constexpr size_t kMaxHeldGlyphs = 65536;
// A longer table is laid out in several boxes, each of about this many glyphs.
constexpr size_t kTableGlyphs = size_t{1} << 20;
// Offsets into the Markdown are ints.
constexpr size_t kMaxMarkdownSize = size_t{1} << 30;

// What an element of the page is to the document; an element not listed keeps its text.
enum class Role : uint8_t {
  Inline,
  Block,      // a paragraph of its own
  Break,      // a line break
  Heading,    // h1 to h6
  Rule,       // a line across
  Code,       // text as written, never broken between lines
  Pre,        // lines as written
  Highlight,  // the highlight toggle around it
  Strike,     // "~~" around it
  Link,
  Image,  // its alt text
  List,
  Item,
  Quote,  // indented
  Table,
  TableHead,
  Row,
  Cell,
  Caption,
  Summary,  // a highlighted line of its own
  Dropped,  // left out with its content, with a warning (once for each kind)
  Quiet,    // holds nothing a reader sees
};

constexpr std::pair<std::string_view, Role> kRoles[] = {
    {"a", Role::Link},           {"address", Role::Block},    {"applet", Role::Dropped},
    {"area", Role::Quiet},       {"article", Role::Block},    {"aside", Role::Block},
    {"audio", Role::Dropped},    {"b", Role::Highlight},      {"base", Role::Quiet},
    {"blockquote", Role::Quote}, {"br", Role::Break},         {"canvas", Role::Dropped},
    {"caption", Role::Caption},  {"center", Role::Block},     {"code", Role::Code},
    {"col", Role::Quiet},        {"colgroup", Role::Quiet},   {"dd", Role::Quote},
    {"del", Role::Strike},       {"details", Role::Block},    {"dialog", Role::Block},
    {"dir", Role::List},         {"div", Role::Block},        {"dl", Role::Block},
    {"dt", Role::Block},         {"em", Role::Highlight},     {"embed", Role::Dropped},
    {"fieldset", Role::Block},   {"figcaption", Role::Block}, {"figure", Role::Block},
    {"footer", Role::Block},     {"form", Role::Block},       {"frame", Role::Dropped},
    {"frameset", Role::Dropped}, {"h1", Role::Heading},       {"h2", Role::Heading},
    {"h3", Role::Heading},       {"h4", Role::Heading},       {"h5", Role::Heading},
    {"h6", Role::Heading},       {"header", Role::Block},     {"hgroup", Role::Block},
    {"hr", Role::Rule},          {"i", Role::Highlight},      {"iframe", Role::Dropped},
    {"img", Role::Image},        {"input", Role::Dropped},    {"kbd", Role::Highlight},
    {"legend", Role::Block},     {"li", Role::Item},          {"link", Role::Quiet},
    {"listing", Role::Pre},      {"main", Role::Block},       {"map", Role::Dropped},
    {"mark", Role::Highlight},   {"math", Role::Dropped},     {"menu", Role::List},
    {"meta", Role::Quiet},       {"nav", Role::Block},        {"noscript", Role::Dropped},
    {"object", Role::Dropped},   {"ol", Role::List},          {"p", Role::Block},
    {"param", Role::Quiet},      {"plaintext", Role::Pre},    {"pre", Role::Pre},
    {"s", Role::Strike},         {"script", Role::Dropped},   {"section", Role::Block},
    {"select", Role::Dropped},   {"source", Role::Quiet},     {"strike", Role::Strike},
    {"strong", Role::Highlight}, {"style", Role::Dropped},    {"summary", Role::Summary},
    {"svg", Role::Dropped},      {"table", Role::Table},      {"td", Role::Cell},
    {"template", Role::Dropped}, {"textarea", Role::Dropped}, {"th", Role::Cell},
    {"thead", Role::TableHead},  {"title", Role::Dropped},    {"tr", Role::Row},
    {"track", Role::Quiet},      {"ul", Role::List},          {"video", Role::Dropped},
    {"wbr", Role::Quiet},        {"xmp", Role::Pre},
};
static_assert(std::is_sorted(std::begin(kRoles), std::end(kRoles),
                             [](const auto& a, const auto& b) { return a.first < b.first; }));

Role roleOf(std::string_view name) {
  const auto* found =
      std::lower_bound(std::begin(kRoles), std::end(kRoles), name,
                       [](const auto& entry, std::string_view key) { return entry.first < key; });
  return found != std::end(kRoles) && found->first == name ? found->second : Role::Inline;
}

struct Indent {
  std::string first;  // the list marker, written on the item's first line
  std::string rest;
  bool taken = false;
};

struct ListState {
  bool ordered = false;
  long next = 1;
  char delimiter = '.';
};

// A link being read: its destination as shown, and its text, to leave out a destination that
// only says the text again. One that names a topic has its title between its brackets.
struct OpenLink {
  std::string href;
  std::string text;
  bool named = false;  // by its anchor: its own text is left out
  size_t start = 0;    // the first glyph after its "["
  size_t flushes = 0;  // the paragraph's words written out before it, when it began
};

struct TableState {
  std::vector<std::vector<Glyphs>> rows;
  std::vector<Align> aligns;  // by column, as the first cell of the column that says one
  size_t headerRows = 0;      // the first rows, in the table's head or all header cells
  bool inHead = false;
  bool rowIsHeader = false;
  bool inCell = false;
  size_t glyphs = 0;
  int origin = 0;
  bool warned = false;
  bool cellsLeftOut = false;
};

// A link's destination as the reader should see it: a control character (which would break the
// line it stands in) written as a URL writes it, %0A.
std::string shownAddress(std::string_view href) {
  std::string shown;
  for (char ch : href) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte != 0x7F) {
      shown += ch;
    } else {
      appendHexByte("%", byte, shown);
    }
  }
  return shown;
}

bool isBlank(int32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

class Converter : public HtmlVisitor {
 public:
  Converter(std::string_view markdown, std::string_view file, Diagnostics& warnings, int width)
      : md_(markdown), file_(file), warnings_(warnings), width_(width) {
    for (size_t i = 0; i < md_.size(); ++i)
      if (md_[i] == '\n') lineStarts_.push_back(i + 1);
  }

  GeneratedSource run();

  // Markdown line and column (characters, from 1) of a byte offset. Places asked for in order
  // along a line are counted on from the last one, as a line may be very long.
  std::pair<int, int> placeOf(int offset) const {
    size_t at = std::min(static_cast<size_t>(std::max(offset, 0)), md_.size());
    auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), at);
    int line = static_cast<int>(after - lineStarts_.begin());
    size_t from = *(after - 1);
    int column = 1;
    if (lastPlace_.line == line && lastPlace_.at <= at) {
      from = lastPlace_.at;
      column = lastPlace_.column;
    }
    column += countCharacters(md_.substr(from, at - from));
    lastPlace_ = {line, at, column};
    return {line, column};
  }

  // Whether the compiler's warning of a line wider than its window, at a Markdown offset, is
  // one too many: a paragraph, a table or a block of code has at most one warning of its wide
  // lines.
  bool wideLineToldOf(int offset) {
    auto after = std::upper_bound(wideBlocks_.begin(), wideBlocks_.end(), offset,
                                  [](int at, const WideBlock& block) { return at < block.from; });
    if (after == wideBlocks_.begin() || offset > std::prev(after)->to) return false;
    bool told = std::prev(after)->told;
    std::prev(after)->told = true;
    return told;
  }

 private:
  bool enter(const HtmlElement& element) override;
  void leave(const HtmlElement& element) override;
  void text(std::string_view text, size_t at, bool contiguous) override;
  void comment(std::string_view text, size_t at) override;

  void warn(int offset, std::string message) { found_.push_back({offset, std::move(message)}); }
  void warnDropped(std::string_view name, int origin);
  int originAt(size_t at) const { return origins_->at(at); }

  Section& section() { return document_.sections.back(); }
  bool inCell() const { return !tables_.empty() && tables_.back().inCell; }
  // Before a block's first line: the blank line that separates it from the one above.
  void startBlock() {
    if (blankPending_ && !section().body.empty() && !section().body.back().empty())
      section().body.emplace_back();
    blankPending_ = false;
  }
  // A block set apart by blank lines above and below: headings in lists, rules, tables.
  void emitApart(std::vector<Piece> lines);
  std::string firstPrefix();
  std::string restPrefix() const;

  void push(const Glyph& glyph);
  void pushVerbatim(std::string_view text, int origin);
  void nameTopic(OpenLink& link);
  void addMark() { inline_.push_back({GlyphKind::Mark, kHighlight, last_, 0}); }
  bool flushInline(bool partial = false);
  void codeText(std::string_view text, size_t at, bool contiguous);
  void endCodeLine();

  bool enterElement(Role role, const HtmlElement& element);
  void leaveElement(Role role, const HtmlElement& element);
  void enterHeading();
  void finishHeading(int level);
  void bodyHeading(size_t from);
  void emitRule();
  void enterList(const HtmlElement& element);
  void enterItem();
  void enterCell(const HtmlElement& element);
  void leaveRow();
  void emitTable();
  void selfdocComment(const Piece& comment);

  std::string_view md_;
  std::string file_;
  Diagnostics& warnings_;
  std::vector<std::pair<int, std::string>> found_;  // the warnings, in the order found
  int width_;
  std::vector<size_t> lineStarts_{0};
  struct Place {
    int line = 0;
    size_t at = 0;
    int column = 1;
  };
  mutable Place lastPlace_;
  const OriginMap* origins_ = nullptr;
  MarkdownDocument document_;

  Glyphs inline_;
  std::optional<LineWrapper> paragraph_;  // the paragraph being wrapped
  int paragraphOrigin_ = 0;
  int wordColumns_ = 0;   // of the word being read
  int held_ = 0;          // elements open whose text is laid out whole (headings, cells, summaries)
  bool inTitle_ = false;  // in a heading that names an entry
  Piece titleOptions_;    // a selfdoc comment's options inside that heading
  std::vector<bool> headings_;  // for each heading open, whether it names an entry
  std::vector<size_t> summaries_;
  bool cutWarned_ = false;
  int last_ = 0;
  int emphasis_ = 0;  // highlighting elements open: the highlight is on while there are any
  bool blankPending_ = false;
  std::vector<Indent> indents_;
  std::vector<ListState> lists_;
  std::vector<std::optional<OpenLink>> links_;  // for each link open, the one it is if any
  TopicHeadings topics_;   // the headings that become topics, read before the page is converted
  size_t flushes_ = 0;     // partial flushes of the paragraph, which take glyphs out of inline_
  int code_ = 0;           // code elements open
  int pre_ = 0;            // preformatted elements open
  bool verbatim_ = false;  // in a "selfdoc" fenced block: its lines are source text as written
  // An edit help comment was read: the block of code after it is its text.
  bool editHelpNext_ = false;
  bool inEditHelp_ = false;  // in that block
  Piece codeLine_;
  int codeColumns_ = 0;
  std::vector<TableState> tables_;
  int flatTables_ = 0;  // tables inside a table's cell, whose text the cell takes
  int captions_ = 0;
  // The paragraphs, tables and blocks of code, by their first offset, and whether the reader
  // has been told they are too wide.
  struct WideBlock {
    int from;
    int to;
    bool told;
  };
  std::vector<WideBlock> wideBlocks_;
  int preOrigin_ = 0;
  struct DroppedKind {
    size_t warning;
    int more = 0;
  };
  std::map<std::string, DroppedKind, std::less<>> dropped_;
};

void Converter::warnDropped(std::string_view name, int origin) {
  auto [kind, fresh] = dropped_.try_emplace(std::string(name), DroppedKind{found_.size()});
  if (!fresh) {
    ++kind->second.more;
    return;
  }
  warn(origin, name == "img" ? "an image without alt text left out"
                             : "HTML <" + std::string(name) + "> left out");
}

std::string Converter::firstPrefix() {
  std::string prefix;
  for (Indent& indent : indents_) {
    prefix += indent.taken ? indent.rest : indent.first;
    indent.taken = true;
  }
  return prefix;
}

std::string Converter::restPrefix() const {
  std::string prefix;
  for (const Indent& indent : indents_) prefix += indent.rest;
  return prefix;
}

void Converter::emitApart(std::vector<Piece> lines) {
  blankPending_ = true;
  startBlock();
  for (Piece& line : lines) section().body.push_back(std::move(line));
  blankPending_ = true;
}

void Converter::push(const Glyph& glyph) {
  if (inline_.empty()) wordColumns_ = 0;
  if (held_ > 0 && inline_.size() >= kMaxHeldGlyphs) {
    // A title is cut to a few dozen characters anyway.
    if (!inTitle_ && !cutWarned_)
      warn(glyph.origin, "text cut to its first " + formatCount(kMaxHeldGlyphs) +
                             " characters (a heading, a table cell or a summary)");
    cutWarned_ = true;
    return;
  }
  if (glyph.kind == GlyphKind::Char) {
    wordColumns_ += glyph.width;
    if (wordColumns_ > kLongestLine) {
      inline_.push_back({GlyphKind::Break, "", glyph.origin, 0});
      wordColumns_ = glyph.width;
    }
  } else if (glyph.kind != GlyphKind::Mark) {
    wordColumns_ = 0;
  }
  inline_.push_back(glyph);
  // Between two words, so that the words before are whole.
  if (held_ == 0 && inline_.size() >= kFlushGlyphs && glyph.kind != GlyphKind::Char &&
      glyph.kind != GlyphKind::Mark)
    flushInline(true);
}

void Converter::pushVerbatim(std::string_view text, int origin) {
  for (size_t at = 0; at < text.size();) {
    int length = 1;
    int32_t c = decodeUtf8(text, at, length);
    push({GlyphKind::Char, text.substr(at, static_cast<size_t>(length)), origin,
          c < 0 ? 1 : columnsOf(static_cast<char32_t>(c))});
    at += static_cast<size_t>(length);
  }
}

// A link whose text is a topic's title (case and blanks aside) gets that title whole, on one
// line, unless part of it has been written out already.
void Converter::nameTopic(OpenLink& link) {
  if (link.named || link.flushes != flushes_ || link.start > inline_.size()) return;
  auto title = topics_.byText.find(foldedText(link.text));
  if (title == topics_.byText.end()) return;
  int origin = link.start > 0 ? inline_[link.start - 1].origin : last_;
  inline_.resize(link.start);
  pushVerbatim(title->second, origin);
}

// Ends the paragraph (or the text of a tight list item) read so far; partial ends only its words
// up to the last blank, the rest still being read. Returns whether it wrote a line.
bool Converter::flushInline(bool partial) {
  if (inCell()) {
    // A block inside a cell starts a line of the cell.
    if (!partial && hasText(inline_) && inline_.back().kind != GlyphKind::Break)
      inline_.push_back({GlyphKind::Break, "", last_, 0});
    return false;
  }
  size_t end = inline_.size();
  if (partial) {
    while (end > 0 && inline_[end - 1].kind != GlyphKind::Space &&
           inline_[end - 1].kind != GlyphKind::Break)
      --end;
  } else {
    while (end > 0 &&
           (inline_[end - 1].kind == GlyphKind::Space || inline_[end - 1].kind == GlyphKind::Break))
      --end;
  }
  auto taken = inline_.begin() + static_cast<std::ptrdiff_t>(end);
  if (!paragraph_) {
    bool text = std::any_of(inline_.begin(), taken,
                            [](const Glyph& g) { return g.kind == GlyphKind::Char; });
    if (!text) {
      if (!partial) inline_.clear();
      return false;
    }
    startBlock();
    std::string first = firstPrefix();
    paragraph_.emplace(first, restPrefix(), width_, inline_.front().origin);
    paragraphOrigin_ = inline_.front().origin;
  }
  paragraph_->add(inline_, 0, end);
  int origin = end > 0 ? inline_[end - 1].origin : last_;
  for (Piece& line : partial ? paragraph_->takeLines() : paragraph_->finish(origin))
    section().body.push_back(std::move(line));
  if (partial) {
    inline_.erase(inline_.begin(), taken);
    ++flushes_;
  } else {
    inline_.clear();
    paragraph_.reset();
    wideBlocks_.push_back({paragraphOrigin_, origin, false});
  }
  return true;
}

void Converter::text(std::string_view text, size_t at, bool contiguous) {
  if (pre_ == 0 && text.find_first_not_of(" \t\r\n\f") != std::string_view::npos)
    editHelpNext_ = false;
  if (!tables_.empty() && !tables_.back().inCell && captions_ == 0) return;
  if (pre_ > 0 && !inCell()) return codeText(text, at, contiguous);
  if (!links_.empty() && links_.back()) {
    if (links_.back()->named) return;
    links_.back()->text += text;
  }
  for (size_t i = 0; i < text.size();) {
    int length = 1;
    int32_t c = decodeUtf8(text, i, length);
    std::string_view bytes = text.substr(i, static_cast<size_t>(length));
    int origin = originAt(contiguous ? at + i : at);
    i += static_cast<size_t>(length);
    last_ = origin;
    if (c == 0xFEFF) continue;  // a byte-order mark inside the text: nothing to show
    if (pre_ > 0 && c == '\n') {
      push({GlyphKind::Break, "", origin, 0});
    } else if (isBlank(c)) {
      // In code blanks are kept, and keep the code on one line; a tab stays a tab.
      if (code_ > 0 || pre_ > 0)
        push({GlyphKind::Char, c == '\t' ? "\t" : " ", origin, 1});
      else
        push({GlyphKind::Space, " ", origin, 1});
    } else {
      push({GlyphKind::Char, bytes, origin, c < 0 ? 1 : columnsOf(static_cast<char32_t>(c))});
    }
  }
}

// Code lines as written, indented, never wrapped; a line longer than kLongestLine goes on in the
// next line.
void Converter::codeText(std::string_view text, size_t at, bool contiguous) {
  for (size_t i = 0; i < text.size(); ++i) {
    int origin = originAt(contiguous ? at + i : at);
    last_ = origin;
    char ch = text[i];
    if (ch == '\n') {
      endCodeLine();
      continue;
    }
    if (ch == '\r') continue;
    if (verbatim_) {
      codeLine_.put(std::string_view(&text[i], 1), origin);
      continue;
    }
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80 && ++codeColumns_ > kLongestLine)
      endCodeLine(), codeColumns_ = 1;
    codeLine_.put(ch == '\\' ? "\\\\" : ch == '\f' ? " " : std::string_view(&text[i], 1), origin);
  }
}

void Converter::endCodeLine() {
  int origin = codeLine_.origin.empty() ? last_ : codeLine_.origin.front();
  Piece line;
  // A "selfdoc" block's line is the entry's text in the source format's own escapes; a line
  // starting with one "@" is text too, never a directive.
  if (verbatim_) {
    if (codeLine_.text.starts_with('@') && !codeLine_.text.starts_with("@@")) line.put("@", origin);
  } else {
    line.put(firstPrefix() + std::string(kCodeIndent), origin);
  }
  line.put(codeLine_);
  line.fit();
  (inEditHelp_ ? document_.editHelp->body : section().body).push_back(std::move(line));
  codeLine_ = {};
  codeColumns_ = 0;
}

bool Converter::enter(const HtmlElement& element) {
  last_ = originAt(element.at());
  Role role = roleOf(element.name());
  // The page's html and body elements may come between an edit help comment and its block: no
  // inline element ends the wait, only its text.
  if (role != Role::Pre && role != Role::Inline) editHelpNext_ = false;
  if (role == Role::Dropped) {
    warnDropped(element.name(), last_);
    return false;
  }
  if (role == Role::Quiet) return false;
  // A heading that names an entry is read for its text alone.
  if (inTitle_ && role != Role::Image && role != Role::Link) {
    if (role == Role::Break || role == Role::Block) push({GlyphKind::Space, " ", last_, 1});
    return true;
  }
  return enterElement(role, element);
}

void Converter::leave(const HtmlElement& element) {
  Role role = roleOf(element.name());
  if (inTitle_ && role != Role::Heading && role != Role::Link) return;
  leaveElement(role, element);
}

bool Converter::enterElement(Role role, const HtmlElement& element) {
  switch (role) {
    case Role::Block:
    case Role::Caption:
      if (role == Role::Caption) ++captions_;
      if (flushInline()) blankPending_ = true;
      break;
    case Role::Break:
      if (pre_ > 0 && !inCell())
        endCodeLine();
      else
        push({GlyphKind::Break, "", last_, 0});
      break;
    case Role::Heading:
      enterHeading();
      break;
    case Role::Rule:
      flushInline();
      if (!inCell()) emitRule();
      break;
    case Role::Code:
      ++code_;
      if (pre_ > 0 && !inCell() && codeLine_.empty())
        if (std::optional<HtmlAttribute> info = element.attribute("class"))
          verbatim_ = verbatim_ || info->value == "language-selfdoc";
      break;
    case Role::Pre:
      flushInline();
      if (pre_++ == 0 && !inCell()) {
        inEditHelp_ = std::exchange(editHelpNext_, false);
        if (!inEditHelp_) {
          blankPending_ = true;
          startBlock();
        }
        preOrigin_ = last_;
      }
      break;
    case Role::Highlight:
      if (emphasis_++ == 0) addMark();
      break;
    case Role::Strike:
      pushVerbatim("~~", last_);
      break;
    case Role::Link: {
      std::optional<HtmlAttribute> href = element.attribute("href");
      if (href && !href->value.empty()) {
        push({GlyphKind::Char, "[", last_, 1});
        OpenLink link{shownAddress(href->value), {}, false, inline_.size(), flushes_};
        {
          auto anchor = topics_.byAnchor.find(linkAnchor(link.href));
          link.named = anchor != topics_.byAnchor.end();
          // Verbatim: its spaces are no place to break the line, a mark stands on one.
          if (link.named) pushVerbatim(anchor->second, last_);
        }
        links_.push_back(std::move(link));
      } else {
        links_.emplace_back();
      }
      break;
    }
    case Role::Image: {
      std::optional<HtmlAttribute> alt = element.attribute("alt");
      if (alt && !alt->value.empty())
        text(alt->value, alt->at, false);
      else
        warnDropped("img", last_);
      return false;
    }
    case Role::List:
      enterList(element);
      break;
    case Role::Item:
      enterItem();
      break;
    case Role::Quote:
      flushInline();
      if (!inCell()) {
        startBlock();
        indents_.push_back({std::string(kQuoteIndent), std::string(kQuoteIndent)});
      }
      break;
    case Role::Table:
      flushInline();
      if (inCell())
        ++flatTables_;
      else
        tables_.emplace_back().origin = last_;
      break;
    case Role::TableHead:
      if (flatTables_ == 0 && !tables_.empty()) tables_.back().inHead = true;
      break;
    case Role::Row:
      if (flatTables_ > 0) {
        flushInline();
      } else if (!tables_.empty()) {
        tables_.back().rows.emplace_back();
        tables_.back().rowIsHeader = true;
      }
      break;
    case Role::Cell:
      if (flatTables_ > 0) {
        push({GlyphKind::Space, " ", last_, 1});
        break;
      }
      if (tables_.empty() || tables_.back().rows.empty()) break;
      if (tables_.back().rows.back().size() >= kMaxTableColumns) {
        if (!tables_.back().cellsLeftOut)
          warn(last_, "a table of more than " + std::to_string(kMaxTableColumns) +
                          " columns: the cells after them left out");
        tables_.back().cellsLeftOut = true;
        return false;
      }
      enterCell(element);
      break;
    case Role::Summary:
      flushInline();
      ++held_;
      summaries_.push_back(inline_.size());
      break;
    default:
      break;
  }
  return true;
}

void Converter::leaveElement(Role role, const HtmlElement& element) {
  switch (role) {
    case Role::Block:
    case Role::Caption:
      if (flushInline()) blankPending_ = true;
      if (role == Role::Caption) --captions_;
      break;
    case Role::Heading:
      finishHeading(element.name()[1] - '0');
      break;
    case Role::Code:
      --code_;
      break;
    case Role::Pre:
      if (--pre_ == 0 && !inCell()) {
        if (!codeLine_.empty()) endCodeLine();
        verbatim_ = false;
        if (!std::exchange(inEditHelp_, false)) blankPending_ = true;
        wideBlocks_.push_back({preOrigin_, last_, false});
      }
      break;
    case Role::Highlight:
      if (--emphasis_ == 0) addMark();
      break;
    case Role::Strike:
      pushVerbatim("~~", last_);
      break;
    case Role::Link: {
      if (links_.empty()) break;
      std::optional<OpenLink> link = std::move(links_.back());
      links_.pop_back();
      if (!link) break;
      nameTopic(*link);
      push({GlyphKind::Char, "]", last_, 1});
      // The address follows unless the text says it already or it points into the page.
      const std::string& href = link->href;
      if (href[0] != '#' && href != link->text && href != "mailto:" + link->text) {
        push({GlyphKind::Space, " ", last_, 1});
        pushVerbatim("(" + href + ")", last_);
      }
      break;
    }
    case Role::List:
      flushInline();
      if (!lists_.empty()) lists_.pop_back();
      if (lists_.empty()) blankPending_ = true;
      break;
    case Role::Item:
      flushInline();
      if (!inCell() && !indents_.empty()) indents_.pop_back();
      break;
    case Role::Quote:
      flushInline();
      if (!inCell() && !indents_.empty()) {
        indents_.pop_back();
        blankPending_ = true;
      }
      break;
    case Role::Table:
      if (flatTables_ > 0) {
        --flatTables_;
      } else if (!tables_.empty()) {
        emitTable();
        tables_.pop_back();
      }
      break;
    case Role::TableHead:
      if (flatTables_ == 0 && !tables_.empty()) tables_.back().inHead = false;
      break;
    case Role::Row:
      if (flatTables_ == 0 && !tables_.empty()) leaveRow();
      break;
    case Role::Cell:
      if (flatTables_ > 0 || tables_.empty() || !tables_.back().inCell) break;
      tables_.back().glyphs += inline_.size();
      tables_.back().rows.back().push_back(std::move(inline_));
      inline_.clear();
      tables_.back().inCell = false;
      --held_;
      break;
    case Role::Summary:
      --held_;
      bodyHeading(summaries_.back());
      summaries_.pop_back();
      break;
    default:
      break;
  }
}

// A heading names an entry unless it stands in a list, a quote, a table or code, where it is a
// highlighted line of the text.
void Converter::enterHeading() {
  bool names = indents_.empty() && tables_.empty() && pre_ == 0;
  headings_.push_back(names);
  flushInline();
  if (inCell()) return;
  ++held_;
  if (!names) return summaries_.push_back(inline_.size());
  inTitle_ = true;
}

void Converter::finishHeading(int level) {
  bool names = headings_.back();
  headings_.pop_back();
  if (inCell()) {
    flushInline();
    return;
  }
  --held_;
  if (!names) {
    bodyHeading(summaries_.back());
    summaries_.pop_back();
    return;
  }
  inTitle_ = false;
  Glyphs title = std::move(inline_);
  inline_.clear();
  std::erase_if(title, [](const Glyph& g) { return g.kind == GlyphKind::Mark; });
  int origin = title.empty() ? last_ : title.front().origin;
  document_.sections.push_back({level, std::move(title), origin, std::move(titleOptions_), {}});
  titleOptions_ = {};
  blankPending_ = false;
}

// The text read since from as a highlighted line of its own.
void Converter::bodyHeading(size_t from) {
  if (inCell()) return;
  Glyphs glyphs(inline_.begin() + static_cast<std::ptrdiff_t>(std::min(from, inline_.size())),
                inline_.end());
  inline_.resize(std::min(from, inline_.size()));
  flushInline();
  std::erase_if(glyphs, [](const Glyph& g) { return g.kind == GlyphKind::Mark; });
  if (!hasText(glyphs)) return;
  glyphs.insert(glyphs.begin(), {GlyphKind::Mark, kHighlight, glyphs.front().origin, 0});
  glyphs.push_back({GlyphKind::Mark, kHighlight, glyphs.back().origin, 0});
  std::string first = firstPrefix();
  emitApart(wrapGlyphs(glyphs, first, restPrefix(), width_));
}

void Converter::emitRule() {
  std::string prefix = firstPrefix();
  int length = std::max(1, width_ - widthOf(prefix));
  Piece line;
  line.put(prefix, last_);
  for (int i = 0; i < length; ++i) line.put("\u2500", last_);
  emitApart({std::move(line)});
}

void Converter::enterList(const HtmlElement& element) {
  flushInline();
  ListState list;
  list.ordered = element.name() == "ol";
  if (std::optional<HtmlAttribute> start = element.attribute("start")) {
    long value = 0;
    for (char ch : start->value) {
      if (ch < '0' || ch > '9' || value > 99999999) break;
      value = value * 10 + (ch - '0');
    }
    list.next = value;
  }
  std::optional<HtmlAttribute> delimiter = element.attribute(kDelimiterAttribute.data());
  if (delimiter && delimiter->value == ")") list.delimiter = ')';
  lists_.push_back(list);
}

void Converter::enterItem() {
  flushInline();
  std::string marker = std::string(kBullet);
  if (!lists_.empty() && lists_.back().ordered)
    marker = std::to_string(lists_.back().next++) + lists_.back().delimiter + " ";
  if (inCell()) return pushVerbatim(marker, last_);
  indents_.push_back({marker, std::string(static_cast<size_t>(widthOf(marker)), ' ')});
}

void Converter::enterCell(const HtmlElement& element) {
  TableState& table = tables_.back();
  size_t column = table.rows.back().size();
  if (table.aligns.size() <= column) table.aligns.resize(column + 1, Align::Left);
  if (std::optional<HtmlAttribute> align = element.attribute("align")) {
    if (align->value == "center") table.aligns[column] = Align::Center;
    if (align->value == "right") table.aligns[column] = Align::Right;
  }
  if (element.name() == "td") table.rowIsHeader = false;
  inline_.clear();
  table.inCell = true;
  ++held_;
}

// A table that holds too much is laid out in several boxes, so that it is never held whole.
void Converter::leaveRow() {
  TableState& table = tables_.back();
  if (table.rows.empty()) return;
  if ((table.inHead || table.rowIsHeader) && table.headerRows + 1 == table.rows.size())
    ++table.headerRows;
  if (table.glyphs > kTableGlyphs) {
    emitTable();
    table.rows.clear();
    table.headerRows = 0;
    table.glyphs = 0;
  }
}

// A table: a box of lines after the list or quote prefixes.
void Converter::emitTable() {
  TableState& table = tables_.back();
  if (table.rows.empty()) return;
  for (const std::vector<Glyphs>& row : table.rows) {
    auto cell = std::find_if(row.begin(), row.end(), [](const Glyphs& c) { return !c.empty(); });
    if (cell == row.end()) continue;
    table.origin = cell->front().origin;
    break;
  }
  table.aligns.resize(std::min(table.aligns.size(), kMaxTableColumns));
  if (table.aligns.empty()) table.aligns.push_back(Align::Left);
  std::string first = firstPrefix();
  TableLayout layout = layOutTable(table.rows, table.aligns, table.headerRows, widthOf(first),
                                   restPrefix(), width_, table.origin);
  if ((layout.cutWords || layout.tooWide) && !table.warned) {
    table.warned = true;
    if (layout.tooWide) {
      warn(table.origin, "a table of " + std::to_string(table.aligns.size()) +
                             " columns does not fit --width " + std::to_string(width_) +
                             ": its window scrolls sideways");
      wideBlocks_.push_back({table.origin, last_, true});
    } else {
      warn(table.origin, "a table wider than --width " + std::to_string(width_) +
                             ": words cut to fit its columns");
    }
  }
  emitApart(std::move(layout.lines));
}

void Converter::comment(std::string_view text, size_t at) {
  Piece comment;
  for (size_t i = 0; i < text.size(); ++i) comment.put(text.substr(i, 1), originAt(at + i));
  selfdocComment(comment);
}

// An HTML comment starting "selfdoc" carries what the source format's directives would:
// "selfdoc: OPTIONS" the options of the entry it stands in, "selfdoc status {OPTIONS}: TEXT" the
// status line, "selfdoc edithelp {OPTIONS}: TITLE" the edit help entry, whose text is the block
// of code right after it. Other comments are left out quietly.
void Converter::selfdocComment(const Piece& comment) {
  SelfdocComment said = readSelfdocComment(comment.text);
  if (said.kind == SelfdocComment::Kind::None) return;
  auto offsetOf = [&](std::string_view part) {
    return static_cast<size_t>(part.data() - comment.text.data());
  };
  auto piece = [&](std::string_view part) {
    Piece out;
    size_t at = offsetOf(part);
    for (size_t i = 0; i < part.size(); ++i) out.put(part.substr(i, 1), comment.origin[at + i]);
    return out;
  };
  auto originOf = [&](std::string_view part) { return comment.origin[offsetOf(part)]; };
  int origin = originOf(said.word);
  for (std::string_view token : said.leftOut)
    warn(originOf(token),
         "a selfdoc comment's option holds a brace: \"" + std::string(token) + "\" left out");
  // Written on the directive's line apart by spaces: the comment sets options and nothing else.
  auto options = [&] {
    Piece out;
    for (std::string_view token : said.options) {
      if (!out.empty()) out.put(" ", originOf(token));
      out.put(piece(token));
    }
    return out;
  };
  switch (said.kind) {
    case SelfdocComment::Kind::Options: {
      Piece& target = inTitle_ ? titleOptions_ : section().options;
      if (!target.empty()) warn(origin, "entry options given twice: the later ones kept");
      target = options();
      break;
    }
    case SelfdocComment::Kind::Status:
      if (said.unbraced)
        warn(origin, "status options go in braces: selfdoc status {OPTIONS}: TEXT");
      if (document_.status) warn(origin, "a second status line: the later one kept");
      document_.status = StatusLine{piece(said.text), options()};
      break;
    case SelfdocComment::Kind::EditHelp: {
      if (said.unbraced)
        warn(origin, "edit help options go in braces: selfdoc edithelp {OPTIONS}: TITLE");
      if (document_.editHelp) warn(origin, "a second edit help entry: the later one kept");
      // The title stays on the directive's line: a line end in it is a blank, and a brace
      // cannot open options.
      Piece title;
      std::string_view text = trimmed(said.text);
      for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        title.put(c == '\n' || c == '\r' ? " "
                  : c == '{'             ? "\\x7B"
                                         : text.substr(i, 1),
                  originOf(text.substr(i)));
      }
      document_.editHelp = EditHelp{std::move(title), options(), {}, origin};
      editHelpNext_ = true;
      break;
    }
    default:
      warn(origin,
           "unknown selfdoc comment (\"selfdoc: OPTIONS\", \"selfdoc status: TEXT\" or "
           "\"selfdoc edithelp: TITLE\")");
      break;
  }
}

// The headings that become topics, read from the page before it is converted, so that a link may
// name one further down: those outside lists, quotes, tables and preformatted text, but the one
// level-1 heading at the top, which titles the document or the intro.
class HeadingScan : public HtmlVisitor {
 public:
  // titled: the front matter gives the document's title and the intro's, so no heading does.
  TopicHeadings topics(bool titled) {
    size_t levelOne = 0;
    for (const auto& [level, text] : headings_) levelOne += level == 1 ? 1 : 0;
    TopicHeadings topics;
    for (size_t i = 0; i < headings_.size(); ++i)
      if (titled || i > 0 || headings_[i].first != 1 || levelOne != 1)
        topics.add(headings_[i].second);
    return topics;
  }

 private:
  bool enter(const HtmlElement& element) override {
    Role role = roleOf(element.name());
    if (role == Role::Dropped || role == Role::Quiet) return false;
    if (role == Role::Heading && containers_ == 0 && level_ == 0) {
      level_ = element.name()[1] - '0';
      text_.clear();
    } else if (role == Role::Item || role == Role::Quote || role == Role::Table ||
               role == Role::Pre) {
      ++containers_;
    }
    return true;
  }
  void leave(const HtmlElement& element) override {
    Role role = roleOf(element.name());
    if (role == Role::Heading && level_ > 0 && element.name()[1] - '0' == level_) {
      std::string title = foldedBlanks(text_);
      if (!title.empty()) headings_.emplace_back(level_, title);
      level_ = 0;
    } else if (role == Role::Item || role == Role::Quote || role == Role::Table ||
               role == Role::Pre) {
      --containers_;
    }
  }
  void text(std::string_view text, size_t, bool) override {
    if (level_ > 0) text_ += text;
  }
  void comment(std::string_view, size_t) override {}

  // Blanks run together and trimmed, as a title has them.
  static std::string foldedBlanks(std::string_view text) {
    std::string out;
    for (char c : text) {
      bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
      if (!blank)
        out += c;
      else if (!out.empty() && out.back() != ' ')
        out += ' ';
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }

  std::vector<std::pair<int, std::string>> headings_;
  int level_ = 0;  // of the heading being read
  int containers_ = 0;
  std::string text_;
};

// A front matter text as the glyphs of a title.
Glyphs glyphsOf(std::string_view text, int origin) {
  Glyphs glyphs;
  for (size_t at = 0; at < text.size();) {
    int length = 1;
    int32_t c = decodeUtf8(text, at, length);
    glyphs.push_back({isBlank(c) ? GlyphKind::Space : GlyphKind::Char,
                      text.substr(at, static_cast<size_t>(length)), origin,
                      c < 0 ? 1 : columnsOf(static_cast<char32_t>(c))});
    at += static_cast<size_t>(length);
  }
  return glyphs;
}

GeneratedSource Converter::run() {
  if (md_.size() > kMaxMarkdownSize)
    throw ToolError(file_,
                    "a Markdown source holds at most " + formatCount(kMaxMarkdownSize) + " bytes");
  FrontMatter front = readFrontMatter(md_, md_.starts_with("\xEF\xBB\xBF") ? 3 : 0);
  for (FrontMatter::Problem& problem : front.problems)
    warn(problem.origin, std::move(problem.message));
  if (front.title) {
    document_.title = glyphsOf(*front.title, front.titleOrigin);
    document_.titleOrigin = front.titleOrigin;
  }
  if (front.intro) {
    document_.introTitle = glyphsOf(*front.intro, front.introOrigin);
    document_.introTitleOrigin = front.introOrigin;
  }
  if (front.menu) {
    document_.menu = glyphsOf(*front.menu, front.menuOrigin);
    document_.menuOrigin = front.menuOrigin;
  }
  if (front.colour) {
    // Only a number reaches the @colour line.
    std::string_view colour = trimmed(*front.colour);
    if (!colour.empty() && colour.size() <= 8 &&
        colour.find_first_not_of("0123456789abcdefABCDEFxX") == std::string_view::npos)
      document_.colour.put(colour, front.colourOrigin);
    else
      warn(front.colourOrigin, "the front matter's colour is no number: left out");
  }
  document_.sections.emplace_back().origin = static_cast<int>(front.end);
  {
    std::optional<MarkdownPage> page = makePage(md_, front.end);
    if (!page) throw ToolError(file_, "the Markdown parser failed (out of memory?)");
    for (PageNote& note : page->notes) warn(note.origin, std::move(note.message));
    origins_ = &page->origins;
    last_ = static_cast<int>(front.end);
    HtmlTree tree(page->html);
    HeadingScan headings;
    visitHtml(tree, headings);
    topics_ = headings.topics(front.title && front.intro);
    visitHtml(tree, *this);
    flushInline();
    origins_ = nullptr;
  }
  std::sort(wideBlocks_.begin(), wideBlocks_.end(),
            [](const WideBlock& a, const WideBlock& b) { return a.from < b.from; });
  for (const auto& [name, kind] : dropped_)
    if (kind.more > 0)
      found_[kind.warning].second += " (and " + std::to_string(kind.more) + " more)";
  GeneratedSource source = writeSource(
      document_, file_, [&](int origin, std::string message) { warn(origin, std::move(message)); });
  source.menu = std::move(front.menu);
  std::stable_sort(found_.begin(), found_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [offset, message] : found_) {
    auto [line, column] = placeOf(offset);
    warnings_.push_back({Severity::Warning, file_, line, column, std::move(message)});
  }
  return source;
}

// The Markdown offset of a diagnostic's place in the generated text, whose lines start at
// lineStarts; -1 for a diagnostic of no place in it.
int markdownOffset(const Diagnostic& diagnostic, const GeneratedSource& source,
                   const std::vector<size_t>& lineStarts, std::string_view file) {
  if (diagnostic.file != file || diagnostic.line <= 0 || source.text.empty()) return -1;
  size_t line = std::min(static_cast<size_t>(diagnostic.line), lineStarts.size()) - 1;
  size_t at = lineStarts[line];
  for (int column = 1; column < diagnostic.column && at < source.text.size(); ++column) {
    int length = 1;
    decodeUtf8(source.text, at, length);
    at += static_cast<size_t>(length);
  }
  return source.origin[std::min(at, source.text.size() - 1)];
}

// The diagnostic at the Markdown line and column of offset (none when offset is -1).
Diagnostic remapped(Diagnostic diagnostic, int offset, const Converter& converter) {
  if (offset < 0) return diagnostic;
  auto [line, column] = converter.placeOf(offset);
  diagnostic.line = line;
  if (diagnostic.column > 0) diagnostic.column = column;
  return diagnostic;
}

}  // namespace

bool isMarkdownPath(std::string_view path) {
  std::string_view name = path.substr(path.find_last_of('/') + 1);
  size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string extension;
  for (char ch : name.substr(dot + 1))
    extension += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  return extension == "md" || extension == "markdown";
}

GeneratedSource convertMarkdown(std::string_view markdown, std::string_view file,
                                Diagnostics& warnings, int width) {
  return Converter(markdown, file, warnings, width).run();
}

CompiledDocument compileMarkdown(std::string_view markdown, std::string_view file,
                                 Diagnostics& warnings, const MarkdownOptions& options) {
  Converter converter(markdown, file, warnings, options.width);
  GeneratedSource source = converter.run();
  std::vector<size_t> lineStarts{0};
  for (size_t i = 0; i < source.text.size(); ++i)
    if (source.text[i] == '\n') lineStarts.push_back(i + 1);
  Diagnostics compilerWarnings;
  auto report = [&] {
    for (const Diagnostic& d : compilerWarnings) {
      int offset = markdownOffset(d, source, lineStarts, file);
      if (offset >= 0 && d.message.starts_with("a text line ") && converter.wideLineToldOf(offset))
        continue;
      warnings.push_back(remapped(d, offset, converter));
    }
  };
  try {
    CompiledDocument document = compileSource(source.text, file, compilerWarnings, options.compile);
    report();
    return document;
  } catch (const ToolError& error) {
    report();
    const Diagnostic& d = error.diagnostic();
    throw ToolError(remapped(d, markdownOffset(d, source, lineStarts, file), converter));
  }
}
