#include "markdown/anchors.h"

#include <md4c.h>

#include "compiler/charset.h"
#include "doc/format.h"
#include "markdown/entities.h"
#include "markdown/wrapping.h"

namespace {

void appendUtf8(char32_t c, std::string& out) {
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
}

// The small letter of the capitals of the Latin, Greek and Cyrillic alphabets most documents
// use; every other character as it is.
char32_t lowerOf(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  if ((c >= 0x391 && c <= 0x3A9) || (c >= 0x410 && c <= 0x42F)) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

bool isBlank(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The characters an anchor leaves out: ASCII and Latin-1 punctuation and symbols, and the
// punctuation, symbol and emoji blocks above.
bool leftOutOfAnchors(char32_t c) {
  if (c < 0x80) {
    bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                c == ' ' || (c >= 'A' && c <= 'Z');
    return !word;
  }
  if (c < 0x100)
    return !(c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7));
  return (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || c >= 0x1F000;
}

int hexValue(char h) {
  char lower = static_cast<char>(h | 0x20);
  if (h >= '0' && h <= '9') return h - '0';
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// A pass over the Markdown that reads the text of every heading.
struct HeadingReader {
  TopicHeadings found;
  std::map<std::string, int> anchorsSeen;
  int level = 0;       // of the heading being read, 0 outside one
  int containers = 0;  // lists and quotes open
  bool titleTaken = false;
  std::string text;

  void heading() {
    std::string anchor = headingAnchor(text);
    int& seen = anchorsSeen[anchor];
    if (seen++ > 0) anchor += "-" + std::to_string(seen - 1);
    bool topic = containers == 0 && level <= 3 && (level > 1 || titleTaken);
    if (level == 1) titleTaken = true;
    if (!topic) return;
    std::string title = titleOf(text);
    found.byAnchor.emplace(anchor, title);
    found.byText.emplace(foldedText(title), title);
  }

  // As the converter titles an entry: blanks run together, cut to the columns a title holds.
  static std::string titleOf(std::string_view text) {
    std::string title;
    int columns = 0;
    std::string_view folded = text;
    bool space = false;
    for (size_t at = 0; at < folded.size();) {
      int length = 1;
      int32_t c = decodeUtf8(folded, at, length);
      std::string_view bytes = folded.substr(at, static_cast<size_t>(length));
      at += static_cast<size_t>(length);
      if (c >= 0 && isBlank(static_cast<char32_t>(c))) {
        space = !title.empty();
        continue;
      }
      int wide = (space ? 1 : 0) + (c < 0 ? 1 : columnsOf(static_cast<char32_t>(c)));
      if (columns + wide > kMaxEntryTitleLength) break;
      if (space) title += ' ';
      space = false;
      columns += wide;
      title += bytes;
    }
    return title;
  }

  static int enterBlock(MD_BLOCKTYPE type, void* detail, void* self) {
    auto& r = *static_cast<HeadingReader*>(self);
    if (type == MD_BLOCK_QUOTE || type == MD_BLOCK_LI) ++r.containers;
    if (type == MD_BLOCK_H) {
      r.level = static_cast<int>(static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level);
      r.text.clear();
    }
    return 0;
  }
  static int leaveBlock(MD_BLOCKTYPE type, void*, void* self) {
    auto& r = *static_cast<HeadingReader*>(self);
    if (type == MD_BLOCK_QUOTE || type == MD_BLOCK_LI) --r.containers;
    if (type == MD_BLOCK_H) {
      r.heading();
      r.level = 0;
    }
    return 0;
  }
  static int span(MD_SPANTYPE, void*, void*) { return 0; }
  static int onText(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self) {
    auto& r = *static_cast<HeadingReader*>(self);
    if (r.level == 0 || type == MD_TEXT_HTML) return 0;
    std::string_view s(text, size);
    if (type == MD_TEXT_ENTITY)
      r.text += decodeEntity(s);
    else if (type == MD_TEXT_BR || type == MD_TEXT_SOFTBR)
      r.text += ' ';
    else if (type != MD_TEXT_NULLCHAR)
      r.text += s;
    return 0;
  }
};

}  // namespace

std::string headingAnchor(std::string_view text) {
  std::string anchor;
  for (size_t at = 0; at < text.size();) {
    int length = 1;
    int32_t c = decodeUtf8(text, at, length);
    at += static_cast<size_t>(length);
    if (c < 0 || leftOutOfAnchors(static_cast<char32_t>(c))) continue;
    char32_t lower = lowerOf(static_cast<char32_t>(c));
    appendUtf8(lower == ' ' ? U'-' : lower, anchor);
  }
  return anchor;
}

std::string linkAnchor(std::string_view href) {
  if (!href.starts_with("#")) return {};
  std::string bytes;
  for (size_t i = 1; i < href.size(); ++i) {
    int high = i + 2 < href.size() && href[i] == '%' ? hexValue(href[i + 1]) : -1;
    int low = high >= 0 ? hexValue(href[i + 2]) : -1;
    if (low >= 0) {
      bytes += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      bytes += href[i];
    }
  }
  return foldedText(bytes);
}

std::string foldedText(std::string_view text) {
  std::string folded;
  bool space = false;
  for (size_t at = 0; at < text.size();) {
    int length = 1;
    int32_t c = decodeUtf8(text, at, length);
    at += static_cast<size_t>(length);
    if (c >= 0 && isBlank(static_cast<char32_t>(c))) {
      space = !folded.empty();
      continue;
    }
    if (space) folded += ' ';
    space = false;
    appendUtf8(c < 0 ? U'\uFFFD' : lowerOf(static_cast<char32_t>(c)), folded);
  }
  return folded;
}

TopicHeadings topicHeadings(std::string_view markdown) {
  HeadingReader reader;
  MD_PARSER parser{};
  parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH;
  parser.enter_block = HeadingReader::enterBlock;
  parser.leave_block = HeadingReader::leaveBlock;
  parser.enter_span = HeadingReader::span;
  parser.leave_span = HeadingReader::span;
  parser.text = HeadingReader::onText;
  md_parse(markdown.data(), static_cast<MD_SIZE>(markdown.size()), &parser, &reader);
  return reader.found;
}
