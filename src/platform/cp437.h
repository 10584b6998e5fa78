// Code page 437, the character set of every text the viewer handles, and Unicode.
#pragma once

#include <cstdint>
#include <string_view>

// The Unicode character that shows CP437 byte b: box drawing, shades, accented letters, and the
// pictures of 0x01-0x1F and 0x7F. Byte 0 shows as a space.
char32_t cp437ToUnicode(uint8_t b);

// The UTF-8 form of cp437ToUnicode(b), 1 to 3 bytes.
std::string_view cp437Utf8(uint8_t b);

// The CP437 byte from 0x20 to 0xFF that shows the character c, or -1 when CP437 has none.
// Control characters and the pictures of 0x01-0x1F map to -1: they are never text.
int cp437FromUnicode(char32_t c);

// Appends the UTF-8 encoding of c to out (which must have room for 4 bytes); returns the count.
int encodeUtf8(char32_t c, char* out);
