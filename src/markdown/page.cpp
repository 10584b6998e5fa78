#include "markdown/page.h"

#include <md4c.h>

#include <algorithm>
#include <string>
#include <utility>

#include "markdown/raw_html.h"

namespace {

// Markdown nested deeper than this (block quotes in lists in quotes...) is not nested further
// in the page, and raw HTML left open deeper is closed where it ends: the HTML parser takes
// time that grows with the square of the depth.
constexpr int kMaxDepth = 32;

// The element a span is written as; none for an image, written whole, or one not written.
std::string_view elementOf(MD_SPANTYPE type) {
  switch (type) {
    case MD_SPAN_EM:
      return "em";
    case MD_SPAN_STRONG:
      return "strong";
    case MD_SPAN_A:
      return "a";
    case MD_SPAN_CODE:
      return "code";
    case MD_SPAN_DEL:
      return "del";
    default:
      return {};
  }
}

class PageWriter {
 public:
  explicit PageWriter(std::string_view markdown) : md_(markdown) {}

  std::optional<MarkdownPage> run(size_t from);

 private:
  static int onEnterBlock(MD_BLOCKTYPE type, void* detail, void* self) {
    static_cast<PageWriter*>(self)->enterBlock(type, detail);
    return 0;
  }
  static int onLeaveBlock(MD_BLOCKTYPE type, void* detail, void* self) {
    static_cast<PageWriter*>(self)->leaveBlock(type, detail);
    return 0;
  }
  static int onEnterSpan(MD_SPANTYPE type, void* detail, void* self) {
    static_cast<PageWriter*>(self)->enterSpan(type, detail);
    return 0;
  }
  static int onLeaveSpan(MD_SPANTYPE type, void* /*detail*/, void* self) {
    static_cast<PageWriter*>(self)->leaveSpan(type);
    return 0;
  }
  static int onText(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self) {
    static_cast<PageWriter*>(self)->text(type, text, size);
    return 0;
  }

  void enterBlock(MD_BLOCKTYPE type, void* detail);
  void leaveBlock(MD_BLOCKTYPE type, void* detail);
  void enterSpan(MD_SPANTYPE type, void* detail);
  void leaveSpan(MD_SPANTYPE type);
  void text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size);

  // The offset of text in the Markdown, or -1 for md4c's own strings.
  int offsetOf(const char* text) const {
    if (text < md_.data() || text >= md_.data() + md_.size()) return -1;
    return static_cast<int>(text - md_.data());
  }
  // md4c has been seen to report text running past the end of its input (a link left open at
  // the end of the file), even text that starts at its end: a span that starts in the input or
  // at its end is cut there.
  std::string_view inInput(const char* text, size_t size) const {
    const char* end = md_.data() + md_.size();
    if (text < md_.data() || text > end) return {text, size};
    return {text, std::min(size, static_cast<size_t>(end - text))};
  }

  // Markup of the page's own, placed where the Markdown was last read.
  void markup(std::string_view html) { raw(html, last_, false); }
  // Bytes as they are, from origin on.
  void raw(std::string_view html, int origin, bool contiguous) {
    page_.origins.add(page_.html.size(), origin, contiguous);
    page_.html += html;
  }
  // Text escaped for the page; in an attribute (inAttribute) its quotes too.
  void escaped(std::string_view text, int origin, bool contiguous, bool inAttribute);
  void attribute(const MD_ATTRIBUTE& value);
  void note(int origin, std::string message) {
    page_.notes.push_back({origin, std::move(message)});
  }

  void container(std::string_view open);
  void leaveContainer(std::string_view close);
  void endInline();
  void closeOpen(const std::vector<std::string>& open, size_t from);
  void finishHtmlBlock();

