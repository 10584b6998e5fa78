/*
 * Turns the entities and link addresses md4c reports into the UTF-8 text a reader sees. A single
 * entity is resolved by arithmetic or table lookup and comes back unchanged when neither applies.
 * An attribute is walked piece by piece, its entity pieces go through that same decoding, and
 * control characters are escaped only in the joined result.
 */
#include "markdown/entities.h"

#include <cstdint>
#include <utility>

#include "platform/cp437.h"

namespace {

std::string utf8Of(char32_t c) {
  char bytes[4];
  return {bytes, static_cast<size_t>(encodeUtf8(c, bytes))};
}

}  // namespace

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
  // At least one character must stand between "&" and ";", so name[0] below can be read.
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
      // Testing the range before multiplying keeps value at or below 0x10FFFF * 16 + 15, which
      // fits 32 bits.
      if (digit < 0 || value > 0x10FFFF) return std::string(entity);
      value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
    }
    // Zero, surrogates and values past Unicode's end have no valid UTF-8 form: "&#xD800;" gives
    // U+FFFD.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) value = 0xFFFD;
    return utf8Of(value);
  }
  for (auto [known, c] : kNamed)
    if (name == known) return utf8Of(c);
  return std::string(entity);
}

std::string attributeText(const MD_ATTRIBUTE& attribute, std::string_view all) {
  std::string decoded;
  // md4c ends the offsets with the text's full length, which stops the loop; a shortened all stops
  // it sooner.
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
  // Escaping after decoding also catches a control character written as "&#10;": byte 0x0A becomes
  // "%0A". Bytes from 0x80 up pass, so UTF-8 sequences stay whole.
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
