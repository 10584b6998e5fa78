// Arbitrary files through selfdoc export --markdown: the Markdown is UTF-8 and builds again as
// a Markdown source, as selfdoc build reads it; when it says it leaves nothing out, the document
// built from it has the same header and records and exports to the same Markdown.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/document.h"
#include "doc/format.h"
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

// The open document as a build of its export must give it again: the header's title, colour
// and keys, every record's fields and text. Where a document keeps its texts is its own (a
// build lays them out afresh), and so is the table of its own characters: a document with one
// is compared by its keys, flags and attributes.
std::string documentShape() {
  std::string out;
  auto put = [&out](const auto& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  bool ownCharacters = characterTableIndex >= 0;
  if (!ownCharacters) out += std::string(headerTitle(documentHeader)) + '\n';
  put(documentHeader.entryCount);
  put(documentHeader.screenAttribute);
  put(documentHeader.introKey);
  put(documentHeader.statusKey);
  put(documentHeader.editHelpKey);
  for (int i = 0; i < entryCount; ++i) {
    EntryRecord record;
    if (!readEntryRecord(i, record)) return out + "(unread)";
    EntryRecord shown = record;
    shown.textOffset = 0;
    std::fill(std::begin(shown.title), std::end(shown.title), '\0');
    if (!ownCharacters) setTitle(shown.title, kEntryTitleSize, recordTitle(record));
    put(shown);
    if (ownCharacters) continue;
    char* text = readEntryText(record);
    out += text ? std::string(text, std::min<size_t>(record.textLength, std::strlen(text))) : "";
    std::free(text);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string markdown;
  std::string shape;
  {
    ExportedDocument document(data, size);
    if (!document.open()) return 0;
    markdown = markdownText(readOutline());
    shape = documentShape();
  }
  if (!validUtf8(markdown)) failOutput("the Markdown is no valid UTF-8", markdown);
  std::string source = withoutControlPictures(markdown);
  CompiledDocument built;
  try {
    Diagnostics warnings;
    built = compileMarkdown(source, "export.md", warnings);
  } catch (const ToolError& error) {
    failOutput(("the Markdown does not build: " + formatDiagnostic(error.diagnostic())).c_str(),
               source);
  }
  if (source != markdown || markdown.find("<!-- not in this form:") != std::string::npos) return 0;
  std::string bytes = layOutDocument(built);
  ExportedDocument back(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!back.open()) failOutput("the document built back does not open", markdown);
  if (markdownText(readOutline()) != markdown)
    failOutput("the document built back exports other Markdown", markdown);
  if (documentShape() != shape) failOutput("the document built back differs", markdown);
  return 0;
}
