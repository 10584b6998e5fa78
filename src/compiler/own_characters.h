// The characters a document holds that code page 437 lacks: the byte values they take in the
// table the document carries (doc/character_table.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "doc/character_table.h"

// used[b]: the document's texts or titles hold byte b.
using UsedBytes = std::array<bool, kByteValues>;

// The values a document's own characters take, in the order they are given out: the upper
// half's values that neither the document's code page 437 characters nor the viewer use, then
// the spare control values the document does not use.
std::vector<uint8_t> freeByteValues(const UsedBytes& used);

// The table of a document that uses the bytes used and holds characters (ascending, each of
// one cell, none with a code page 437 form): they take the free values in order while there
// are any, and fitted says how many did. Every other row is its byte's code page 437
// character. Each row's other case, nearest byte and search key follow from its character.
CharacterTable ownCharacterTable(std::span<const char32_t> characters, const UsedBytes& used,
                                 size_t& fitted);

// The nearest code page 437 byte of c, a character of a document's own: its nearest form
// when that is one printable byte, else '?'.
uint8_t nearestByteOf(char32_t c);
