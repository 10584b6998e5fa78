// The source format: a UTF-8 text of directive lines ("@document", "@topic", ...) and entry text,
// compiled into the records and code page 437 texts of a document (see docs/format.md).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "doc/format.h"

// Where a source fault lies (1-based; the column counts characters) and what it is.
struct SourceError {
  int line = 0;
  int column = 0;
  std::string message;
};

// A compiled document before it is laid out: writeDocument(header, records, texts) gives its
// bytes (textOffset and textLength are set there).
struct CompiledDocument {
  DocumentHeader header;
  std::vector<EntryRecord> records;
  std::vector<std::string> texts;
};

// Compiles source. Returns false with the first fault in error.
bool compileSource(std::string_view source, CompiledDocument& out, SourceError& error);

// The document's bytes.
std::string layOutDocument(const CompiledDocument& document);
