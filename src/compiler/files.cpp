#include "compiler/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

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

void replaceFile(const std::string& path, std::span<const std::string_view> pieces, mode_t mode) {
  std::string temporary = directoryOf(path) + "/.selfdoc-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) throw systemError(temporary);
  bool written = writePieces(fd, pieces) && fchmod(fd, mode) == 0;
  int savedErrno = errno;
  if (close(fd) != 0 && written) written = false, savedErrno = errno;
  if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return;
  if (written) savedErrno = errno;
  unlink(temporary.c_str());
  errno = savedErrno;
  throw systemError(path);
}

std::string readStubImage(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw systemError(path, " (give the viewer with --stub PATH)");
  DocumentLocation where = locateDocument(file.get());
  if (where.kind != ImageKind::Elf && where.kind != ImageKind::Dos)
    throw ToolError(path, "not an executable image");
  if (where.base < 0 || where.behind() < 0)
    throw ToolError(path, "the executable image is cut short");
  std::string image(static_cast<size_t>(where.base), '\0');
  if (!readExactly(file.get(), 0, image.data(), image.size())) throw systemError(path);
  return image;
}

std::string stubBesideProgram(const char* argv0) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string program = n > 0 ? std::string(self, static_cast<size_t>(n)) : (argv0 ? argv0 : "");
  // The build tree has the stub beside the tool; an installed tree has it in the helper
  // directory, found from the tool's own directory so that the tree can be moved. The relative
  // path comes from the install directories the build was configured with.
  std::string beside = directoryOf(program) + "/selfdoc-stub";
  if (access(beside.c_str(), F_OK) == 0) return beside;
  return directoryOf(program) + "/" SELFDOC_STUB_FROM_TOOL;
}
