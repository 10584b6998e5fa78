#include "compiler/diagnostic.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "compiler/charset.h"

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

// text with its control characters (C0, DEL and C1) written as the source format's \xNN escapes:
// a message quotes the input, which must not steer the terminal it is printed on.
std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  auto escape = [&out](uint8_t byte) { appendHexByte("\\x", byte, out); };
  for (size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte < 0x20 || byte == 0x7F) {
      escape(byte);
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      escape(byte);
      escape(next);
      ++i;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

}  // namespace

std::string formatDiagnostic(const Diagnostic& d, std::string_view program, bool colour) {
  std::string place = printable(d.file);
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
  add(printable(d.message));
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
