// What the tool tells the author about an input: every error, warning and note is one Diagnostic,
// and main alone prints them.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

enum class Severity { Error, Warning, Note };

// A place left out is an empty file or a 0 line or column (both count from 1; columns count
// characters, not bytes).
struct Diagnostic {
  Severity severity = Severity::Error;
  std::string file;
  int line = 0;
  int column = 0;
  std::string message;
};

// The warnings and notes of work that goes on; the caller reports them.
using Diagnostics = std::vector<Diagnostic>;

// The error that ends a command (severity Error), thrown by the tool's code and reported by main.
class ToolError : public std::exception {
 public:
  explicit ToolError(Diagnostic diagnostic);
  ToolError(std::string file, std::string message);

  const Diagnostic& diagnostic() const noexcept { return diagnostic_; }
  const char* what() const noexcept override { return diagnostic_.message.c_str(); }

 private:
  Diagnostic diagnostic_;
};

// The error of a failed system call on file: the reason errno gives, then after.
ToolError systemError(const std::string& file, std::string_view after = {});

// "PROGRAM: FILE:LINE:COLUMN: error: MESSAGE" (warning:, note:) as a compiler writes it, without
// the parts of the place that are left out ("PROGRAM: FILE: error: ...", "PROGRAM: error: ...")
// and without "PROGRAM: " when program is empty. In colour, as a compiler colours its messages
// on a terminal: the place bold (the program name where there is none), error: bold red,
// warning: bold magenta, note: bold cyan.
std::string formatDiagnostic(const Diagnostic& diagnostic, std::string_view program = {},
                             bool colour = false);

// Whether messages to standard error are coloured, as a compiler decides it: standard error is
// a terminal, TERM names one that is not dumb, and NO_COLOR is unset or empty.
bool colourDiagnostics(bool standardErrorIsTerminal, const char* term, const char* noColor);

// A count as messages write it: 65,535.
std::string formatCount(size_t n);
