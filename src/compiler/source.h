// The source format: a UTF-8 text of directive lines ("@document", "@topic", ...) and entry text,
// compiled into the records and texts of a document (see docs/format.md): code page 437, and the
// document's own table for the characters code page 437 lacks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/diagnostic.h"
#include "compiler/source_lines.h"
#include "doc/format.h"

// A compiled document before it is laid out: writeDocument(header, records, texts) gives its
// bytes (textOffset and textLength are set there).
struct CompiledDocument {
  DocumentHeader header;
  std::vector<EntryRecord> records;
  std::vector<std::string> texts;
};

// How a source is read, beyond what the source says.
struct CompileOptions {
  // A character the document cannot hold (a wide one, one that takes no cell, one its table has
  // no room for) takes its nearest form, with a warning, instead of being an error.
  bool transliterate = false;
};

// Where compileLines hands the texts, in record order: add takes each entry's text as the entry
// ends. restart comes before the source is compiled again (see compileLines): the texts added
// until then are void, and records is how many records the document will have.
struct TextSink {
  std::function<void(std::string_view text)> add;
  std::function<void(int records)> restart;
};

// Compiles the source lines give, the text of file (the name its diagnostics carry), handing
// each entry's text to texts as it is complete; the document returned has the records (with
// their textLength) and no texts. A source that holds characters code page 437 lacks is read a
// second time, once they are all known, for the document's own table: the texts are handed out
// again and the table's record comes last. Every character the document cannot hold is an error
// (or a warning with options.transliterate), each kind once at its first place; the errors but
// the last go to warnings, the last throws ToolError, as does the first fault of any other kind.
// Warnings go to warnings, in source order, once the source has been read.
CompiledDocument compileLines(SourceLines& lines, std::string_view file, Diagnostics& warnings,
                              const CompileOptions& options, const TextSink& texts);

// The same for a source in memory, the texts kept in the document.
CompiledDocument compileSource(std::string_view source, std::string_view file,
                               Diagnostics& warnings, const CompileOptions& options = {});

// The entries the directive lines of the source begin, and the record that names the menu when
// @document has menu=: the records compileLines makes of it when it compiles. Reading the source
// once before compiling it sizes the record table, so that the texts can be written in place as
// they come.
int countEntries(SourceLines& lines);

// The document's bytes.
std::string layOutDocument(const CompiledDocument& document);
