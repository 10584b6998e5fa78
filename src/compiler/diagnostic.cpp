#include "compiler/diagnostic.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

ToolError::ToolError(Diagnostic diagnostic) : diagnostic_(std::move(diagnostic)) {
  diagnostic_.severity = Severity::Error;
}

ToolError::ToolError(std::string file, std::string message)
    : ToolError(Diagnostic{Severity::Error, std::move(file), 0, 0, std::move(message)}) {}

ToolError systemError(const std::string& file, std::string_view after) {
  int error = errno;  // before anything else can change it
  return ToolError(file, std::strerror(error) + std::string(after));
}

namespace {

// The SGR sequences around a coloured part as compilers send them, each followed by
// erase-to-line-end, which keeps the colour from spreading when the terminal scrolls.
constexpr std::string_view kBold = "\x1b[01m\x1b[K";
constexpr std::string_view kBoldRed = "\x1b[01;31m\x1b[K";
constexpr std::string_view kBoldMagenta = "\x1b[01;35m\x1b[K";
constexpr std::string_view kBoldCyan = "\x1b[01;36m\x1b[K";
constexpr std::string_view kPlain = "\x1b[m\x1b[K";

struct Kind {
  std::string_view word;
  std::string_view colour;
};

Kind kindOf(Severity severity) {
  switch (severity) {
    case Severity::Warning:
      return {"warning: ", kBoldMagenta};
    case Severity::Note:
      return {"note: ", kBoldCyan};
    case Severity::Error:
      break;
  }
  return {"error: ", kBoldRed};
}

}  // namespace

std::string formatDiagnostic(const Diagnostic& d, std::string_view program, bool colour) {
  std::string place = d.file;
  if (d.line > 0) {
    place += (place.empty() ? "" : ":") + std::to_string(d.line);
    if (d.column > 0) place += ":" + std::to_string(d.column);
  }
  std::string line;
  auto add = [&](std::string_view text, std::string_view paint = {}) {
    if (colour && !paint.empty()) line += paint;
    line += text;
    if (colour && !paint.empty()) line += kPlain;
  };
  if (!program.empty()) {
    // Where there is no place, the program's name stands in its stead.
    add(std::string(program) + ":", place.empty() ? kBold : std::string_view());
    add(" ");
  }
  if (!place.empty()) {
    add(place + ":", kBold);
    add(" ");
  }
  Kind kind = kindOf(d.severity);
  add(kind.word, kind.colour);
  add(d.message);
  return line;
}

bool colourDiagnostics(bool standardErrorIsTerminal, const char* term, const char* noColor) {
  return standardErrorIsTerminal && term && *term && std::string_view(term) != "dumb" &&
         !(noColor && *noColor);
}

std::string formatCount(size_t n) {
  std::string digits = std::to_string(n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ",");
  return digits;
}
