#include "markdown/sections.h"

#include <algorithm>
#include <utility>

#include "compiler/charset.h"
#include "compiler/diagnostic.h"
#include "doc/format.h"

namespace {

// A title in source form: blanks run together, a backslash and "{" escaped, cut at a word to
// max characters (with a warning when warn is given).
Piece titleOf(const Glyphs& glyphs, int max, int origin, const WarnAt* warn) {
  Piece title;
  int width = 0;
  bool space = false;
  size_t wordEnd = 0;  // the bytes and columns of the title up to its last blank
  int wordEndWidth = 0;
  for (const Glyph& glyph : glyphs) {
    if (glyph.kind != GlyphKind::Char) {
      space = width > 0;
      continue;
    }
    int wide = (space ? 1 : 0) + glyph.width;
    if (width + wide > max) {
      // Cut at a word, and without the comma or colon that led on to the next one.
      if (space) {
        wordEnd = title.text.size();
        wordEndWidth = width;
      }
      if (wordEnd > 0) {
        while (wordEnd > 1 &&
               std::string_view(",;:").find(title.text[wordEnd - 1]) != std::string_view::npos) {
          --wordEnd;
          --wordEndWidth;
        }
        title.text.resize(wordEnd);
        title.origin.resize(wordEnd);
        width = wordEndWidth;
      }
      if (warn) (*warn)(origin, "title cut to its first " + std::to_string(width) + " characters");
      break;
    }
    if (space) {
      wordEnd = title.text.size();
      wordEndWidth = width;
      title.put(" ", glyph.origin);
    }
    space = false;
    width += wide;
    title.put(glyph.bytes() == "\\"  ? "\\\\"
              : glyph.bytes() == "{" ? "\\x7B"
                                     : glyph.bytes(),
              glyph.origin);
  }
  return title;
}

// The file's name without its folder and extension, as a title's glyphs.
Glyphs stemOf(std::string_view file) {
  std::string_view stem = file.substr(file.find_last_of('/') + 1);
  stem = stem.substr(0, stem.find_last_of('.'));
  Glyphs glyphs;
  for (size_t at = 0; at < stem.size();) {
    int length = 1;
    int32_t c = decodeUtf8(stem, at, length);
    glyphs.push_back({c == ' ' ? GlyphKind::Space : GlyphKind::Char,
                      stem.substr(at, static_cast<size_t>(length)), 0,
                      c < 0 ? 1 : columnsOf(static_cast<char32_t>(c))});
    at += static_cast<size_t>(length);
  }
  return glyphs;
}

// The first line of each part of body, each part within what an entry holds. A part ends after
// its last blank line when that keeps at least half of it, else where the next line would not
// fit. A line's columns are at least the bytes it compiles to.
std::vector<size_t> partStarts(const std::vector<Piece>& body) {
  std::vector<size_t> starts{0};
  size_t size = 0;
  size_t afterBlank = 0;  // the line after the part's last blank line (0: none yet)
  size_t sizeAtBlank = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    size_t bytes = static_cast<size_t>(widthOf(body[i].text)) + 1;
    if (size + bytes > kMaxTextLength && i > starts.back()) {
      bool atBlank = afterBlank > starts.back() && sizeAtBlank >= kMaxTextLength / 2;
      starts.push_back(atBlank ? afterBlank : i);
      size = atBlank ? size - sizeAtBlank : 0;
      afterBlank = 0;
    }
    size += bytes;
    if (body[i].empty()) {
      afterBlank = i + 1;
      sizeAtBlank = size;
    }
  }
  return starts;
}

class SourceWriter {
 public:
  SourceWriter(MarkdownDocument& document, std::string_view file, const WarnAt& warn)
      : document_(document), file_(file), warn_(warn) {}

  GeneratedSource run();

 private:
  void directive(std::string_view name, const Piece& title, const Piece& options, int origin);
  Piece menuOption();
  // Lines [from, to) of body, then the blank line that ends an entry.
  void lines(const std::vector<Piece>& body, size_t from, size_t to, int origin);
  // The section's text as one topic, or as parts "Title (2/3)" when it is too long (starts
  // are the parts' first lines); title is its title in source form.
  void topics(Section& s, const Piece& title, const std::vector<size_t>& starts);
  void entries(size_t index);
  void introAndStatus(size_t titleHeading);

  MarkdownDocument& document_;
  std::string file_;
  const WarnAt& warn_;
  Piece out_;
  std::vector<std::vector<size_t>> children_;
  Glyphs documentTitle_;
  int documentOrigin_ = 0;
};

