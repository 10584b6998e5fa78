// What the tool's outputs must be whatever the input, for the fuzz programs: valid UTF-8, no
// control characters where none may be, and diagnostics at a place inside the input.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compiler/diagnostic.h"

// Stops the run: what is wrong, and the start of the output it is wrong in (control bytes as
// \xNN, so the report reads in a terminal).
[[noreturn]] inline void failOutput(const char* what, std::string_view output) {
  constexpr size_t kShown = 4000;
  std::string shown;
  for (unsigned char c : output.substr(0, kShown)) {
    if ((c < 0x20 && c != '\n') || c == 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      shown += escape;
    } else {
      shown += static_cast<char>(c);
    }
  }
  std::fprintf(stderr, "%s\n--- output (%zu bytes) ---\n%s\n---\n", what, output.size(),
               shown.c_str());
  std::abort();
}

// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate, nothing past
// U+10FFFF.
inline bool validUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<uint8_t>(text[i]);
    size_t length = b < 0x80                 ? 1
                    : b >= 0xC2 && b <= 0xDF ? 2
                    : b >= 0xE0 && b <= 0xEF ? 3
                    : b >= 0xF0 && b <= 0xF4 ? 4
                                             : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    auto second = static_cast<uint8_t>(length > 1 ? text[i + 1] : 0);
    if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F) ||
        (b == 0xF0 && second < 0x90) || (b == 0xF4 && second > 0x8F))
      return false;
    i += length;
  }
  return true;
}

// Whether text holds a C0 or C1 control character or DEL, besides those allowed ("\n\t").
inline bool hasControl(std::string_view text, std::string_view allowed) {
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<uint8_t>(text[i]);
    if ((c < 0x20 || c == 0x7F) && allowed.find(static_cast<char>(c)) == std::string_view::npos)
      return true;
    // U+0080 to U+009F
    if (c == 0xC2 && i + 1 < text.size() && static_cast<uint8_t>(text[i + 1]) < 0xA0) return true;
  }
  return false;
}

// A diagnostic about input, read from file: it names file, at no place or one inside input (a
// line that exists, a column at most one past its end).
inline void checkDiagnostic(const Diagnostic& diagnostic, std::string_view file,
                            std::string_view input) {
  std::string shown = formatDiagnostic(diagnostic);
  if (diagnostic.file != file) failOutput("a diagnostic names another file", shown);
  if (diagnostic.line <= 0) return;
  size_t start = 0;
  for (int line = 1; line < diagnostic.line; ++line) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) failOutput("a diagnostic's line is past the input", shown);
    start = end + 1;
  }
  size_t end = std::min(input.find('\n', start), input.size());
  if (diagnostic.column > static_cast<int>(end - start) + 1)
    failOutput("a diagnostic's column is past its line", shown);
}
