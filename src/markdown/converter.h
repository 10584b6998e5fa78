// Markdown sources: parsed by md4c (CommonMark with tables and strikethrough) into an HTML page
// with the author's HTML in place, read by the HTML parser into one tree, turned into the text
// of the source format and compiled by compileSource (see "Markdown" in docs/format.md).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/diagnostic.h"
#include "compiler/source.h"
#include "markdown/sections.h"

struct MarkdownOptions {
  // Paragraphs and list items are wrapped to this many columns.
  int width = 72;
  // Markdown written for other readers often holds emoji, which take their nearest form by
  // default.
  CompileOptions compile{.transliterate = true};
};

// The widths --width accepts.
constexpr int kMinMarkdownWidth = 20;
constexpr int kMaxMarkdownWidth = 250;

// Whether path names a Markdown file by its extension (.md, .markdown).
bool isMarkdownPath(std::string_view path);

// Converts markdown, the text of file; what is dropped or changed on the way is reported in
// warnings at its Markdown line and column.
GeneratedSource convertMarkdown(std::string_view markdown, std::string_view file,
                                Diagnostics& warnings, int width = MarkdownOptions{}.width);

// Converts and compiles markdown: every diagnostic, the compiler's too, names file at the
// Markdown line and column it comes from.
CompiledDocument compileMarkdown(std::string_view markdown, std::string_view file,
                                 Diagnostics& warnings, const MarkdownOptions& options = {});
