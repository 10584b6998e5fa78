/*
 * Turns heading text and link destinations into lower-case keys under which a topic's title can be
 * looked up. Each heading is filed twice, by its numbered anchor and by its folded text. A link's
 * fragment is unescaped and folded but loses no punctuation, so it matches only if it already
 * spells the anchor. Both paths decode UTF-8, lower each character and encode it again.
 */
#include "markdown/anchors.h"

#include "compiler/charset.h"

namespace {

// The ranges choose one to four bytes: U+00EA falls in the second and becomes C3 AA.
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
  // 0xD7 is the multiplication sign amid the Latin-1 capitals, so it must not shift.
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
  // Digits are tested on h itself, since setting bit 0x20 would turn control bytes 0x10 to 0x19
  // into digits.
  if (h >= '0' && h <= '9') return h - '0';
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

}  // namespace

std::string headingAnchor(std::string_view text) {
  std::string anchor;
  for (size_t at = 0; at < text.size();) {
    int length = 1;
    int32_t c = decodeUtf8(text, at, length);
    at += static_cast<size_t>(length);
    if (c < 0 || leftOutOfAnchors(static_cast<char32_t>(c))) continue;
    char32_t lower = lowerOf(static_cast<char32_t>(c));
    // Each space gives its own dash, so "A & B" becomes "a--b".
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
    // Both digits must be valid; otherwise the "%" stays as written.
    if (low >= 0) {
      bytes += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      bytes += href[i];
    }
  }
  // Decoding waits until here because one character may span several escapes.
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
      // A blank is only noted, and written before the next character, so leading and trailing ones
      // vanish.
      space = !folded.empty();
      continue;
    }
    if (space) folded += ' ';
    space = false;
    appendUtf8(c < 0 ? U'\uFFFD' : lowerOf(static_cast<char32_t>(c)), folded);
  }
  return folded;
}

void TopicHeadings::add(const std::string& title) {
  std::string anchor = headingAnchor(title);
  int& seen = anchorsSeen[anchor];
  // The third "Printing" finds 2 here and becomes "printing-2".
  if (seen++ > 0) anchor += "-" + std::to_string(seen - 1);
  byAnchor.emplace(anchor, title);
  byText.emplace(foldedText(title), title);
}
