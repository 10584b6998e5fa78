// The viewer a document is built on: finding it beside the tool and checking that a file is one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The executable image of a selfdoc viewer: its bytes up to the end of the image (a document
// attached to it is left out). Empty when the file is some other file or program: one without
// the viewer's marker (see kViewerMarker). Throws when the file cannot be read or its image is
// cut short.
std::optional<std::string> readViewerImage(const std::string& path);

// The machines selfdoc builds a viewer for, by the names uname -m gives them, and their ELF
// machine numbers.
struct ViewerTarget {
  std::string_view name;
  uint16_t machine;
};
inline constexpr ViewerTarget kViewerTargets[] = {{"x86_64", 62}, {"aarch64", 183}};

// The target of that name, or null.
const ViewerTarget* findTarget(std::string_view name);
// The targets' names, for messages: "x86_64, aarch64".
std::string targetNames();
// The target of the machine selfdoc runs on, or null when it is none of them.
const ViewerTarget* machineTarget();
// An ELF machine number as a target's name, or "machine N" for another machine.
std::string machineName(uint16_t machine);
// The machine number in an ELF image's header (0 when the image is too short to hold one).
uint16_t elfMachine(std::string_view image);

// The viewer for target, selfdoc-stub-TARGET, in the directory of the running program (or of
// argv0) when it is there, else where the install puts it relative to that directory.
std::string stubBesideProgram(const char* argv0, std::string_view target);