  std::string_view md_;
  MarkdownPage page_;
  int last_ = 0;
  bool inCode_ = false;
  bool inTable_ = false;
  int depth_ = 0;  // Markdown containers open, those deeper than kMaxDepth unwritten
  // The HTML block being read, with the Markdown offset each line came from.
  bool inHtml_ = false;
  std::string block_;
  struct BlockLine {
    size_t at;
    int origin;
    bool contiguous;
  };
  std::vector<BlockLine> blockLines_;
  // The HTML inside the inline text read since the last block began or ended, and its places
  // in the page.
  std::string inlineHtml_;
  std::vector<std::pair<size_t, size_t>> inlinePieces_;
  // What HTML blocks left open, and how much of it was open as each Markdown container began:
  // the container's end in the page closes what was opened inside it.
  std::vector<std::string> rawOpen_;
  std::vector<size_t> rawOpenAtContainer_;
  // The spans open, and whether each was written (not past kMaxDepth, not inside an image).
  std::vector<std::pair<MD_SPANTYPE, bool>> spans_;
  int image_ = 0;  // images open: their text is the alt attribute
};

void PageWriter::escaped(std::string_view text, int origin, bool contiguous, bool inAttribute) {
  size_t start = 0;
  auto from = [&](size_t at) { return contiguous ? origin + static_cast<int>(at) : origin; };
  for (size_t i = 0; i < text.size(); ++i) {
    std::string_view entity;
    switch (text[i]) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '"':
        if (inAttribute) entity = "&quot;";
        break;
      default:
        break;
    }
    // The parser would make a raw control character U+FFFD; a reference keeps it, for the
    // compiler to report as it would in any source.
    std::string control;
    auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f') ||
        byte == 0x7F) {
      control = "&#" + std::to_string(byte) + ";";
      entity = control;
    }
    if (entity.empty()) continue;
    if (i > start) raw(text.substr(start, i - start), from(start), contiguous);
    raw(entity, from(i), false);
    start = i + 1;
  }
  if (start < text.size()) raw(text.substr(start), from(start), contiguous);
}

// A link's or image's address: entities as written, for the parser to read.
void PageWriter::attribute(const MD_ATTRIBUTE& value) {
  std::string_view all = inInput(value.text, value.size);
  int origin = offsetOf(value.text);
  if (origin < 0) origin = last_;
  for (size_t i = 0; value.substr_offsets[i] < all.size(); ++i) {
    size_t from = value.substr_offsets[i];
    size_t to = std::min<size_t>(value.substr_offsets[i + 1], all.size());
    std::string_view part = all.substr(from, to - from);
    int at = origin + static_cast<int>(from);
    switch (value.substr_types[i]) {
      case MD_TEXT_ENTITY:
        if (isNamedReference(part) || part.starts_with("&#"))
          raw(part, at, true);
        else
          escaped(part, at, true, true);
        break;
      case MD_TEXT_NULLCHAR:
        raw("&#xFFFD;", at, false);
        break;
      default:
        escaped(part, at, true, true);
        break;
    }
  }
}

// A block quote, list or item: nested in the page up to kMaxDepth.
void PageWriter::container(std::string_view open) {
  rawOpenAtContainer_.push_back(rawOpen_.size());
  if (++depth_ <= kMaxDepth) markup(open);
}

void PageWriter::leaveContainer(std::string_view close) {
  if (depth_-- <= kMaxDepth) markup(close);
  if (rawOpenAtContainer_.empty()) return;
  rawOpen_.resize(std::min(rawOpen_.size(), rawOpenAtContainer_.back()));
  rawOpenAtContainer_.pop_back();
}

// The elements open[from...] closed, the innermost first.
void PageWriter::closeOpen(const std::vector<std::string>& open, size_t from) {
  for (size_t i = open.size(); i > from; --i) markup("</" + open[i - 1] + ">");
}