void SourceWriter::directive(std::string_view name, const Piece& title, const Piece& options,
                             int origin) {
  out_.put(name, origin);
  if (!title.empty()) {
    out_.put(" ", origin);
    out_.put(title);
  }
  if (!options.empty()) {
    out_.put(" {", origin);
    out_.put(options);
    out_.put("}", origin);
  }
  out_.put("\n", origin);
}

void SourceWriter::lines(const std::vector<Piece>& body, size_t from, size_t to, int origin) {
  for (size_t i = from; i < to; ++i) {
    out_.put(body[i]);
    out_.put("\n", body[i].origin.empty() ? origin : body[i].origin.back());
  }
  out_.put("\n", origin);
}

void SourceWriter::topics(Section& s, const Piece& title, const std::vector<size_t>& starts) {
  if (starts.size() == 1) {
    directive("@topic", title, s.options, s.origin);
    lines(s.body, 0, s.body.size(), s.origin);
  } else {
    warn_(s.origin, "the text under this heading is longer than an entry holds (" +
                        formatCount(kMaxTextLength) + " bytes): split into " +
                        std::to_string(starts.size()) + " parts");
    for (size_t k = 0; k < starts.size(); ++k) {
      std::string suffix = " (" + std::to_string(k + 1) + "/" + std::to_string(starts.size()) + ")";
      Piece part = titleOf(s.title, kMaxEntryTitleLength - static_cast<int>(suffix.size()),
                           s.origin, nullptr);
      part.put(suffix, s.origin);
      directive("@topic", part, s.options, s.origin);
      lines(s.body, starts[k], k + 1 < starts.size() ? starts[k + 1] : s.body.size(), s.origin);
    }
  }
  std::vector<Piece>().swap(s.body);
}

// A heading with headings under it opens their submenu; its own text, if any, comes first in
// it. Levels only grow on the way down, so this recursion is at most six deep.
void SourceWriter::entries(size_t index) {
  Section& s = document_.sections[index];
  std::vector<size_t> starts = partStarts(s.body);
  // A text in parts has titles of its own, cut further.
  bool inParts = children_[index].empty() && starts.size() > 1;
  Piece title = titleOf(s.title, kMaxEntryTitleLength, s.origin, inParts ? nullptr : &warn_);
  if (children_[index].empty()) return topics(s, title, starts);
  bool ownText = !s.body.empty();
  directive("@menu", title, ownText ? Piece{} : s.options, s.origin);
  if (ownText) topics(s, title, starts);
  for (size_t child : children_[index]) entries(child);
  out_.put("@end\n\n", s.origin);
}

void SourceWriter::introAndStatus(size_t titleHeading) {
  Section& intro = document_.sections.front();
  Piece introTitle;
  if (document_.introTitle)
    introTitle =
        titleOf(*document_.introTitle, kMaxEntryTitleLength, document_.introTitleOrigin, &warn_);
  if (titleHeading) {
    Section& heading = document_.sections[titleHeading];
    if (document_.title && !document_.introTitle)
      introTitle = titleOf(heading.title, kMaxEntryTitleLength, heading.origin, &warn_);
    if (!heading.options.empty()) {
      if (!intro.options.empty())
        warn_(heading.options.origin.front(), "entry options given twice: the later ones kept");
      intro.options = std::move(heading.options);
    }
    if (!intro.body.empty() && !heading.body.empty()) intro.body.emplace_back();
    for (Piece& line : heading.body) intro.body.push_back(std::move(line));
    std::vector<Piece>().swap(heading.body);
  }
  std::vector<size_t> starts = partStarts(intro.body);
  if (!intro.body.empty() || !intro.options.empty() || !introTitle.empty()) {
    directive("@intro", introTitle, intro.options, intro.origin);
    lines(intro.body, 0, starts.size() > 1 ? starts[1] : intro.body.size(), intro.origin);
  }
  if (document_.status) {
    const StatusLine& status = *document_.status;
    int origin = status.options.origin.empty() ? 0 : status.options.origin[0];
    directive("@status", {}, status.options, origin);
    const Piece& text = status.text;
    for (size_t start = 0; start < text.text.size();) {
      size_t end = std::min(text.text.find('\n', start), text.text.size());
      int lineOrigin = text.origin[start];
      // A line starting with one "@" is text, never a directive; "@@" is read as in a source.
      if (text.text[start] == '@' && text.text.substr(start, 2) != "@@") out_.put("@", lineOrigin);
      for (size_t i = start; i < end; ++i) out_.put(text.text.substr(i, 1), text.origin[i]);
      out_.put("\n", lineOrigin);
      start = end + 1;
    }
    out_.put("\n", origin);
  }
  if (document_.editHelp) {
    EditHelp& help = *document_.editHelp;
    directive("@edithelp", help.title, help.options, help.origin);
    lines(help.body, 0, help.body.size(), help.origin);
    std::vector<Piece>().swap(help.body);
  }
  // An intro too long for its entry goes on in the first topics of the topics menu.
  if (starts.size() > 1) {
    warn_(intro.origin, "the intro is longer than an entry holds (" + formatCount(kMaxTextLength) +
                            " bytes): split into " + std::to_string(starts.size()) +
                            " parts, the others topics");
    for (size_t k = 1; k < starts.size(); ++k) {
      std::string suffix = " (" + std::to_string(k + 1) + "/" + std::to_string(starts.size()) + ")";
      Piece title = titleOf(documentTitle_, kMaxEntryTitleLength - static_cast<int>(suffix.size()),
                            documentOrigin_, nullptr);
      title.put(suffix, intro.origin);
      directive("@topic", title, intro.options, intro.origin);
      lines(intro.body, starts[k], k + 1 < starts.size() ? starts[k + 1] : intro.body.size(),
            intro.origin);
    }
  }
  std::vector<Piece>().swap(intro.body);
}

