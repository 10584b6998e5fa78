// Code page 437, the character set of every text the viewer handles, and Unicode; and what the
// byte values stand for in the open document, which may hold characters of its own.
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

// The characters of the open document, byte by byte: what the terminal shows, the printer ports
// and the saved files write, and typed characters are looked up in. Every byte stands for its
// code page 437 character (cp437ToUnicode) until setOwnCharacter gives it one of the document's
// own.
char32_t byteCharacter(uint8_t b);
// The UTF-8 form of byteCharacter(b), 1 to 4 bytes.
std::string_view byteUtf8(uint8_t b);
// The code page 437 byte that writes byte b where only code page 437 can be written: b itself,
// or for a character of the document's own the nearest form it was given.
uint8_t byteNearestCp437(uint8_t b);
// Whether b stands for a character of the document's own rather than its code page 437 one.
bool byteIsOwnCharacter(uint8_t b);
// The byte that stands for c among the bytes from 0x80 and the document's own, -1 when none does.
// ASCII characters are their own bytes and are not looked up here.
int byteOfCharacter(char32_t c);
// Every byte back to its code page 437 character.
void useCp437Characters();
// Byte b stands for c, written as nearest where only code page 437 can be written. False, and
// nothing changes, when c does not take exactly one terminal cell (a control, a combining mark,
// a joiner, a wide character), which would move every cell after it.
bool setOwnCharacter(uint8_t b, char32_t c, uint8_t nearest);