// The inline text between two block boundaries ends: the HTML in it is made to end there too,
// every element it left open closed.
void PageWriter::endInline() {
  for (auto span = spans_.rbegin(); span != spans_.rend(); ++span)
    if (span->second) markup("</" + std::string(elementOf(span->first)) + ">");
  spans_.clear();
  if (image_ > 0) markup("\">");
  image_ = 0;
  if (inlineHtml_.empty()) return;
  RawHtmlCheck check = checkRawHtml({}, inlineHtml_);
  if (check.unusable) {
    for (auto [at, size] : inlinePieces_) page_.html.replace(at, size, size, ' ');
    note(page_.origins.at(inlinePieces_.front().first),
         "inline HTML left out: nothing ends it before its paragraph does");
  } else {
    markup(check.closing);
    closeOpen(check.open, 0);
  }
  inlineHtml_.clear();
  inlinePieces_.clear();
}

void PageWriter::finishHtmlBlock() {
  inHtml_ = false;
  RawHtmlCheck check = checkRawHtml(rawOpen_, block_);
  if (check.unusable) {
    note(blockLines_.empty() ? last_ : blockLines_.front().origin,
         "HTML block left out: nothing ends it before its block does");
  } else {
    for (size_t i = 0; i < blockLines_.size(); ++i) {
      const BlockLine& line = blockLines_[i];
      size_t end = i + 1 < blockLines_.size() ? blockLines_[i + 1].at : block_.size();
      raw(std::string_view(block_).substr(line.at, end - line.at), line.origin, line.contiguous);
    }
    markup(check.closing);
    // Formatting elements left open would be opened again in every paragraph after them.
    size_t keep = std::min(check.open.size(), static_cast<size_t>(kMaxDepth));
    for (size_t i = 0; i < keep; ++i)
      if (isFormattingElement(check.open[i])) keep = i;
    closeOpen(check.open, keep);
    check.open.resize(keep);
    rawOpen_ = std::move(check.open);
  }
  block_.clear();
  blockLines_.clear();
}

void PageWriter::enterBlock(MD_BLOCKTYPE type, void* detail) {
  endInline();
  switch (type) {
    case MD_BLOCK_QUOTE:
      container("<blockquote>");
      break;
    case MD_BLOCK_UL:
      container("<ul>");
      break;
    case MD_BLOCK_OL: {
      const auto* ol = static_cast<const MD_BLOCK_OL_DETAIL*>(detail);
      std::string open = "<ol";
      if (ol->start != 1) open += " start=\"" + std::to_string(ol->start) + "\"";
      if (ol->mark_delimiter == ')') open += " " + std::string(kDelimiterAttribute) + "=\")\"";
      container(open + ">");
      break;
    }
    case MD_BLOCK_LI:
      // Past the depth, items are at least kept apart.
      container("<li>");
      if (depth_ > kMaxDepth) markup("<br>");
      break;
    case MD_BLOCK_HR:
      markup("<hr>");
      break;
    case MD_BLOCK_H:
      markup("<h" + std::to_string(static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level) + ">");
      break;
    case MD_BLOCK_CODE: {
      inCode_ = true;
      // A fence whose info string is "selfdoc" holds an entry's text in source form.
      const MD_ATTRIBUTE& info = static_cast<const MD_BLOCK_CODE_DETAIL*>(detail)->info;
      bool selfdoc = std::string_view(info.text, info.size) == "selfdoc";
      markup(selfdoc ? "<pre><code class=\"language-selfdoc\">" : "<pre><code>");
      break;
    }
    case MD_BLOCK_HTML:
      inHtml_ = true;
      break;
    case MD_BLOCK_P:
      markup("<p>");
      break;
    case MD_BLOCK_TABLE:
      inTable_ = true;
      markup("<table>");
      break;
    case MD_BLOCK_THEAD:
      markup("<thead>");
      break;
    case MD_BLOCK_TBODY:
      markup("<tbody>");
      break;
    case MD_BLOCK_TR:
      markup("<tr>");
      break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD: {
      std::string cell = type == MD_BLOCK_TH ? "<th" : "<td";
      switch (static_cast<const MD_BLOCK_TD_DETAIL*>(detail)->align) {
        case MD_ALIGN_LEFT:
          cell += " align=\"left\"";
          break;
        case MD_ALIGN_CENTER:
          cell += " align=\"center\"";
          break;
        case MD_ALIGN_RIGHT:
          cell += " align=\"right\"";
          break;
        default:
          break;
      }
      markup(cell + ">");
      break;
    }
    default:
      break;
  }
}

