#include "markdown/converter.h"

#include <md4c.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/charset.h"
#include "doc/format.h"
#include "markdown/anchors.h"
#include "markdown/entities.h"
#include "markdown/selfdoc_comment.h"
#include "markdown/table.h"
#include "markdown/wrapping.h"

namespace {

constexpr std::string_view kBullet = "\u2219 ";
constexpr std::string_view kQuoteIndent = "    ";
constexpr std::string_view kCodeIndent = "  ";

struct Section {
  int level = 0;  // 0 the intro, 2 a topic, 3 a topic of the submenu the level 2 above opens
  Glyphs title;
  int origin = 0;
  Piece options;
  std::vector<Piece> body;
};

struct Indent {
  std::string first;  // the list marker, written on the item's first line
  std::string rest;
  bool taken = false;
};

struct ListState {
  bool ordered = false;
  unsigned next = 1;
  char delimiter = '.';
};

// A span md4c has entered and not yet left. Spans inside an image's alt text, and links inside
// links, are shown as plain text: they are kept here only so that their leave finds them.
struct OpenSpan {
  MD_SPANTYPE type = MD_SPAN_EM;
  bool shown = false;
  std::string href;  // a shown link's destination, entities decoded
  std::string text;  // a shown link's text as written
  size_t start = 0;  // a shown link's first glyph after its "["
};

class Converter {
 public:
  Converter(std::string_view markdown, std::string_view file, Diagnostics& warnings, int width)
      : md_(markdown), file_(file), warnings_(warnings), width_(width) {
    for (size_t i = 0; i < md_.size(); ++i)
      if (md_[i] == '\n') lineStarts_.push_back(i + 1);
    sections_.emplace_back();
  }

  GeneratedSource run();

  // Markdown line and column (characters, from 1) of a byte offset.
  std::pair<int, int> placeOf(int offset) const {
    auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(),
                                  static_cast<size_t>(std::max(offset, 0)));
    size_t start = *(after - 1);
    size_t end = std::min(static_cast<size_t>(std::max(offset, 0)), md_.size());
    return {static_cast<int>(after - lineStarts_.begin()),
            countCharacters(md_.substr(start, end - start)) + 1};
  }

 private:
  // A negative result stops md4c (it passes positive ones over): once an entry is too long.
  static int onEnterBlock(MD_BLOCKTYPE type, void* detail, void* self) {
    static_cast<Converter*>(self)->enterBlock(type, detail);
    return static_cast<Converter*>(self)->refuseLongEntry();
  }
  static int onLeaveBlock(MD_BLOCKTYPE type, void* detail, void* self) {
    static_cast<Converter*>(self)->leaveBlock(type, detail);
    return static_cast<Converter*>(self)->refuseLongEntry();
  }
  static int onEnterSpan(MD_SPANTYPE type, void* detail, void* self) {
    static_cast<Converter*>(self)->enterSpan(type, detail);
    return static_cast<Converter*>(self)->refuseLongEntry();
  }
  static int onLeaveSpan(MD_SPANTYPE type, void* /*detail*/, void* self) {
    static_cast<Converter*>(self)->leaveSpan(type);
    return static_cast<Converter*>(self)->refuseLongEntry();
  }
  static int onText(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self) {
    static_cast<Converter*>(self)->text(type, text, size);
    return static_cast<Converter*>(self)->refuseLongEntry();
  }

