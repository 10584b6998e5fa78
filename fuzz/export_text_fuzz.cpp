// Arbitrary files through selfdoc export --text (the text a document writes into a pipe): the
// text is UTF-8 with no control character but line feed and tab, so no escape sequence or
// other control byte of the document reaches the reader's terminal.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/plain_text.h"
#include "export_document.h"
#include "output_checks.h"

namespace {

void append(void* context, const char* bytes, size_t count) {
  static_cast<std::string*>(context)->append(bytes, count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ExportedDocument document(data, size);
  if (!document.open()) return 0;
  std::string text;
  writePlainText({append, &text});
  if (!validUtf8(text)) failOutput("the text is no valid UTF-8", text);
  if (hasControl(text, "\n\t")) failOutput("the text holds a control character", text);
  return 0;
}
