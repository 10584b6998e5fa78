// The search key of each byte value: the bytes a search takes for one another share a key. Case
// and accents are set aside (e, E, é, É and è are one letter), as the HTML page's search sets
// them aside, and the line feed shares the space's key, so that a phrase is found where a line
// end stands between its words. A key is a byte value, the smallest of its group, so a search
// compares one byte with another.
#pragma once

#include <array>
#include <cstdint>

using SearchKeys = std::array<uint8_t, 256>;

// Code page 437's keys, built into the viewer for documents without characters of their own.
const SearchKeys& classicSearchKeys();

// The keys every case-blind search goes through: the classic ones, until a document that
// carries its own characters replaces them with the keys of its table.
extern SearchKeys searchKeys;
