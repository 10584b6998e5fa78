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

// The nearest code page 437 form of c, a character code page 437 lacks, as document bytes: its
// base letter for Latin letters with marks, an ASCII spelling for quotes, dashes, spaces and a
// few signs ("EUR" for the euro sign). Empty when there is no sensible one (CJK, emoji, arrows).
std::string_view transliterationOf(char32_t c);

// Characters (code points) in the first bytes of text, counting malformed bytes as one each.
int countCharacters(std::string_view text);

// Appends the source form of the CP437 byte b: its UTF-8 character when it is text (0x20 to
// 0x7E and 0x80 to 0xFF that read back as the same byte), else false and nothing appended.
bool appendUtf8Of(uint8_t b, std::string& out);