  void enterBlock(MD_BLOCKTYPE type, void* detail);
  void leaveBlock(MD_BLOCKTYPE type, void* detail);
  void enterSpan(MD_SPANTYPE type, void* detail);
  void leaveSpan(MD_SPANTYPE type);
  void text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size);
  // Counts bytes the current entry's text will take, at least; from is where they come from.
  void held(size_t bytes, int from) {
    sectionBytes_ += bytes;
    if (sectionBytes_ > kMaxTextLength && passedAt_ < 0) passedAt_ = from;
  }
  int refuseLongEntry();

  void warn(int offset, std::string message) {
    auto [line, column] = placeOf(offset);
    warnings_.push_back({Severity::Warning, file_, line, column, std::move(message)});
  }

  // The offset of text in the Markdown, or -1 for md4c's own strings.
  int offsetOf(const char* text) const {
    if (text < md_.data() || text >= md_.data() + md_.size()) return -1;
    return static_cast<int>(text - md_.data());
  }
  // md4c has been seen to report text running past the end of its input (a link left open at
  // the end of the file): a span that starts in the input is cut at its end.
  std::string_view inInput(const char* text, size_t size) const {
    int offset = offsetOf(text);
    if (offset < 0) return {text, size};
    return {text, std::min(size, md_.size() - static_cast<size_t>(offset))};
  }

  void addText(std::string_view text, int origin, bool contiguous, bool verbatim);
  void nameTopic(const OpenSpan& link);
  void addMark(int origin) { inline_.push_back({GlyphKind::Mark, kHighlight, origin, 0}); }

  Section& section() { return sections_.back(); }
  // Before a block's first line: the blank line that separates it from the one above.
  void startBlock() {
    if (blankPending_ && !section().body.empty() && !section().body.back().empty())
      section().body.emplace_back();
    blankPending_ = false;
  }
  // A block set apart by blank lines above and below: headings in the body, code, rules,
  // tables.
  void emitApart(std::vector<Piece> lines);
  // The text of the code or HTML block read so far, taken out of verbatim_.
  Piece takeVerbatim() {
    Piece taken = std::move(verbatim_);
    verbatim_ = {};
    return taken;
  }
  std::string firstPrefix();
  std::string restPrefix() const;
  void flushInline();
  void finishHeading(unsigned level);
  void bodyHeading();
  void emitCode();
  void emitRule();
  void finishHtml();
  void selfdocComment(const Piece& html, std::string_view comment);
  void emitTable();

  std::string_view md_;
  std::string file_;
  Diagnostics& warnings_;
  int width_;
  std::vector<size_t> lineStarts_{0};

  std::optional<Glyphs> documentTitle_;
  int documentOrigin_ = 0;
  Piece status_;
  Piece statusOptions_;
  bool hasStatus_ = false;
  std::vector<Section> sections_;
  TopicHeadings topics_;

  Glyphs inline_;
  bool inTitle_ = false;     // in a heading that names the document or an entry
  size_t sectionBytes_ = 0;  // the least the current entry's text will take
  int passedAt_ = -1;        // where it passed the limit
  std::optional<Diagnostic> tooLong_;
  int last_ = 0;
  int emphasis_ = 0;  // shown emphasis spans open: the highlight is on while there are any
  int image_ = 0;     // image spans open
  bool blankPending_ = false;
  std::vector<Indent> indents_;
  std::vector<ListState> lists_;
  std::vector<OpenSpan> spans_;
  bool inCode_ = false;
  bool inHtml_ = false;
  Piece verbatim_;  // the code block or HTML block being read
  std::vector<std::vector<Glyphs>> rows_;
  std::vector<MD_ALIGN> aligns_;
};

void Converter::addText(std::string_view text, int origin, bool contiguous, bool verbatim) {
  for (auto span = spans_.rbegin(); span != spans_.rend(); ++span) {
    if (span->type != MD_SPAN_A || !span->shown) continue;
    span->text += text;
    break;
  }
  for (size_t at = 0; at < text.size();) {
    int length = 1;
    int32_t c = decodeUtf8(text, at, length);
    int from = origin + (contiguous ? static_cast<int>(at) : 0);
    std::string_view bytes = text.substr(at, static_cast<size_t>(length));
    at += static_cast<size_t>(length);
    if (!verbatim && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
      inline_.push_back({GlyphKind::Space, " ", from, 1});
    } else {
      // A title is cut to a few dozen characters, so a longer one need not be held whole.
      if (inTitle_ && inline_.size() >= kMaxTextLength) continue;
      int width = c < 0 ? 1 : columnsOf(static_cast<char32_t>(c));
      inline_.push_back({GlyphKind::Char, bytes, from, width});
      if (inTitle_) continue;
      held(1, from);
      if (passedAt_ >= 0) return;
    }
  }
}

