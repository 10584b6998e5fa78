// A compiled document back into source form, and a readable table of its header and records.
#pragma once

#include <string>
#include <string_view>

#include "compiler/diagnostic.h"
#include "compiler/source.h"

// The source that rebuilds the document. For documents the compiler made this is the nested
// form it would have been written in; for others, options spell out whatever the compiler would
// compute differently. What no source can rebuild (a NUL inside a text, bytes after a title's NUL,
// a reserved field) goes into warnings, which name file, where the document was read from.
std::string extractSource(const CompiledDocument& document, std::string_view file,
                          Diagnostics& warnings);

// The header and the records as a table, flags by name, titles as UTF-8.
std::string dumpDocument(const CompiledDocument& document);

// The entry flags by name ("print save frame=double"), empty for 0.
std::string flagNames(uint16_t flags);
