#include "app/file_form.h"

#include <strings.h>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace {

// The code page's letters and signs from 0x80 on become UTF-8; the bytes below, ASCII and
// control bytes alike, are the same in both.
void appendUtf8(std::string_view cp437, std::string* out) {
  for (char c : cp437) {
    auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      out->push_back(c);
    } else {
      out->append(cp437Utf8(byte));
    }
  }
}

}  // namespace

FileForm savedFileForm() {
  const char* value = environmentValue("SELFDOC_FILES");
  return value && strcasecmp(value, "dos") == 0 ? FileDos : FileUnix;
}

void appendSavedLine(FileForm form, std::string_view line, std::string* out) {
  if (form == FileDos) {
    out->append(line);
    out->append("\r\n");
    return;
  }
  appendUtf8(line, out);
  out->push_back('\n');
}

std::string fileNameOnDisk(std::string_view typed) {
  std::string name;
  appendUtf8(typed, &name);
  return name;
}