void Converter::text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size) {
  int origin = offsetOf(text);
  std::string_view s = inInput(text, size);
  bool contiguous = origin >= 0;
  if (origin >= 0)
    last_ = origin;
  else
    origin = last_;
  if (inCode_ || inHtml_) {
    for (size_t i = 0; i < s.size(); ++i)
      verbatim_.put(s.substr(i, 1), contiguous ? origin + static_cast<int>(i) : origin);
    if (inCode_) held(static_cast<size_t>(countCharacters(s)), origin);
    return;
  }
  switch (type) {
    case MD_TEXT_BR:
      inline_.push_back({GlyphKind::Break, "", origin, 0});
      break;
    case MD_TEXT_SOFTBR:
      inline_.push_back({GlyphKind::Space, " ", origin, 1});
      break;
    case MD_TEXT_NULLCHAR:
      addText(std::string_view("\0", 1), origin, false, true);
      break;
    case MD_TEXT_ENTITY:
      addText(decodeEntity(s), origin, false, false);
      break;
    case MD_TEXT_CODE:
      // In a table a code span writes its "|" as "\\|", which md4c leaves to the reader.
      if (!rows_.empty() && s.find("\\|") != std::string_view::npos) {
        std::string code(s);
        for (size_t at = 0; (at = code.find("\\|", at)) != std::string::npos; ++at)
          code.erase(at, 1);
        addText(code, origin, false, true);
      } else {
        addText(s, origin, contiguous, true);
      }
      break;
    case MD_TEXT_HTML:
      warn(origin, "inline HTML dropped: " + std::string(s));
      break;
    default:
      addText(s, origin, contiguous, false);
      break;
  }
}

// An entry is refused as soon as its text is sure to pass the limit, so a huge paragraph is
// never held whole: -1 stops md4c, and run() throws the error.
int Converter::refuseLongEntry() {
  if (passedAt_ < 0) return 0;
  auto [line, column] = placeOf(section().origin);
  int passLine = placeOf(passedAt_).first;
  tooLong_ = Diagnostic{Severity::Error, file_, line, column,
                        "the text of this entry passes " + formatCount(kMaxTextLength) +
                            " bytes at line " + std::to_string(passLine) +
                            "; an entry holds at most " + formatCount(kMaxTextLength)};
  return -1;
}

void Converter::enterSpan(MD_SPANTYPE type, void* detail) {
  OpenSpan span;
  span.type = type;
  span.shown = image_ == 0;
  switch (type) {
    case MD_SPAN_EM:
    case MD_SPAN_STRONG:
      if (span.shown && emphasis_++ == 0) addMark(last_);
      break;
    case MD_SPAN_A: {
      if (!span.shown) break;
      const MD_ATTRIBUTE& href = static_cast<const MD_SPAN_A_DETAIL*>(detail)->href;
      span.href = attributeText(href, inInput(href.text, href.size));
      inline_.push_back({GlyphKind::Char, "[", last_, 1});
      span.start = inline_.size();
      break;
    }
    case MD_SPAN_IMG:
      ++image_;
      break;
    case MD_SPAN_DEL:
      if (span.shown) addText("~~", last_, false, true);
      break;
    default:
      break;
  }
  spans_.push_back(std::move(span));
}

// md4c may leave a span it never entered, or leave spans out of order: a leave takes the
// innermost open span of its type, and one with none open is ignored.
void Converter::leaveSpan(MD_SPANTYPE type) {
  auto open = std::find_if(spans_.rbegin(), spans_.rend(),
                           [type](const OpenSpan& span) { return span.type == type; });
  if (open == spans_.rend()) return;
  OpenSpan span = std::move(*open);
  spans_.erase(std::next(open).base());
  if (type == MD_SPAN_IMG) --image_;
  if (!span.shown) return;
  switch (type) {
    case MD_SPAN_EM:
    case MD_SPAN_STRONG:
      if (--emphasis_ == 0) addMark(last_);
      break;
    case MD_SPAN_A: {
      nameTopic(span);
      inline_.push_back({GlyphKind::Char, "]", last_, 1});
      // The address follows unless the text says it already or it points into the page.
      const std::string& href = span.href;
      if (!href.empty() && href[0] != '#' && href != span.text && href != "mailto:" + span.text) {
        inline_.push_back({GlyphKind::Space, " ", last_, 1});
        addText("(" + href + ")", last_, false, true);
      }
      break;
    }
    case MD_SPAN_DEL:
      addText("~~", last_, false, true);
      break;
    default:
      break;
  }
}

