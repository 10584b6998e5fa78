#include "app/file_form.h"

#include <strings.h>

#include "doc/display_marks.h"
#include "platform/cp437.h"
#include "platform/machine.h"

namespace {

// The letters and signs from 0x80 on, and the document's own characters, become UTF-8; the other
// bytes below, ASCII and control bytes alike, are the same in both.
void appendUtf8(uint8_t byte, std::string* out) {
  if (byte < 0x80 && !byteIsOwnCharacter(byte))
    out->push_back(static_cast<char>(byte));
  else
    out->append(byteUtf8(byte));
}

}  // namespace

FileForm savedFileForm() {
  const char* value = environmentValue("SELFDOC_FILES");
  return value && strcasecmp(value, "dos") == 0 ? FileDos : FileUnix;
}

void appendSavedLine(FileForm form, std::string_view line, std::string* out) {
  if (form == FileDos) {
    for (char c : line)
      out->push_back(static_cast<char>(byteNearestCp437(static_cast<uint8_t>(c))));
    out->append("\r\n");
    return;
  }
  for (size_t i = 0;;) {
    MarkStep step = markStep(line, i);
    if (step.kind == MarkKind::End) break;
    if (step.kind == MarkKind::Character) appendUtf8(step.byte, out);
    i += step.length;
  }
  out->push_back('\n');
}

std::string fileNameOnDisk(std::string_view typed) {
  std::string name;
  for (char c : typed) appendUtf8(static_cast<uint8_t>(c), &name);
  return name;
}