void PageWriter::leaveBlock(MD_BLOCKTYPE type, void* detail) {
  endInline();
  switch (type) {
    case MD_BLOCK_QUOTE:
      leaveContainer("</blockquote>");
      break;
    case MD_BLOCK_UL:
      leaveContainer("</ul>");
      break;
    case MD_BLOCK_OL:
      leaveContainer("</ol>");
      break;
    case MD_BLOCK_LI:
      leaveContainer("</li>");
      break;
    case MD_BLOCK_H:
      markup("</h" + std::to_string(static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level) + ">");
      break;
    case MD_BLOCK_CODE:
      inCode_ = false;
      markup("</code></pre>");
      break;
    case MD_BLOCK_HTML:
      finishHtmlBlock();
      break;
    case MD_BLOCK_P:
      markup("</p>");
      break;
    case MD_BLOCK_TABLE:
      inTable_ = false;
      markup("</table>");
      break;
    case MD_BLOCK_THEAD:
      markup("</thead>");
      break;
    case MD_BLOCK_TBODY:
      markup("</tbody>");
      break;
    case MD_BLOCK_TR:
      markup("</tr>");
      break;
    case MD_BLOCK_TH:
      markup("</th>");
      break;
    case MD_BLOCK_TD:
      markup("</td>");
      break;
    default:
      break;
  }
}

void PageWriter::enterSpan(MD_SPANTYPE type, void* detail) {
  // An image is always written: its text goes into its alt attribute, never into the page.
  bool written =
      image_ == 0 && (type == MD_SPAN_IMG || spans_.size() < static_cast<size_t>(kMaxDepth));
  if (written) {
    switch (type) {
      case MD_SPAN_A:
        markup("<a href=\"");
        attribute(static_cast<const MD_SPAN_A_DETAIL*>(detail)->href);
        markup("\">");
        break;
      case MD_SPAN_IMG: {
        // The image stands where its address does: no text of it may come before.
        const MD_ATTRIBUTE& src = static_cast<const MD_SPAN_IMG_DETAIL*>(detail)->src;
        if (offsetOf(src.text) >= 0) last_ = offsetOf(src.text);
        markup("<img src=\"");
        attribute(src);
        markup("\" alt=\"");
        break;
      }
      default:
        written = !elementOf(type).empty();
        if (written) markup("<" + std::string(elementOf(type)) + ">");
        break;
    }
  }
  if (type == MD_SPAN_IMG) ++image_;
  spans_.emplace_back(type, written && type != MD_SPAN_IMG);
}

// md4c may leave a span it never entered, or leave spans out of order: a leave takes the
// innermost open span of its type, and one with none open is ignored.
void PageWriter::leaveSpan(MD_SPANTYPE type) {
  auto open = std::find_if(spans_.rbegin(), spans_.rend(),
                           [type](const auto& span) { return span.first == type; });
  if (open == spans_.rend()) return;
  bool written = open->second;
  spans_.erase(std::next(open).base());
  if (type == MD_SPAN_IMG && --image_ == 0) markup("\">");
  if (written) markup("</" + std::string(elementOf(type)) + ">");
}