// A link to a topic's heading, by its anchor or with its text, becomes a mark that names the
// topic, so that the viewer follows it: the topic's title between the brackets, on one line.
void Converter::nameTopic(const OpenSpan& link) {
  auto title = topics_.byText.find(foldedText(link.text));
  auto anchor = topics_.byAnchor.find(linkAnchor(link.href));
  if (anchor != topics_.byAnchor.end()) title = topics_.byText.find(foldedText(anchor->second));
  if (title == topics_.byText.end() || link.start > inline_.size()) return;
  int origin = link.start > 0 ? inline_[link.start - 1].origin : last_;
  inline_.resize(link.start);
  std::string_view name = title->second;
  for (size_t at = 0; at < name.size();) {
    int length = 1;
    int32_t c = decodeUtf8(name, at, length);
    int width = c < 0 ? 1 : columnsOf(static_cast<char32_t>(c));
    // A space of the name is no place to break the line: the mark must stay on one.
    inline_.push_back(
        {GlyphKind::Char, name.substr(at, static_cast<size_t>(length)), origin, width});
    at += static_cast<size_t>(length);
  }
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

// Ends the paragraph (or the text of a tight list item) read so far.
void Converter::flushInline() {
  Glyphs glyphs = std::move(inline_);
  inline_.clear();
  if (!hasText(glyphs)) return;
  startBlock();
  std::string first = firstPrefix();
  for (Piece& line : wrapGlyphs(glyphs, first, restPrefix(), width_))
    section().body.push_back(std::move(line));
}

void Converter::enterBlock(MD_BLOCKTYPE type, void* detail) {
  if (type != MD_BLOCK_DOC && type != MD_BLOCK_TH && type != MD_BLOCK_TD) flushInline();
  switch (type) {
    case MD_BLOCK_QUOTE:
      startBlock();
      indents_.push_back({std::string(kQuoteIndent), std::string(kQuoteIndent)});
      break;
    case MD_BLOCK_UL:
      lists_.push_back({});
      break;
    case MD_BLOCK_OL: {
      const auto* ol = static_cast<const MD_BLOCK_OL_DETAIL*>(detail);
      lists_.push_back({true, ol->start, ol->mark_delimiter});
      break;
    }
    case MD_BLOCK_LI: {
      ListState& list = lists_.back();
      std::string marker =
          list.ordered ? std::to_string(list.next++) + list.delimiter + " " : std::string(kBullet);
      indents_.push_back({marker, std::string(static_cast<size_t>(widthOf(marker)), ' ')});
      break;
    }
    case MD_BLOCK_H:
      inTitle_ = static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level <= 3 && indents_.empty();
      break;
    case MD_BLOCK_CODE:
      inCode_ = true;
      break;
    case MD_BLOCK_HTML:
      inHtml_ = true;
      break;
    case MD_BLOCK_TABLE:
      rows_.clear(), aligns_.clear();
      break;
    case MD_BLOCK_TR:
      rows_.emplace_back();
      break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
      inline_.clear();
      if (rows_.size() == 1)
        aligns_.push_back(static_cast<const MD_BLOCK_TD_DETAIL*>(detail)->align);
      break;
    default:
      break;
  }
}

void Converter::leaveBlock(MD_BLOCKTYPE type, void* detail) {
  switch (type) {
    case MD_BLOCK_QUOTE:
      flushInline();
      indents_.pop_back();
      blankPending_ = true;
      break;
    case MD_BLOCK_UL:
    case MD_BLOCK_OL:
      lists_.pop_back();
      if (lists_.empty()) blankPending_ = true;
      break;
    case MD_BLOCK_LI:
      flushInline();
      indents_.pop_back();
      break;
    case MD_BLOCK_P:
      flushInline();
      blankPending_ = true;
      break;
    case MD_BLOCK_H:
      finishHeading(static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level);
      break;
    case MD_BLOCK_HR:
      emitRule();
      break;
    case MD_BLOCK_CODE:
      emitCode();
      break;
    case MD_BLOCK_HTML:
      finishHtml();
      break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
      rows_.back().push_back(std::move(inline_));
      inline_.clear();
      break;
    case MD_BLOCK_TABLE:
      emitTable();
      rows_.clear();
      break;
    default:
      break;
  }
}

// Level 1 (the first), 2 and 3 headings name the document and its entries; any other heading,
// and any heading inside a list or quote, is a highlighted line of the entry.
void Converter::finishHeading(unsigned level) {
  inTitle_ = false;
  if (level > 3 || !indents_.empty()) return bodyHeading();
  Glyphs title = std::move(inline_);
  inline_.clear();
  std::erase_if(title, [](const Glyph& g) { return g.kind == GlyphKind::Mark; });
  int origin = title.empty() ? last_ : title.front().origin;
  if (level == 1 && !documentTitle_) {
    documentTitle_ = std::move(title);
    documentOrigin_ = origin;
    return;
  }
  int sectionLevel = level == 3 ? 3 : 2;
  if (level == 3 && section().level == 0) {
    warn(origin, "level-3 heading without a level-2 heading above it: a topic of the topics menu");
    sectionLevel = 2;
  }
  sections_.push_back({sectionLevel, std::move(title), origin, {}, {}});
  sectionBytes_ = 0;
  passedAt_ = -1;
  blankPending_ = false;
}

void Converter::bodyHeading() {
  Glyphs glyphs = std::move(inline_);
  inline_.clear();
  std::erase_if(glyphs, [](const Glyph& g) { return g.kind == GlyphKind::Mark; });
  if (!hasText(glyphs)) return;
  glyphs.insert(glyphs.begin(), {GlyphKind::Mark, kHighlight, glyphs.front().origin, 0});
  glyphs.push_back({GlyphKind::Mark, kHighlight, glyphs.back().origin, 0});
  std::string first = firstPrefix();
  emitApart(wrapGlyphs(glyphs, first, restPrefix(), width_));
}

// Code lines as written, indented, never wrapped.
void Converter::emitCode() {
  inCode_ = false;
  Piece code = takeVerbatim();
  std::vector<Piece> lines;
  size_t start = 0;
  while (start < code.text.size()) {
    size_t end = code.text.find('\n', start);
    if (end == std::string::npos) end = code.text.size();
    int origin = code.origin[start];
    Piece line;
    line.put(firstPrefix() + std::string(kCodeIndent), origin);
    for (size_t i = start; i < end; ++i) {
      char ch = code.text[i];
      line.put(ch == '\\' ? "\\\\" : std::string_view(&code.text[i], 1), code.origin[i]);
    }
    lines.push_back(std::move(line));
    start = end + 1;
  }
  emitApart(std::move(lines));
}

void Converter::emitRule() {
  std::string prefix = firstPrefix();
  int length = std::max(1, width_ - widthOf(prefix));
  Piece line;
  line.put(prefix, last_);
  for (int i = 0; i < length; ++i) line.put("\u2500", last_);
  emitApart({std::move(line)});
}

// An HTML comment starting "selfdoc" carries what the source format's directives would:
// "selfdoc: OPTIONS" the options of the entry it stands in, "selfdoc status {OPTIONS}: TEXT" the
// status line. Other comments are left out quietly, any other HTML with a warning. One HTML
// block may hold several comments, one a line.
void Converter::finishHtml() {
  inHtml_ = false;
  Piece html = takeVerbatim();
  std::string_view all = html.text;
  size_t at = 0;
  while (at < all.size()) {
    size_t open = all.find("<!--", at);
    std::string_view before =
        trimmed(all.substr(at, open == std::string_view::npos ? open : open - at));
    size_t close = open == std::string_view::npos ? open : all.find("-->", open + 4);
    if (!before.empty() || close == std::string_view::npos) {
      warn(html.origin[at + static_cast<size_t>(all.substr(at).find_first_not_of(" \t\r\n"))],
           "HTML block dropped");
      return;
    }
    selfdocComment(html, all.substr(open + 4, close - open - 4));
    at = close + 3;
    if (trimmed(all.substr(at)).empty()) return;
  }
}

void Converter::selfdocComment(const Piece& html, std::string_view comment) {
  SelfdocComment said = readSelfdocComment(comment);
  if (said.kind == SelfdocComment::Kind::None) return;
  auto piece = [&](std::string_view part) {
    Piece out;
    size_t at = static_cast<size_t>(part.data() - html.text.data());
    for (size_t i = 0; i < part.size(); ++i) out.put(part.substr(i, 1), html.origin[at + i]);
    return out;
  };
  auto originOf = [&](std::string_view part) {
    return html.origin[static_cast<size_t>(part.data() - html.text.data())];
  };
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
    case SelfdocComment::Kind::Options:
      if (!section().options.empty())
        warn(origin, "entry options given twice: the later ones kept");
      section().options = options();
      break;
    case SelfdocComment::Kind::Status:
      if (said.unbraced)
        warn(origin, "status options go in braces: selfdoc status {OPTIONS}: TEXT");
      if (hasStatus_) warn(origin, "a second status line: the later one kept");
      hasStatus_ = true;
      statusOptions_ = options();
      status_ = piece(said.text);
      break;
    default:
      warn(origin, "unknown selfdoc comment (\"selfdoc: OPTIONS\" or \"selfdoc status: TEXT\")");
      break;
  }
}

