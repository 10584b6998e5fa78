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

namespace {

constexpr int kEntryTitleMax = 53;
constexpr int kDocumentTitleMax = 59;
constexpr std::string_view kBullet = "\u2219 ";
constexpr std::string_view kQuoteIndent = "    ";
constexpr std::string_view kCodeIndent = "  ";
constexpr std::string_view kHighlight = "\\h";

// One character of inline text as it will be laid out: bytes are raw UTF-8 (escaped when the
// line is written), a mark is already in source form and takes no column. The bytes are held in
// place (a UTF-8 sequence or a mark takes at most four): a paragraph is read as one glyph a
// character, so a glyph must stay small.
enum class GlyphKind : uint8_t { Char, Space, Break, Mark };
struct Glyph {
  GlyphKind kind = GlyphKind::Char;
  uint8_t size = 0;
  int16_t width = 1;
  std::array<char, 4> data{};
  int origin = 0;

  Glyph() = default;
  Glyph(GlyphKind k, std::string_view bytes, int from, int columns)
      : kind(k),
        size(static_cast<uint8_t>(std::min(bytes.size(), sizeof data))),
        width(static_cast<int16_t>(columns)),
        origin(from) {
    std::copy_n(bytes.begin(), size, data.begin());
  }
  std::string_view bytes() const { return {data.data(), size}; }
};
using Glyphs = std::vector<Glyph>;

// Bytes in source form, each with the Markdown offset it came from.
struct Piece {
  std::string text;
  std::vector<int> origin;
  int columns = 0;  // set for a wrapped line: the columns it takes

  void put(std::string_view bytes, int from) {
    text += bytes;
    origin.insert(origin.end(), bytes.size(), from);
  }
  void put(const Piece& other) {
    text += other.text;
    origin.insert(origin.end(), other.origin.begin(), other.origin.end());
  }
  bool empty() const { return text.empty(); }
  // A finished line is kept a long time: it gives back what its growth reserved.
  void fit() {
    text.shrink_to_fit();
    origin.shrink_to_fit();
  }
};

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
};

// The columns c takes in the document: one, or as many as its nearest form when code page 437
// lacks it.
int columnsOf(char32_t c) {
  if (cp437Of(c) >= 0) return 1;
  size_t size = transliterationOf(c).size();
  return size > 1 ? static_cast<int>(size) : 1;
}

std::string utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// md4c hands entities over as written; the common named ones and every numeric one are read.
std::string decodeEntity(std::string_view entity) {
  static constexpr std::pair<std::string_view, char32_t> kNamed[] = {
      {"amp", '&'},      {"lt", '<'},        {"gt", '>'},       {"quot", '"'},
      {"apos", '\''},    {"nbsp", 0xA0},     {"copy", 0xA9},    {"reg", 0xAE},
      {"trade", 0x2122}, {"hellip", 0x2026}, {"mdash", 0x2014}, {"ndash", 0x2013},
      {"lsquo", 0x2018}, {"rsquo", 0x2019},  {"ldquo", 0x201C}, {"rdquo", 0x201D},
      {"laquo", 0xAB},   {"raquo", 0xBB},    {"middot", 0xB7},  {"deg", 0xB0},
      {"times", 0xD7},   {"divide", 0xF7},   {"euro", 0x20AC},  {"pound", 0xA3},
      {"yen", 0xA5},     {"sect", 0xA7},     {"para", 0xB6},    {"bull", 0x2022},
      {"plusmn", 0xB1},  {"micro", 0xB5},    {"frac12", 0xBD},  {"frac14", 0xBC}};
  if (entity.size() < 3 || entity.front() != '&' || entity.back() != ';')
    return std::string(entity);
  std::string_view name = entity.substr(1, entity.size() - 2);
  if (name[0] == '#') {
    bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    uint32_t value = 0;
    for (char ch : name.substr(hex ? 2 : 1)) {
      int digit = ch >= '0' && ch <= '9'          ? ch - '0'
                  : hex && ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                  : hex && ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                  : -1;
      if (digit < 0 || value > 0x10FFFF) return std::string(entity);
      value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
    }
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) value = 0xFFFD;
    return utf8Of(value);
  }
  for (auto [known, c] : kNamed)
    if (name == known) return utf8Of(c);
  return std::string(entity);
}

