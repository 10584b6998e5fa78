#include "files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "doc/format.h"
#include "doc/locate.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Writes the pieces with as few system calls as the system allows, without copying them.
bool writePieces(int fd, std::span<const std::string_view> pieces) {
  constexpr size_t kBatch = 512;
  iovec batch[kBatch];
  size_t next = 0;
  while (next < pieces.size()) {
    size_t count = 0;
    for (; count < kBatch && next + count < pieces.size(); ++count) {
      std::string_view piece = pieces[next + count];
      batch[count] = {const_cast<char*>(piece.data()), piece.size()};
    }
    ssize_t n = writev(fd, batch, static_cast<int>(count));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A short write: finish the piece it stopped in, then go on from the next one.
    size_t done = static_cast<size_t>(n);
    size_t i = 0;
    while (i < count && done >= batch[i].iov_len) done -= batch[i++].iov_len;
    if (i < count && !writeAll(fd, pieces[next + i].substr(done))) return false;
    next += i < count ? i + 1 : count;
  }
  return true;
}

// Where a regular file's new contents go: the file a symbolic link leads to, so that the rename
// replaces the target and keeps the link.
std::string finalTarget(const std::string& path) {
  struct stat link;
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), std::free);
  if (!resolved) throw systemError(path);
  return resolved.get();
}

// What an output path names: a regular file to replace (target: the file itself, or the one a
// link leads to), or a device or FIFO to write into. The refusals come before anything is
// written.
struct OutputTarget {
  bool replace = true;
  std::string target;
};

OutputTarget outputTarget(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT || path.ends_with('/')) throw systemError(path);
    struct stat link;
    if (lstat(path.c_str(), &link) == 0)
      throw ToolError(path, "a symbolic link to a file that does not exist");
    return {true, path};
  }
  if (S_ISDIR(info.st_mode)) throw ToolError(path, "is a directory");
  if (S_ISREG(info.st_mode)) return {true, finalTarget(path)};
  return {false, path};
}

// The temporary file lives beside target, so the rename stays on one file system and either
// replaces target whole or leaves it alone. Errors name path, the name the author gave.
int createTemporary(const std::string& path, const std::string& target, std::string& temporary) {
  temporary = directoryOf(target) + "/.selfdoc-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) throw systemError(path);
  return fd;
}

// Pre: the bytes are in fd, the temporary file; closes it and renames it over target, or
// removes it.
void finishTemporary(const std::string& path, const std::string& target,
                     const std::string& temporary, int fd, bool written, mode_t mode) {
  written = written && fchmod(fd, mode) == 0;
  int savedErrno = errno;
  if (close(fd) != 0 && written) written = false, savedErrno = errno;
  if (written && std::rename(temporary.c_str(), target.c_str()) == 0) return;
  if (written) savedErrno = errno;
  unlink(temporary.c_str());
  errno = savedErrno;
  throw systemError(path);
}

void replaceRegularFile(const std::string& path, const std::string& target,
                        std::span<const std::string_view> pieces, mode_t mode) {
  std::string temporary;
  int fd = createTemporary(path, target, temporary);
  finishTemporary(path, target, temporary, fd, writePieces(fd, pieces), mode);
}

// A device or FIFO takes the bytes as a stream: replacing it would delete the node. No O_CREAT,
// so a node that vanished since it was looked at is an error, not a new file.
void writeInto(const std::string& path, std::span<const std::string_view> pieces) {
  int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw systemError(path);
  bool written = writePieces(fd, pieces);
  int savedErrno = errno;
  if (close(fd) != 0 && written) written = false, savedErrno = errno;
  errno = savedErrno;
  if (!written) throw systemError(path);
}

}  // namespace

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string readWholeFile(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw systemError(path);
  struct stat info;
  size_t expected = fstat(fileno(file.get()), &info) == 0 && info.st_size > 0
                        ? static_cast<size_t>(info.st_size)
                        : 0;
  std::string bytes(expected + 1, '\0');  // one more byte shows the end of the file
  size_t got = 0;
  size_t n;
  while ((n = std::fread(bytes.data() + got, 1, bytes.size() - got, file.get())) > 0) {
    got += n;
    if (got == bytes.size()) bytes.resize(bytes.size() * 2);
  }
  bytes.resize(got);
  if (std::ferror(file.get())) throw systemError(path);
  return bytes;
}

void writeOutput(const std::string& path, std::span<const std::string_view> pieces, mode_t mode) {
  OutputTarget output = outputTarget(path);
  if (output.replace)
    replaceRegularFile(path, output.target, pieces, mode);
  else
    writeInto(path, pieces);
}

OutputFile::OutputFile(std::string path, mode_t mode) : path_(std::move(path)), mode_(mode) {
  OutputTarget output = outputTarget(path_);
  target_ = std::move(output.target);
  // A device or FIFO is opened only once the bytes are complete: a FIFO's open waits for its
  // reader, and a failed build must not have opened it.
  if (output.replace) fd_ = createTemporary(path_, target_, temporary_);
}

OutputFile::~OutputFile() {
  if (fd_ < 0) return;
  close(fd_);
  unlink(temporary_.c_str());
}

void OutputFile::writeAt(uint64_t offset, std::string_view bytes) {
  if (fd_ < 0) {
    if (kept_.size() < offset + bytes.size()) kept_.resize(offset + bytes.size());
    kept_.replace(offset, bytes.size(), bytes);
    return;
  }
  while (!bytes.empty()) {
    ssize_t n = pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw systemError(path_);
    bytes.remove_prefix(static_cast<size_t>(n));
    offset += static_cast<uint64_t>(n);
  }
}

void OutputFile::truncate(uint64_t size) {
  if (fd_ < 0) {
    kept_.resize(std::min<uint64_t>(kept_.size(), size));
    return;
  }
  if (ftruncate(fd_, static_cast<off_t>(size)) != 0) throw systemError(path_);
}

void OutputFile::commit() {
  if (fd_ < 0) {
    std::string_view pieces[] = {kept_};
    writeInto(path_, pieces);
    return;
  }
  int fd = std::exchange(fd_, -1);
  finishTemporary(path_, target_, temporary_, fd, true, mode_);
}

void writeStandardOutput(std::string_view bytes) {
  if (!writeAll(STDOUT_FILENO, bytes)) throw systemError("standard output");
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