// A table: a box of lines after the list or quote prefixes.
void Converter::emitTable() {
  std::string first = firstPrefix();
  emitApart(layOutTable(rows_, aligns_, widthOf(first), restPrefix(), width_, last_));
}

// A title in source form: blanks run together, a backslash and "{" escaped, cut to max
// characters.
Piece titleOf(const Glyphs& glyphs, int max, int origin, Converter& converter,
              Diagnostics& warnings, const std::string& file) {
  Piece title;
  int width = 0;
  bool space = false;
  for (const Glyph& glyph : glyphs) {
    if (glyph.kind != GlyphKind::Char) {
      space = width > 0;
      continue;
    }
    int wide = (space ? 1 : 0) + glyph.width;
    if (width + wide > max) {
      auto [line, column] = converter.placeOf(origin);
      warnings.push_back({Severity::Warning, file, line, column,
                          "title cut to its first " + std::to_string(max) + " characters"});
      break;
    }
    if (space) title.put(" ", glyph.origin);
    space = false;
    width += wide;
    title.put(glyph.bytes() == "\\"  ? "\\\\"
              : glyph.bytes() == "{" ? "\\x7B"
                                     : glyph.bytes(),
              glyph.origin);
  }
  return title;
}

GeneratedSource Converter::run() {
  MD_PARSER parser{};
  parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH;
  parser.enter_block = onEnterBlock;
  parser.leave_block = onLeaveBlock;
  parser.enter_span = onEnterSpan;
  parser.leave_span = onLeaveSpan;
  parser.text = onText;
  std::string_view body = md_;
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  topics_ = topicHeadings(body);
  if (md_parse(body.data(), static_cast<MD_SIZE>(body.size()), &parser, this) != 0) {
    if (tooLong_) throw ToolError(*tooLong_);
    throw ToolError(file_, "the Markdown parser failed (out of memory?)");
  }
  flushInline();

  Piece out;
  size_t size = 0;
  for (const Section& s : sections_) {
    size += s.options.text.size() + 128;  // the directive line, the blank line and @end
    for (const Piece& line : s.body) size += line.text.size() + 1;
  }
  out.text.reserve(size);
  out.origin.reserve(size);
  auto directive = [&](std::string_view name, const Piece& title, const Piece& options,
                       int origin) {
    out.put(name, origin);
    if (!title.empty()) {
      out.put(" ", origin);
      out.put(title);
    }
    if (!options.empty()) {
      out.put(" {", origin);
      out.put(options);
      out.put("}", origin);
    }
    out.put("\n", origin);
  };
  // Each text is let go once it is in the source, so the document is not held twice.
  auto entry = [&](std::string_view name, Section& s, const Piece& options) {
    directive(name, titleOf(s.title, kMaxEntryTitleLength, s.origin, *this, warnings_, file_),
              options, s.origin);
    for (const Piece& line : s.body) {
      out.put(line);
      out.put("\n", line.origin.empty() ? s.origin : line.origin.back());
    }
    out.put("\n", s.origin);
    std::vector<Piece>().swap(s.body);
  };

  Piece documentTitle;
  if (documentTitle_) {
    documentTitle =
        titleOf(*documentTitle_, kMaxDocumentTitleLength, documentOrigin_, *this, warnings_, file_);
  } else {
    std::string stem = file_.substr(file_.find_last_of('/') + 1);
    stem = stem.substr(0, stem.find_last_of('.'));
    Glyphs glyphs;
    for (char ch : stem) glyphs.push_back({GlyphKind::Char, std::string_view(&ch, 1), 0, 1});
    documentTitle = titleOf(glyphs, kMaxDocumentTitleLength, 0, *this, warnings_, file_);
  }
  directive("@document", documentTitle, {}, documentOrigin_);
  out.put("\n", documentOrigin_);
  Section& intro = sections_.front();
  if (!intro.body.empty() || !intro.options.empty()) entry("@intro", intro, intro.options);
  if (hasStatus_) {
    directive("@status", {}, statusOptions_,
              statusOptions_.origin.empty() ? 0 : statusOptions_.origin[0]);
    size_t start = 0;
    while (start <= status_.text.size() && !status_.text.empty()) {
      size_t end = std::min(status_.text.find('\n', start), status_.text.size());
      int origin = status_.origin[std::min(start, status_.origin.size() - 1)];
      if (status_.text[start] == '@') out.put("@", origin);
      for (size_t i = start; i < end; ++i) out.put(status_.text.substr(i, 1), status_.origin[i]);
      out.put("\n", origin);
      start = end + 1;
    }
    out.put("\n", 0);
  }
  for (size_t i = 1; i < sections_.size(); ++i) {
    Section& s = sections_[i];
    bool opensMenu = s.level == 2 && i + 1 < sections_.size() && sections_[i + 1].level == 3;
    if (!opensMenu) {
      entry("@topic", s, s.options);
      continue;
    }
    bool ownText = !s.body.empty();
    directive("@menu", titleOf(s.title, kMaxEntryTitleLength, s.origin, *this, warnings_, file_),
              ownText ? Piece{} : s.options, s.origin);
    if (ownText) entry("@topic", s, s.options);
    while (i + 1 < sections_.size() && sections_[i + 1].level == 3) {
      ++i;
      entry("@topic", sections_[i], sections_[i].options);
    }
    out.put("@end\n", s.origin);
    out.put("\n", s.origin);
  }
  return {std::move(out.text), std::move(out.origin)};
}

