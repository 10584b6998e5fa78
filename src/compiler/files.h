// The tool's file work: whole files in, and outputs that appear complete or not at all.
#pragma once

#include <sys/types.h>

#include <span>
#include <string>
#include <string_view>

// Reads the whole file. False with a message ("PATH: reason") when it cannot.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& message);

// Writes the pieces in order into a temporary file beside path, sets mode, and renames it over
// path, so a failed write leaves no half-written path behind.
bool replaceFile(const std::string& path, std::span<const std::string_view> pieces, mode_t mode,
                 std::string& message);

// The executable image of a stub: its bytes up to the end of the image (a document attached to
// it is left out). False when the file is no image the viewer finds a document behind.
bool readStubImage(const std::string& path, std::string& image, std::string& message);

// selfdoc-stub in the directory of the running program (or of argv0).
std::string stubBesideProgram(const char* argv0);