// A link's destination as the reader should see it: entities decoded, and a control character
// (which would break the line it stands in) written as a URL writes it, %0A. all is the
// attribute's text, cut to the input where it runs past it.
std::string attributeText(const MD_ATTRIBUTE& attribute, std::string_view all) {
  std::string decoded;
  for (size_t i = 0; attribute.substr_offsets[i] < all.size(); ++i) {
    size_t from = attribute.substr_offsets[i];
    size_t to = std::min<size_t>(attribute.substr_offsets[i + 1], all.size());
    std::string_view part = all.substr(from, to - from);
    switch (attribute.substr_types[i]) {
      case MD_TEXT_ENTITY:
        decoded += decodeEntity(part);
        break;
      case MD_TEXT_NULLCHAR:
        decoded += "\uFFFD";
        break;
      default:
        decoded += part;
        break;
    }
  }
  std::string shown;
  for (char ch : decoded) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte != 0x7F) {
      shown += ch;
    } else {
      constexpr std::string_view kHex = "0123456789ABCDEF";
      shown += {'%', kHex[byte >> 4], kHex[byte & 0xF]};
    }
  }
  return shown;
}

std::string_view trimmed(std::string_view s) {
  size_t begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  size_t end = s.find_last_not_of(" \t\r\n");
  return s.substr(begin, end - begin + 1);
}

int widthOf(const Glyphs& glyphs, size_t from, size_t to) {
  int width = 0;
  for (size_t i = from; i < to; ++i) width += glyphs[i].width;
  return width;
}

int widthOf(std::string_view utf8) {
  int width = 0;
  for (size_t at = 0; at < utf8.size();) {
    int length = 1;
    int32_t c = decodeUtf8(utf8, at, length);
    width += c < 0 ? 1 : columnsOf(static_cast<char32_t>(c));
    at += static_cast<size_t>(length);
  }
  return width;
}

// A text line of an entry: a backslash escaped, a leading "@" doubled so that it is no directive.
void putText(Piece& line, const Glyph& glyph) {
  if (glyph.kind == GlyphKind::Mark) return line.put(glyph.bytes(), glyph.origin);
  if (line.empty() && glyph.bytes() == "@") line.put("@", glyph.origin);
  line.put(glyph.bytes() == "\\" ? "\\\\" : glyph.bytes(), glyph.origin);
}

// Lays out glyphs in lines of at most width columns, the first after the prefix first, the
// others after rest. A word wider than a line stays whole on a line of its own (the entry
// window scrolls sideways to it) rather than being cut in two. A highlight open at a line's end
// is closed there and opened again on the next line.
class Wrapper {
 public:
  Wrapper(std::string_view first, std::string_view rest, int width, int origin)
      : rest_(rest), width_(width) {
    start(first, origin);
  }

  void word(const Glyphs& glyphs, size_t from, size_t to) {
    int wide = widthOf(glyphs, from, to);
    if (hasWords_ && column_ + 1 + wide > width_) breakLine(glyphs[from].origin);
    if (hasWords_) {
      line_.put(" ", glyphs[from].origin);
      ++column_;
    }
    for (size_t i = from; i < to; ++i) {
      putText(line_, glyphs[i]);
      if (glyphs[i].kind == GlyphKind::Mark) highlighted_ = !highlighted_;
    }
    column_ += wide;
    hasWords_ = true;
  }

  void breakLine(int origin) {
    if (highlighted_) line_.put(kHighlight, origin);
    line_.columns = column_;
    line_.fit();
    lines_.push_back(std::move(line_));
    line_ = {};
    start(rest_, origin);
  }

  std::vector<Piece> finish(int origin) {
    if (highlighted_) line_.put(kHighlight, origin);
    line_.columns = column_;
    line_.fit();
    lines_.push_back(std::move(line_));
    return std::move(lines_);
  }

 private:
  void start(std::string_view prefix, int origin) {
    line_.put(prefix, origin);
    column_ = widthOf(prefix);
    hasWords_ = false;
    if (highlighted_) line_.put(kHighlight, origin);
  }

  std::string rest_;
  int width_;
  std::vector<Piece> lines_;
  Piece line_;
  int column_ = 0;
  bool hasWords_ = false;
  bool highlighted_ = false;
};

std::vector<Piece> wrapGlyphs(const Glyphs& glyphs, std::string_view first, std::string_view rest,
                              int width) {
  Wrapper wrapper(first, rest, width, glyphs.empty() ? 0 : glyphs.front().origin);
  size_t i = 0;
  while (i < glyphs.size()) {
    GlyphKind kind = glyphs[i].kind;
    if (kind == GlyphKind::Space) {
      ++i;
    } else if (kind == GlyphKind::Break) {
      wrapper.breakLine(glyphs[i++].origin);
    } else {
      size_t end = i;
      while (end < glyphs.size() &&
             (glyphs[end].kind == GlyphKind::Char || glyphs[end].kind == GlyphKind::Mark))
        ++end;
      wrapper.word(glyphs, i, end);
      i = end;
    }
  }
  return wrapper.finish(glyphs.empty() ? 0 : glyphs.back().origin);
}

