// A compiled document read whole from a file (the tool's view of it: dump and extract).
#pragma once

#include <string>
#include <vector>

#include "compiler/source.h"
#include "doc/locate.h"

struct LoadedDocument {
  DocumentLocation where;
  CompiledDocument document;          // records as stored, texts of textLength bytes
  std::vector<std::string> problems;  // records or texts the file cannot deliver in full
};

// Reads the document in the file at path. Returns false with a message (no file, no document).
bool loadDocumentFile(const std::string& path, LoadedDocument& loaded, std::string& message);

// The name of the image kind: "ELF image", "DOS image", "bare document".
const char* imageKindName(ImageKind kind);
