// The tool's file work: whole files in, and outputs that appear complete or not at all.
#pragma once

#include <sys/types.h>

#include <span>
#include <string>
#include <string_view>

#include "compiler/diagnostic.h"

// Failures throw ToolError naming the path.

// The whole file.
std::string readWholeFile(const std::string& path);

// Writes the pieces in order into a temporary file beside path, sets mode, and renames it over
// path, so a failed write leaves no half-written path behind.
void replaceFile(const std::string& path, std::span<const std::string_view> pieces, mode_t mode);

// The executable image of a stub: its bytes up to the end of the image (a document attached to
// it is left out). The file must be an image the viewer finds a document behind.
std::string readStubImage(const std::string& path);

// selfdoc-stub in the directory of the running program (or of argv0) when it is there, else
// where the install puts it relative to that directory.
std::string stubBesideProgram(const char* argv0);
