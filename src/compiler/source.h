// The source format: a UTF-8 text of directive lines ("@document", "@topic", ...) and entry text,
// compiled into the records and code page 437 texts of a document (see docs/format.md).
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
  // A character code page 437 lacks takes its nearest form (transliterationOf), with a warning,
  // instead of being an error.
  bool transliterate = false;
};

// Takes the text of each entry as the entry ends, in record order.
using TextSink = std::function<void(std::string_view text)>;

// Compiles the source lines give, the text of file (the name its diagnostics carry), handing
// each entry's text to texts as it is complete; the document returned has the records (with
// their textLength) and no texts. The first fault throws ToolError at its line and column;
// warnings go to warnings, in source order, once the source has been read.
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
