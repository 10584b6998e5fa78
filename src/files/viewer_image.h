// The viewer a document is built on: finding it beside the tool and checking that a file is one.
#pragma once

#include <optional>
#include <string>

// The executable image of a selfdoc viewer: its bytes up to the end of the image (a document
// attached to it is left out). Empty when the file is some other file or program: one without
// the viewer's marker (see kViewerMarker). Throws when the file cannot be read or its image is
// cut short.
std::optional<std::string> readViewerImage(const std::string& path);

// selfdoc-stub in the directory of the running program (or of argv0) when it is there, else
// where the install puts it relative to that directory.
std::string stubBesideProgram(const char* argv0);
