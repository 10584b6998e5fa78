// A compiled document back into source form.
#pragma once

#include <string>
#include <string_view>

#include "compiler/diagnostic.h"
#include "compiler/source.h"
#include "doc/character_table.h"

// The source that rebuilds the document. For documents the compiler made this is the nested
// form it would have been written in; for others, options spell out whatever the compiler would
// compute differently. The record of the document's character table is no entry of it: the
// source holds the characters, and building it makes the table again. What no source can
// rebuild (a NUL inside a text, bytes after a title's NUL, a reserved field) goes into warnings,
// which name file, where the document was read from.
std::string extractSource(const CompiledDocument& document, std::string_view file,
                          Diagnostics& warnings);

// The document's own character table: the index of the record holding it (table filled in),
// or -1 when the header names none or its record holds no table.
int findCharacterTable(const CompiledDocument& document, CharacterTable& table);

// The source form of bytes that stand on one line: escapes for marks and control bytes, UTF-8
// for the rest (through table, when the document has one); a space or tab at either end that an
// editor could lose is escaped too.
std::string sourceLine(std::string_view bytes, bool isTitle, const CharacterTable* table = nullptr);

// The text as source lines, each ended by a line feed, the format's escapes in them.
std::string sourceText(std::string_view text, const CharacterTable* table = nullptr);

// The options of an entry's braces that the compiler would not give it by itself, without the
// braces and without keys; empty when there are none.
std::string entrySourceOptions(const EntryRecord& record, std::string_view text);

// The entry flags by name ("print save frame=double"), empty for 0.
std::string flagNames(uint16_t flags);