bool hasText(const Glyphs& glyphs) {
  return std::any_of(glyphs.begin(), glyphs.end(),
                     [](const Glyph& g) { return g.kind == GlyphKind::Char; });
}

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
  std::string_view inner = trimmed(comment);
  if (!inner.starts_with("selfdoc")) return;
  auto piece = [&](std::string_view part) {
    Piece out;
    size_t at = static_cast<size_t>(part.data() - html.text.data());
    for (size_t i = 0; i < part.size(); ++i) out.put(part.substr(i, 1), html.origin[at + i]);
    return out;
  };
  int origin = html.origin[static_cast<size_t>(inner.data() - html.text.data())];
  // The options are taken token by token and written on the directive's line apart by spaces,
  // so a comment can set options and nothing else: no line break or brace reaches the source.
  auto options = [&](std::string_view list) {
    Piece out;
    auto separates = [](char c) {
      return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
    };
    for (size_t i = 0; i < list.size();) {
      if (separates(list[i])) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < list.size() && !separates(list[end])) ++end;
      std::string_view token = list.substr(i, end - i);
      Piece word = piece(token);
      if (token.find_first_of("{}") != std::string_view::npos) {
        warn(word.origin[0],
             "a selfdoc comment's option holds a brace: \"" + std::string(token) + "\" left out");
      } else {
        if (!out.empty()) out.put(" ", word.origin[0]);
        out.put(word);
      }
      i = end;
    }
    return out;
  };
  std::string_view rest = inner.substr(7);
  if (rest.starts_with(":")) {
    if (!section().options.empty()) warn(origin, "entry options given twice: the later ones kept");
    section().options = options(rest.substr(1));
    return;
  }
  std::string_view words = trimmed(rest);
  size_t colon = words.find(':');
  std::string_view head = trimmed(words.substr(0, colon));
  if (!head.starts_with("status") || colon == std::string_view::npos) {
    warn(origin, "unknown selfdoc comment (\"selfdoc: OPTIONS\" or \"selfdoc status: TEXT\")");
    return;
  }
  std::string_view braced = trimmed(head.substr(6));
  if (braced.starts_with("{") && braced.ends_with("}"))
    braced = braced.substr(1, braced.size() - 2);
  else if (!braced.empty())
    warn(origin, "status options go in braces: selfdoc status {OPTIONS}: TEXT");
  if (hasStatus_) warn(origin, "a second status line: the later one kept");
  hasStatus_ = true;
  statusOptions_ = options(braced);
  std::string_view text = words.substr(colon + 1);
  if (text.starts_with(' ')) text.remove_prefix(1);
  while (text.ends_with(' ') || text.ends_with('\n')) text.remove_suffix(1);
  status_ = piece(text);
}

// The widest word of a cell: the least width its column may be wrapped to.
int widestWord(const Glyphs& cell) {
  int widest = 0;
  int word = 0;
  for (const Glyph& glyph : cell) {
    word =
        glyph.kind == GlyphKind::Space || glyph.kind == GlyphKind::Break ? 0 : word + glyph.width;
    widest = std::max(widest, word);
  }
  return widest;
}

// Column widths for the cells: their natural widths, the widest column narrowed one unit at a
// time (down to its widest word) until the table fits in room; of columns equally wide, the
// leftmost first. That is all columns capped at one width, found by bisection, and the first
// few of those at the cap one narrower.
std::vector<int> columnWidths(const std::vector<std::vector<Glyphs>>& rows, size_t columns,
                              int room) {
  std::vector<int> natural(columns, 1);
  std::vector<int> least(columns, 1);
  for (const std::vector<Glyphs>& row : rows) {
    for (size_t c = 0; c < columns; ++c) {
      natural[c] = std::max(natural[c], widthOf(row[c], 0, row[c].size()));
      least[c] = std::max(least[c], widestWord(row[c]));
    }
  }
  auto capped = [&](int cap, size_t c) { return std::min(natural[c], std::max(cap, least[c])); };
  auto total = [&](int cap) {
    long sum = 0;
    for (size_t c = 0; c < columns; ++c) sum += capped(cap, c);
    return sum;
  };
  int widest = columns == 0 ? 0 : *std::max_element(natural.begin(), natural.end());
  if (total(widest) <= room) return natural;
  if (total(0) > room) return least;
  // The least cap at which the table is still too wide: one narrower, it fits.
  int low = 1;
  int high = widest;
  while (low < high) {
    int middle = low + (high - low) / 2;
    if (total(middle) > room)
      high = middle;
    else
      low = middle + 1;
  }
  std::vector<int> widths(columns);
  for (size_t c = 0; c < columns; ++c) widths[c] = capped(low, c);
  long over = total(low) - room;
  for (size_t c = 0; c < columns && over > 0; ++c) {
    if (widths[c] == low && least[c] < low) {
      --widths[c];
      --over;
    }
  }
  return widths;
}

