// A compiled document read whole from a file (the tool's view of it: dump and extract).
#pragma once

#include <string>
#include <string_view>

#include "compiler/diagnostic.h"
#include "compiler/source.h"
#include "doc/locate.h"

struct LoadedDocument {
  DocumentLocation where;
  CompiledDocument document;  // records as stored, texts of textLength bytes
};

// What every command says of a file that holds no document.
inline constexpr std::string_view kNoDocumentInFile = "no selfdoc document in this file";

// Reads the document in the file at path. Records or texts the file cannot deliver in full are
// warnings; no file or no document in it throws ToolError.
LoadedDocument loadDocumentFile(const std::string& path, Diagnostics& warnings);

// What the document lies behind: "ELF image for x86_64" (the image's machine), "DOS image",
// "bare document".
std::string imageKindName(const DocumentLocation& where);
