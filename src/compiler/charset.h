// Source text (UTF-8) to document text (code page 437) and back, one character at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Decodes the UTF-8 character at text[at]; sets length to its byte count. Returns the character,
// or -1 for a malformed sequence (length is then 1).
int32_t decodeUtf8(std::string_view text, size_t at, int& length);

// cp437FromUnicode, with the answers for the first 2048 characters kept in a table.
int cp437Of(char32_t c);
// That table: the byte (or -1) of each character below U+0800, the ones UTF-8 writes in at most
// two bytes.
const int16_t* cp437SmallTable();

// The nearest code page 437 form of c, for a character a document cannot hold, as document
// bytes: its compatibility decomposition without marks where that is made of code page 437
// characters (A for Á, ... for …, TM for ™), else a spelling of ours (quotes and dashes as
// ASCII ones, O for Ø, EUR for €). Empty when there is no sensible one (CJK, emoji, arrows).
std::string transliterationOf(char32_t c);

// The narrow symbol of the same meaning as the wide character c (✓ for ✅, ✗ for ❌), or 0.
char32_t narrowSymbolOf(char32_t c);

// Characters (code points) in the first bytes of text, counting malformed bytes as one each.
int countCharacters(std::string_view text);

// Appends the source form of the CP437 byte b: its UTF-8 character when it is text (0x20 to
// 0x7E and 0x80 to 0xFF that read back as the same byte), else false and nothing appended.
bool appendUtf8Of(uint8_t b, std::string& out);

// Appends prefix and the byte b in two upper-case hexadecimal digits: "\\x" gives the source
// format's escape, "%" a URL's.
void appendHexByte(std::string_view prefix, uint8_t b, std::string& out);