void trimCell(Glyphs& cell) {
  std::erase_if(cell, [](const Glyph& g) { return g.kind == GlyphKind::Mark; });
  while (!cell.empty() && cell.back().kind != GlyphKind::Char) cell.pop_back();
  while (!cell.empty() && cell.front().kind != GlyphKind::Char) cell.erase(cell.begin());
}

// A box of code page 437 lines around the cells, wrapped to fit the width; the header row
// highlighted.
void Converter::emitTable() {
  size_t columns = aligns_.size();
  for (std::vector<Glyphs>& row : rows_) {
    row.resize(columns);
    for (Glyphs& cell : row) trimCell(cell);
  }
  std::string prefix = firstPrefix();
  int room = width_ - widthOf(prefix) - 3 * static_cast<int>(columns) - 1;
  std::vector<int> widths = columnWidths(rows_, columns, room);
  prefix = restPrefix();
  std::vector<Piece> lines;
  int origin = last_;
  auto rule = [&](std::string_view left, std::string_view middle, std::string_view right) {
    Piece line;
    line.put(prefix + std::string(left), origin);
    for (size_t c = 0; c < columns; ++c) {
      for (int i = 0; i < widths[c] + 2; ++i) line.put("\u2500", origin);
      line.put(c + 1 < columns ? middle : right, origin);
    }
    lines.push_back(std::move(line));
  };
  rule("\u250C", "\u252C", "\u2510");
  for (size_t r = 0; r < rows_.size(); ++r) {
    std::vector<std::vector<Piece>> cells;
    size_t height = 1;
    for (size_t c = 0; c < columns; ++c) {
      Glyphs cell = rows_[r][c];
      if (!cell.empty()) origin = cell.front().origin;
      if (r == 0 && !cell.empty()) {
        cell.insert(cell.begin(), {GlyphKind::Mark, kHighlight, origin, 0});
        cell.push_back({GlyphKind::Mark, kHighlight, cell.back().origin, 0});
      }
      cells.push_back(wrapGlyphs(cell, "", "", widths[c]));
      height = std::max(height, cells.back().size());
    }
    for (size_t y = 0; y < height; ++y) {
      Piece line;
      line.put(prefix + "\u2502", origin);
      for (size_t c = 0; c < columns; ++c) {
        Piece part = y < cells[c].size() ? cells[c][y] : Piece{};
        int space = std::max(0, widths[c] - part.columns);
        int before = aligns_[c] == MD_ALIGN_RIGHT    ? space
                     : aligns_[c] == MD_ALIGN_CENTER ? space / 2
                                                     : 0;
        line.put(std::string(static_cast<size_t>(before) + 1, ' '), origin);
        line.put(part);
        line.put(std::string(static_cast<size_t>(space - before) + 1, ' '), origin);
        line.put("\u2502", origin);
      }
      lines.push_back(std::move(line));
    }
    if (r == 0) rule("\u251C", "\u253C", "\u2524");
  }
  rule("\u2514", "\u2534", "\u2518");
  emitApart(std::move(lines));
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
    directive(name, titleOf(s.title, kEntryTitleMax, s.origin, *this, warnings_, file_), options,
              s.origin);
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
        titleOf(*documentTitle_, kDocumentTitleMax, documentOrigin_, *this, warnings_, file_);
  } else {
    std::string stem = file_.substr(file_.find_last_of('/') + 1);
    stem = stem.substr(0, stem.find_last_of('.'));
    Glyphs glyphs;
    for (char ch : stem) glyphs.push_back({GlyphKind::Char, std::string_view(&ch, 1), 0, 1});
    documentTitle = titleOf(glyphs, kDocumentTitleMax, 0, *this, warnings_, file_);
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
    directive("@menu", titleOf(s.title, kEntryTitleMax, s.origin, *this, warnings_, file_),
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