// The Markdown place of a place in the generated text.
Diagnostic remapped(Diagnostic diagnostic, const GeneratedSource& source,
                    const Converter& converter, std::string_view file) {
  if (diagnostic.file != file || diagnostic.line <= 0 || source.text.empty()) return diagnostic;
  size_t at = 0;
  for (int line = 1; line < diagnostic.line && at < source.text.size(); ++line) {
    size_t end = source.text.find('\n', at);
    at = end == std::string::npos ? source.text.size() : end + 1;
  }
  for (int column = 1; column < diagnostic.column && at < source.text.size(); ++column) {
    int length = 1;
    decodeUtf8(source.text, at, length);
    at += static_cast<size_t>(length);
  }
  at = std::min(at, source.text.size() - 1);
  auto [line, column] = converter.placeOf(source.origin[at]);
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
  Diagnostics compilerWarnings;
  try {
    CompiledDocument document = compileSource(source.text, file, compilerWarnings, options.compile);
    for (const Diagnostic& d : compilerWarnings)
      warnings.push_back(remapped(d, source, converter, file));
    return document;
  } catch (const ToolError& error) {
    for (const Diagnostic& d : compilerWarnings)
      warnings.push_back(remapped(d, source, converter, file));
    throw ToolError(remapped(error.diagnostic(), source, converter, file));
  }
}
