#include "compiler/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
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

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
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

// Little-endian reads from an image that fail instead of running past its end.
struct ImageBytes {
  std::string_view bytes;

  std::optional<std::string_view> range(uint64_t offset, uint64_t size) const {
    if (offset > bytes.size() || size > bytes.size() - offset) return std::nullopt;
    return bytes.substr(offset, size);
  }
  std::optional<uint64_t> number(uint64_t offset, int width) const {
    std::optional<std::string_view> field = range(offset, static_cast<uint64_t>(width));
    if (!field) return std::nullopt;
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
      value = value << 8 | static_cast<uint8_t>((*field)[static_cast<size_t>(i)]);
    return value;
  }
};

// Whether the ELF image has the viewer's section with the marker in it: the section header
// table, its string table and the section are each checked to lie inside the image.
bool carriesViewerMarker(std::string_view image) {
  ImageBytes elf{image};
  constexpr std::string_view kElfMagic("\x7f\x45LF", 4);  // E spelt \x45: "\x7fE" is one escape
  if (image.size() < 52 || !image.starts_with(kElfMagic) || image[5] != 1 ||
      (image[4] != 1 && image[4] != 2))
    return false;
  bool wide = image[4] == 2;
  int word = wide ? 8 : 4;
  std::optional<uint64_t> tableAt = elf.number(wide ? 0x28 : 0x20, word);
  std::optional<uint64_t> entrySize = elf.number(wide ? 0x3A : 0x2E, 2);
  std::optional<uint64_t> count = elf.number(wide ? 0x3C : 0x30, 2);
  std::optional<uint64_t> namesIndex = elf.number(wide ? 0x3E : 0x32, 2);
  if (!tableAt || !entrySize || !count || !namesIndex) return false;
  if (*entrySize < (wide ? 64u : 40u) || *namesIndex >= *count) return false;
  std::optional<std::string_view> table = elf.range(*tableAt, *count * *entrySize);
  if (!table) return false;
  // A section's name (offset into the names section), file offset and size.
  auto field = [&](uint64_t index, uint64_t at, int width) {
    return elf.number(*tableAt + index * *entrySize + at, width);
  };
  auto contents = [&](uint64_t index) -> std::optional<std::string_view> {
    std::optional<uint64_t> offset = field(index, wide ? 0x18 : 0x10, word);
    std::optional<uint64_t> size = field(index, wide ? 0x20 : 0x14, word);
    if (!offset || !size) return std::nullopt;
    return elf.range(*offset, *size);
  };
  std::optional<std::string_view> names = contents(*namesIndex);
  if (!names) return false;
  constexpr std::string_view kSection = SELFDOC_VIEWER_SECTION;
  const std::string_view marker(kViewerMarker.text, sizeof kViewerMarker.text);
  for (uint64_t i = 0; i < *count; ++i) {
    std::optional<uint64_t> nameAt = field(i, 0, 4);
    if (!nameAt || *nameAt >= names->size()) continue;
    std::string_view name = names->substr(*nameAt);
    name = name.substr(0, name.find('\0'));
    if (name != kSection) continue;
    std::optional<std::string_view> section = contents(i);
    return section && section->starts_with(marker);
  }
  return false;
}

}  // namespace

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

std::optional<std::string> readViewerImage(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw systemError(path, " (give the viewer with --stub PATH)");
  DocumentLocation where = locateDocument(file.get());
  if (where.kind != ImageKind::Elf) return std::nullopt;
  if (where.base < 0 || where.behind() < 0)
    throw ToolError(path, "the executable image is cut short");
  std::string image(static_cast<size_t>(where.base), '\0');
  if (!readExactly(file.get(), 0, image.data(), image.size())) throw systemError(path);
  if (!carriesViewerMarker(image)) return std::nullopt;
  return image;
}

const ViewerTarget* findTarget(std::string_view name) {
  for (const ViewerTarget& target : kViewerTargets)
    if (target.name == name) return &target;
  return nullptr;
}

std::string targetNames() {
  std::string names;
  for (const ViewerTarget& target : kViewerTargets)
    names += (names.empty() ? "" : ", ") + std::string(target.name);
  return names;
}

const ViewerTarget* machineTarget() {
  struct utsname system;
  return uname(&system) == 0 ? findTarget(system.machine) : nullptr;
}

std::string machineName(uint16_t machine) {
  for (const ViewerTarget& target : kViewerTargets)
    if (target.machine == machine) return std::string(target.name);
  return "machine " + std::to_string(machine);
}

uint16_t elfMachine(std::string_view image) {
  std::optional<uint64_t> machine = ImageBytes{image}.number(18, 2);
  return machine ? static_cast<uint16_t>(*machine) : 0;
}

std::string stubBesideProgram(const char* argv0, std::string_view target) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string program = n > 0 ? std::string(self, static_cast<size_t>(n)) : (argv0 ? argv0 : "");
  // The build tree has the viewers beside the tool; an installed tree has them in the helper
  // directory, found from the tool's own directory so that the tree can be moved. The relative
  // path comes from the install directories the build was configured with.
  std::string name = "/selfdoc-stub-" + std::string(target);
  std::string beside = directoryOf(program) + name;
  if (access(beside.c_str(), F_OK) == 0) return beside;
  return directoryOf(program) + "/" SELFDOC_VIEWERS_FROM_TOOL + name;
}
