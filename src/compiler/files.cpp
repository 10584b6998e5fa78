#include "compiler/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "doc/locate.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string failure(const std::string& path) {
  return path + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& bytes, std::string& message) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return message = failure(path), false;
  bytes.clear();
  struct stat info;
  if (fstat(fileno(file.get()), &info) == 0 && info.st_size > 0)
    bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, n);
  if (std::ferror(file.get())) return message = failure(path), false;
  return true;
}

bool replaceFile(const std::string& path, std::string_view head, std::string_view tail, mode_t mode,
                 std::string& message) {
  std::string temporary = directoryOf(path) + "/.selfdoc-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return message = failure(temporary), false;
  bool written = writeAll(fd, head) && writeAll(fd, tail) && fchmod(fd, mode) == 0;
  int savedErrno = errno;
  if (close(fd) != 0 && written) written = false, savedErrno = errno;
  if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  if (written) savedErrno = errno;
  unlink(temporary.c_str());
  errno = savedErrno;
  message = failure(path);
  return false;
}

bool readStubImage(const std::string& path, std::string& image, std::string& message) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return message = failure(path) + " (give the viewer with --stub PATH)", false;
  DocumentLocation where = locateDocument(file.get());
  if (where.kind != ImageKind::Elf && where.kind != ImageKind::Dos)
    return message = path + ": not an executable image", false;
  if (where.base < 0 || where.behind() < 0)
    return message = path + ": the executable image is cut short", false;
  image.assign(static_cast<size_t>(where.base), '\0');
  if (!readExactly(file.get(), 0, image.data(), image.size()))
    return message = failure(path), false;
  return true;
}

std::string stubBesideProgram(const char* argv0) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string program = n > 0 ? std::string(self, static_cast<size_t>(n)) : (argv0 ? argv0 : "");
  return directoryOf(program) + "/selfdoc-stub";
}
