// The source format: a UTF-8 text of directive lines ("@document", "@topic", ...) and entry text,
// compiled into the records and code page 437 texts of a document (see docs/format.md).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/diagnostic.h"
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

// Compiles source, the text of file (the name its diagnostics carry). The first fault throws
// ToolError at its line and column; warnings go to warnings, in source order.
CompiledDocument compileSource(std::string_view source, std::string_view file,
                               Diagnostics& warnings, const CompileOptions& options = {});

// The document's bytes.
std::string layOutDocument(const CompiledDocument& document);
