// Inline Markdown text as glyphs, and glyphs wrapped into lines of the source format.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A highlight mark in source form: it turns the highlight on or off.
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

// The columns c takes in the document: one, none for a character that is dropped or takes no
// cell (a mark joins the letter before it, or is left out).
int columnsOf(char32_t c);

// The columns of glyphs[from, to).
int widthOf(const Glyphs& glyphs, size_t from, size_t to);

// The columns of UTF-8 text, each character as columnsOf counts it.
int widthOf(std::string_view utf8);

// Puts a glyph on a text line of an entry: a backslash escaped, and an "@" doubled when it
// starts a line of the source (lineStart), so that it is no directive.
void putText(Piece& line, const Glyph& glyph, bool lineStart);

// The most columns a line takes: a longer word, or a longer line of code, is cut into lines of
// this many, so that no paragraph is held whole and every line fits in an entry.
inline constexpr int kLongestLine = 4096;

// Lays out glyphs in lines of at most width columns, the first after the prefix first, the others
// after rest, a few words at a time. A word wider than a line stays whole on a line of its own
// (the entry window scrolls sideways to it) rather than being cut in two. A highlight open at a
// line's end is closed there and opened again on the next line. Lines that go behind something
// else in the source (the cells of a table) are not sourceLines.
class LineWrapper {
 public:
  LineWrapper(std::string_view first, std::string_view rest, int width, int origin,
              bool sourceLines = true);

  // Lays out glyphs[from, to), which end at a blank, a break or the end of the text.
  void add(const Glyphs& glyphs, size_t from, size_t to);
  // The lines ended so far, taken out.
  std::vector<Piece> takeLines();
  // Every line not yet taken, the last one ended too.
  std::vector<Piece> finish(int origin);

 private:
  void word(const Glyphs& glyphs, size_t from, size_t to);
  void breakLine(int origin);
  void start(std::string_view prefix, int origin);

  std::string rest_;
  int width_;
  bool sourceLines_;
  std::vector<Piece> lines_;
  Piece line_;
  int column_ = 0;
  bool hasWords_ = false;
  bool highlighted_ = false;
};

// All of glyphs laid out by a LineWrapper.
std::vector<Piece> wrapGlyphs(const Glyphs& glyphs, std::string_view first, std::string_view rest,
                              int width, bool sourceLines = true);

// Whether glyphs hold a character, not only blanks and marks.
bool hasText(const Glyphs& glyphs);
