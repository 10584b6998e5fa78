// The open document's characters in the viewer's tables: what each byte shows and writes
// (platform/cp437) and what it folds to in the case-blind searches (input/keyboard).
#pragma once

#include "doc/character_table.h"

// Makes the bytes that may hold a document's own characters (the upper half and
// kSpareControlBytes, the bytes the viewer draws left out) stand for the table's characters, and
// the searches fold through its case pairs. A row that gives code page 437's character, a
// control or a character that does not take one cell leaves its byte as code page 437 has it.
// Null: code page 437 throughout.
void useCharacterTable(const CharacterTable* table);
