// Damaged documents for the tests of the tool's reader, dump and extract.
#pragma once

#include <string>
#include <vector>

#include "files/document_file.h"

// A small compiled document with a submenu, an intro, a status line and display marks, damaged
// 400 ways: a few bytes changed, a count, offset or length at an extreme, or the file cut short.
// The same every run.
std::vector<std::string> damagedDocuments();

// The documents of damagedDocuments that the tool's reader takes (the others it refuses).
std::vector<CompiledDocument> readableDamagedDocuments();

// The document in bytes as loadDocumentFile reads it from a file; throws as that does.
LoadedDocument loadDocumentBytes(const std::string& bytes, Diagnostics& warnings);