void PageWriter::text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size) {
  int origin = offsetOf(text);
  std::string_view s = inInput(text, size);
  bool contiguous = origin >= 0;
  if (origin >= 0)
    last_ = origin;
  else
    origin = last_;
  if (inHtml_) {
    blockLines_.push_back({block_.size(), origin, contiguous});
    block_ += s;
    return;
  }
  bool inAlt = image_ > 0;
  switch (type) {
    case MD_TEXT_BR:
      if (!inAlt) markup("<br>");
      break;
    case MD_TEXT_SOFTBR:
      raw(inAlt ? " " : "\n", origin, false);
      break;
    case MD_TEXT_NULLCHAR:
      raw("&#xFFFD;", origin, false);
      break;
    case MD_TEXT_ENTITY:
      // md4c takes any name for an entity; one the parser would read otherwise stays as written.
      if (isNamedReference(s) || s.starts_with("&#"))
        raw(s, origin, contiguous);
      else
        escaped(s, origin, contiguous, inAlt);
      break;
    case MD_TEXT_CODE:
      // In a table a code span writes its "|" as "\\|", which md4c leaves to the reader.
      if (inTable_ && !inCode_ && s.find("\\|") != std::string_view::npos) {
        std::string code(s);
        for (size_t at = 0; (at = code.find("\\|", at)) != std::string::npos; ++at)
          code.erase(at, 1);
        escaped(code, origin, false, inAlt);
      } else {
        escaped(s, origin, contiguous, inAlt);
      }
      break;
    case MD_TEXT_HTML:
      if (inAlt) break;
      inlinePieces_.emplace_back(page_.html.size(), s.size());
      inlineHtml_ += s;
      raw(s, origin, contiguous);
      break;
    default:
      escaped(s, origin, contiguous, inAlt);
      break;
  }
}

std::optional<MarkdownPage> PageWriter::run(size_t from) {
  MD_PARSER parser{};
  parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH;
  parser.enter_block = onEnterBlock;
  parser.leave_block = onLeaveBlock;
  parser.enter_span = onEnterSpan;
  parser.leave_span = onLeaveSpan;
  parser.text = onText;
  last_ = static_cast<int>(from);
  // Standards mode: in quirks mode a table would not end the paragraph before it.
  markup("<!DOCTYPE html>");
  std::string_view body = md_.substr(from);
  if (md_parse(body.data(), static_cast<MD_SIZE>(body.size()), &parser, this) != 0)
    return std::nullopt;
  endInline();
  return std::move(page_);
}

}  // namespace

void OriginMap::add(size_t page, int markdown, bool contiguous) {
  if (!runs_.empty()) {
    const Run& last = runs_.back();
    if (last.page == page) {
      runs_.pop_back();
    } else if (last.contiguous
                   ? contiguous && markdown == last.markdown + static_cast<int>(page - last.page)
                   : !contiguous && markdown == last.markdown) {
      return;  // the same run goes on
    }
  }
  runs_.push_back({page, markdown, contiguous});
}

int OriginMap::at(size_t page) const {
  if (runs_.empty()) return 0;
  auto within = [&](size_t i) {
    return runs_[i].page <= page && (i + 1 == runs_.size() || runs_[i + 1].page > page);
  };
  if (hint_ >= runs_.size() || !within(hint_)) {
    if (hint_ + 1 < runs_.size() && within(hint_ + 1)) {
      ++hint_;
    } else {
      auto after = std::upper_bound(runs_.begin(), runs_.end(), page,
                                    [](size_t p, const Run& run) { return p < run.page; });
      hint_ = after == runs_.begin() ? 0 : static_cast<size_t>(after - runs_.begin()) - 1;
    }
  }
  const Run& run = runs_[hint_];
  if (!run.contiguous || page < run.page) return run.markdown;
  return run.markdown + static_cast<int>(page - run.page);
}

std::optional<MarkdownPage> makePage(std::string_view markdown, size_t from) {
  // md4c reads a byte past the end of its input where a link is left open at the end: it reads a
  // copy, whose terminating NUL is that byte.
  std::string input(markdown);
  return PageWriter(input).run(from);
}
