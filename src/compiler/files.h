// The tool's file work: files in, and outputs that appear complete or not at all.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "compiler/diagnostic.h"

// Failures throw ToolError naming the path.

// The whole file.
std::string readWholeFile(const std::string& path);

// Writes the pieces in order to path, the output the author named, as a compiler's -o or cp
// would: a regular file (or none yet) is written to a temporary file beside it with mode and
// renamed over it, so a failed write leaves the old file whole; a symbolic link is followed and
// its target replaced the same way, the link kept; a device or FIFO is written into, never
// replaced. A directory, a trailing slash on anything else and a dangling link are errors.
// Every error names path as given.
void writeOutput(const std::string& path, std::span<const std::string_view> pieces, mode_t mode);

// An output written as writeOutput writes one, but a part at a time and in any order: a
// regular file gets a temporary file beside it at once, which commit renames into place; a
// device or FIFO cannot be patched, so its bytes are kept in memory and written into it by
// commit. Refusals (a directory, a dangling link...) come from the constructor, before any
// byte; an output not committed leaves no trace.
class OutputFile {
 public:
  OutputFile(std::string path, mode_t mode);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // bytes at offset from the start of the output; what no call writes reads as zeros.
  void writeAt(uint64_t offset, std::string_view bytes);
  void commit();

 private:
  std::string path_;  // as the author gave it; errors name it
  std::string target_;
  std::string temporary_;
  mode_t mode_;
  int fd_ = -1;       // the temporary file; -1 for a device or FIFO, or once committed
  std::string kept_;  // a device's or FIFO's bytes until commit
};

// All of bytes to standard output.
void writeStandardOutput(std::string_view bytes);

// Whether both paths name one existing file (same device and inode, whatever the spelling).
bool sameFile(const std::string& a, const std::string& b);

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
