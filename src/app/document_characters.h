// The open document's characters in the viewer's tables: what each byte shows and writes
// (platform/cp437), its case (input/keyboard) and its search key (text/search_keys).
#pragma once

#include "doc/character_table.h"
#include "text/search_keys.h"

// Makes the bytes that may hold a document's own characters (the upper half and
// kSpareControlBytes, the bytes the viewer draws left out) stand for the table's characters, the
// case-blind comparisons fold through its case pairs and the searches through its search keys. A
// row that gives code page 437's character, a control or a character that does not take one cell
// leaves its byte as code page 437 has it. Null: code page 437 throughout.
void useCharacterTable(const CharacterTable* table);

// The search keys of a table: bytes whose search keys agree (the same letter, whatever its case
// and accents) share one, the smallest of them; the line feed shares the space's.
SearchKeys searchKeysOf(const CharacterTable& table);
