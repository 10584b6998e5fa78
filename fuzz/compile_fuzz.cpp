// Arbitrary sources through the compiler. A source it takes must lay out, and the source that
// extract makes of the result must compile back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compiler/extract.h"
#include "compiler/source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  CompiledDocument document;
  try {
    Diagnostics warnings;
    document = compileSource(source, "fuzz.sdoc", warnings);
  } catch (const ToolError&) {
    return 0;  // a fault in the source, reported at its place
  }
  std::string bytes = layOutDocument(document);
  Diagnostics lost;
  std::string extracted = extractSource(document, "fuzz", lost);
  if (!lost.empty()) return 0;  // extract said what its source cannot hold
  try {
    Diagnostics ignored;
    if (layOutDocument(compileSource(extracted, "extracted.sdoc", ignored)) != bytes) {
      std::fputs("the extracted source builds other bytes\n", stderr);
      std::abort();
    }
  } catch (const ToolError& error) {
    std::fprintf(stderr, "the extracted source does not build: %s\n",
                 formatDiagnostic(error.diagnostic()).c_str());
    std::abort();
  }
  return 0;
}
