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
  // Drops every byte from offset size on.
  void truncate(uint64_t size);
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

// The directory part of path: "." when it has none.
std::string directoryOf(const std::string& path);

// Whether both paths name one existing file (same device and inode, whatever the spelling).
bool sameFile(const std::string& a, const std::string& b);
