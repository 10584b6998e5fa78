/*
 * Measures text in screen columns and wraps glyphs into finished lines. LineWrapper carries one
 * open line across calls to add, with its column and highlight state; ended lines gather in
 * lines_, which takeLines can drain between calls. finish must come last, since it closes the open
 * line without starting another with its prefix. wrapGlyphs runs the whole sequence for text
 * already at hand.
 */
#include "markdown/wrapping.h"

#include <algorithm>
#include <utility>

#include "compiler/charset.h"
#include "compiler/unicode.h"

int columnsOf(char32_t c) {
  if (cp437Of(c) >= 0) return 1;
  CellFit fit = cellFitOf(c);
  return fit == CellFit::Dropped || fit == CellFit::NoCell ? 0 : 1;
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

void putText(Piece& line, const Glyph& glyph, bool lineStart) {
  if (glyph.kind == GlyphKind::Mark) return line.put(glyph.bytes(), glyph.origin);
  // This writes the extra "@" and falls through to the put below for the glyph itself. A prefix or
  // mark already on the line makes it non-empty, and the "@" stays single.
  if (lineStart && line.empty() && glyph.bytes() == "@") line.put("@", glyph.origin);
  line.put(glyph.bytes() == "\\" ? "\\\\" : glyph.bytes(), glyph.origin);
}

LineWrapper::LineWrapper(std::string_view first, std::string_view rest, int width, int origin,
                         bool sourceLines)
    : rest_(rest), width_(width), sourceLines_(sourceLines) {
  start(first, origin);
}

void LineWrapper::add(const Glyphs& glyphs, size_t from, size_t to) {
  size_t i = from;
  while (i < to) {
    GlyphKind kind = glyphs[i].kind;
    if (kind == GlyphKind::Space) {
      ++i;
    } else if (kind == GlyphKind::Break) {
      breakLine(glyphs[i++].origin);
    } else {
      // Marks belong to the word, so no blank comes between a highlight mark and the letters it
      // touches. A word split over two calls would be laid out as two words.
      size_t end = i;
      while (end < to &&
             (glyphs[end].kind == GlyphKind::Char || glyphs[end].kind == GlyphKind::Mark))
        ++end;
      word(glyphs, i, end);
      i = end;
    }
  }
}

std::vector<Piece> LineWrapper::takeLines() {
  std::vector<Piece> taken = std::move(lines_);
  lines_.clear();
  return taken;
}

std::vector<Piece> LineWrapper::finish(int origin) {
  if (highlighted_) line_.put(kHighlight, origin);
  line_.columns = column_;
  line_.fit();
  lines_.push_back(std::move(line_));
  line_ = {};
  return takeLines();
}

void LineWrapper::word(const Glyphs& glyphs, size_t from, size_t to) {
  int wide = widthOf(glyphs, from, to);
  // The 1 is the blank between words: at width 10 and column 6, a word of 3 fits (10) and one of 4
  // breaks (11). A line's first word is not tested, so one too wide stays whole.
  if (hasWords_ && column_ + 1 + wide > width_) breakLine(glyphs[from].origin);
  if (hasWords_) {
    line_.put(" ", glyphs[from].origin);
    ++column_;
  }
  for (size_t i = from; i < to; ++i) {
    putText(line_, glyphs[i], sourceLines_);
    if (glyphs[i].kind == GlyphKind::Mark) highlighted_ = !highlighted_;
  }
  column_ += wide;
  hasWords_ = true;
}

void LineWrapper::breakLine(int origin) {
  if (highlighted_) line_.put(kHighlight, origin);
  line_.columns = column_;
  line_.fit();
  lines_.push_back(std::move(line_));
  line_ = {};
  start(rest_, origin);
}

void LineWrapper::start(std::string_view prefix, int origin) {
  line_.put(prefix, origin);
  column_ = widthOf(prefix);
  hasWords_ = false;
  // breakLine closes the highlight in the text but leaves highlighted_ set, which is what reopens
  // it here, after the prefix.
  if (highlighted_) line_.put(kHighlight, origin);
}

std::vector<Piece> wrapGlyphs(const Glyphs& glyphs, std::string_view first, std::string_view rest,
                              int width, bool sourceLines) {
  LineWrapper wrapper(first, rest, width, glyphs.empty() ? 0 : glyphs.front().origin, sourceLines);
  wrapper.add(glyphs, 0, glyphs.size());
  return wrapper.finish(glyphs.empty() ? 0 : glyphs.back().origin);
}

bool hasText(const Glyphs& glyphs) {
  return std::any_of(glyphs.begin(), glyphs.end(),
                     [](const Glyph& g) { return g.kind == GlyphKind::Char; });
}
