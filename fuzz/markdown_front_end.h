// Arbitrary Markdown through the front end, as selfdoc build reads a .md source, for
// markdown_fuzz (characters code page 437 lacks take their nearest form) and
// markdown_strict_fuzz (--strict: they are errors). Every diagnostic names the source at a place
// inside it; a document that compiles lays out, and the source extract makes of it builds the
// same bytes when extract lost nothing. Under --strict a source that compiles has no character
// to transliterate, so it builds the same document without --strict.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compiler/extract.h"
#include "compiler/source.h"
#include "markdown/converter.h"
#include "output_checks.h"

inline constexpr std::string_view kFuzzMarkdownFile = "fuzz.md";

// The document's bytes, or none when the front end refused the source.
inline std::optional<std::string> buildMarkdown(std::string_view markdown, bool strict) {
  MarkdownOptions options;
  options.compile.transliterate = !strict;
  Diagnostics warnings;
  try {
    CompiledDocument document = compileMarkdown(markdown, kFuzzMarkdownFile, warnings, options);
    for (const Diagnostic& warning : warnings)
      checkDiagnostic(warning, kFuzzMarkdownFile, markdown);
    std::string bytes = layOutDocument(document);
    Diagnostics lost;
    std::string extracted = extractSource(document, kFuzzMarkdownFile, lost);
    if (lost.empty()) {
      try {
        Diagnostics ignored;
        if (layOutDocument(compileSource(extracted, "extracted.sdoc", ignored)) != bytes)
          failOutput("the extracted source builds other bytes", extracted);
      } catch (const ToolError& error) {
        failOutput("the extracted source does not build",
                   formatDiagnostic(error.diagnostic()) + "\n" + extracted);
      }
    }
    return bytes;
  } catch (const ToolError& error) {
    for (const Diagnostic& warning : warnings)
      checkDiagnostic(warning, kFuzzMarkdownFile, markdown);
    checkDiagnostic(error.diagnostic(), kFuzzMarkdownFile, markdown);
    return std::nullopt;
  }
}

inline int fuzzMarkdown(const uint8_t* data, size_t size, bool strict) {
  std::string_view markdown(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> bytes = buildMarkdown(markdown, strict);
  if (strict && bytes && buildMarkdown(markdown, false) != bytes)
    failOutput("the source builds another document without --strict", markdown);
  return 0;
}
