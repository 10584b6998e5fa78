// Arbitrary files through selfdoc export --markdown: the Markdown is UTF-8 and builds again as
// a Markdown source, as selfdoc build reads it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "export/markdown_text.h"
#include "export_document.h"
#include "markdown/converter.h"
#include "output_checks.h"
#include "platform/cp437.h"
#include "tools/document_outline.h"

namespace {

// The bytes 0x01 to 0x1F that are text show as their pictures (a byte 0x1E as U+25B2), which no
// source may hold (cp437FromUnicode has no byte for them): they become "?" before the build.
std::string withoutControlPictures(std::string markdown) {
  for (int b = 0x01; b < 0x20; ++b) {
    std::string_view picture = cp437Utf8(static_cast<uint8_t>(b));
    for (size_t at = markdown.find(picture); at != std::string::npos;
         at = markdown.find(picture, at + 1))
      markdown.replace(at, picture.size(), "?");
  }
  return markdown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ExportedDocument document(data, size);
  if (!document.open()) return 0;
  std::string markdown = markdownText(readOutline());
  if (!validUtf8(markdown)) failOutput("the Markdown is no valid UTF-8", markdown);
  std::string source = withoutControlPictures(markdown);
  try {
    Diagnostics warnings;
    compileMarkdown(source, "export.md", warnings);
  } catch (const ToolError& error) {
    failOutput(("the Markdown does not build: " + formatDiagnostic(error.diagnostic())).c_str(),
               source);
  }
  return 0;
}
