#include "compiler/diagnostic.h"

#include <cerrno>
#include <cstring>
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

std::string formatDiagnostic(const Diagnostic& d) {
  std::string place = d.file;
  if (d.line > 0) {
    place += (place.empty() ? "" : ":") + std::to_string(d.line);
    if (d.column > 0) place += ":" + std::to_string(d.column);
  }
  return place.empty() ? d.message : place + ": " + d.message;
}

std::string formatCount(size_t n) {
  std::string digits = std::to_string(n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ",");
  return digits;
}