// menu=NAME when the front matter names the topics menu: the name as a title is written, and the
// bytes that part options escaped.
Piece SourceWriter::menuOption() {
  Piece option;
  if (!document_.menu) return option;
  Piece name = titleOf(*document_.menu, kMaxEntryTitleLength, document_.menuOrigin, &warn_);
  if (name.empty()) return option;
  option.put("menu=", document_.menuOrigin);
  for (size_t i = 0; i < name.text.size(); ++i) {
    char c = name.text[i];
    option.put(c == ' '   ? "\\x20"
               : c == ',' ? "\\x2C"
               : c == '}' ? "\\x7D"
                          : std::string_view(&name.text[i], 1),
               name.origin[i]);
  }
  return option;
}

GeneratedSource SourceWriter::run() {
  std::vector<Section>& sections = document_.sections;
  size_t size = 0;
  for (const Section& s : sections) {
    size += s.options.text.size() + 128;  // the directive line, the blank line and @end
    for (const Piece& line : s.body) size += line.text.size() + 1;
  }
  out_.text.reserve(size);
  out_.origin.reserve(size);

  auto levelOne = std::count_if(sections.begin() + 1, sections.end(),
                                [](const Section& s) { return s.level == 1; });
  size_t titleHeading = sections.size() > 1 && sections[1].level == 1 && levelOne == 1 &&
                                !(document_.title && document_.introTitle)
                            ? 1
                            : 0;
  if (document_.title) {
    documentTitle_ = *document_.title;
    documentOrigin_ = document_.titleOrigin;
  } else if (titleHeading) {
    documentTitle_ = sections[1].title;
    documentOrigin_ = sections[1].origin;
  } else {
    documentTitle_ = stemOf(file_);
  }
  directive("@document", titleOf(documentTitle_, kMaxDocumentTitleLength, documentOrigin_, &warn_),
            menuOption(), documentOrigin_);
  if (!document_.colour.empty()) {
    int origin = document_.colour.origin.front();
    out_.put("@colour ", origin);
    out_.put(document_.colour);
    out_.put("\n", origin);
  }
  out_.put("\n", documentOrigin_);
  introAndStatus(titleHeading);

  // Each heading's menu is that of the nearest heading above it of a lower level.
  children_.assign(sections.size(), {});
  std::vector<size_t> top;
  std::vector<size_t> above;
  for (size_t i = titleHeading + 1; i < sections.size(); ++i) {
    while (!above.empty() && sections[above.back()].level >= sections[i].level) above.pop_back();
    (above.empty() ? top : children_[above.back()]).push_back(i);
    above.push_back(i);
  }
  for (size_t index : top) entries(index);
  return {std::move(out_.text), std::move(out_.origin), std::nullopt};
}

}  // namespace

GeneratedSource writeSource(MarkdownDocument& document, std::string_view file, const WarnAt& warn) {
  return SourceWriter(document, file, warn).run();
}
