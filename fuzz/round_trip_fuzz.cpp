// Arbitrary files through extract, then build: a document read without loss must come back as
// the same bytes; anything else must end in a diagnostic, never in a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compiler/extract.h"
#include "compiler/source.h"
#include "files/document_file.h"
#include "memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFile file(data, size);
  LoadedDocument loaded;
  try {
    Diagnostics warnings;
    loaded = loadDocumentFile(file.path(), warnings);
  } catch (const ToolError&) {
    return 0;
  }
  Diagnostics lost;
  std::string source = extractSource(loaded.document, file.path(), lost);
  CompiledDocument rebuilt;
  try {
    Diagnostics ignored;
    rebuilt = compileSource(source, "extracted.sdoc", ignored);
  } catch (const ToolError& error) {
    if (lost.empty()) {
      std::fprintf(stderr, "the extracted source does not build: %s\n",
                   formatDiagnostic(error.diagnostic()).c_str());
      std::abort();
    }
    return 0;
  }
  if (lost.empty() && layOutDocument(rebuilt) != layOutDocument(loaded.document)) {
    std::fputs("the extracted source builds other bytes\n", stderr);
    std::abort();
  }
  return 0;
}
