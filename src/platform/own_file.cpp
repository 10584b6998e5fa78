/*
 * Recognises the running program's executable by content: a candidate is opened read-only and its
 * ELF program headers are compared with those in this process's memory. findOwnFile tries
 * candidate paths in order, and findOnPath builds them from a search list; both accept a path only
 * through isOwnFile. The contents of out count only when the call returned true.
 */
#include "platform/own_file.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

constexpr bool kWide = sizeof(void*) == 8;
using ElfHeader = std::conditional_t<kWide, Elf64_Ehdr, Elf32_Ehdr>;

// Succeeds only with all count bytes: a short pread continues from where it stopped, and end of
// file is a failure.
bool readAt(int fd, uint64_t offset, void* out, size_t count) {
  auto* bytes = static_cast<unsigned char*>(out);
  while (count > 0) {
    // e_phoff comes from the file being tested and can be any number.
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    ssize_t n = pread(fd, bytes, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// The kernel hands addresses to the program as numbers in its auxiliary vector.
template <typename T>
const T* auxiliaryPointer(unsigned long type) {
  return reinterpret_cast<const T*>(getauxval(type));  // NOLINT(performance-no-int-to-ptr)
}

bool hasLoadedProgramHeaders(int fd) {
  const auto* loaded = auxiliaryPointer<unsigned char>(AT_PHDR);
  unsigned long count = getauxval(AT_PHNUM);
  unsigned long size = getauxval(AT_PHENT);
  ElfHeader header;
  if (!loaded || count == 0 || !readAt(fd, 0, &header, sizeof header)) return false;
  // The class must match first, since the two ELF layouts keep e_phnum and e_phentsize at
  // different offsets.
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != (kWide ? ELFCLASS64 : ELFCLASS32) || header.e_phnum != count ||
      header.e_phentsize != size)
    return false;
  unsigned char part[512];
  // 13 headers of 56 bytes make 728: one pass compares 512 bytes, the next 216.
  for (size_t done = 0, total = count * size; done < total;) {
    size_t length = std::min(sizeof part, total - done);
    if (!readAt(fd, header.e_phoff + done, part, length) ||
        std::memcmp(part, loaded + done, length) != 0)
      return false;
    done += length;
  }
  return true;
}

bool copyPath(const char* path, char* out, size_t size) {
  size_t length = std::strlen(path);
  // The closing zero needs room too: the 14 characters of /proc/self/exe take a size of 15.
  if (length >= size) return false;
  std::memcpy(out, path, length + 1);
  return true;
}

}  // namespace

bool isOwnFile(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool own = hasLoadedProgramHeaders(fd);
  close(fd);
  return own;
}

bool findOnPath(const char* name, const char* searchList, char* out, size_t size) {
  // A null list (PATH unset) finds nothing.
  for (const char* directory = searchList; directory;) {
    const char* end = std::strchr(directory, ':');
    int length = static_cast<int>(end ? end - directory : std::strlen(directory));
    // For "/bin::/opt" the lengths are 4, 0 and 4.
    int written = length ? std::snprintf(out, size, "%.*s/%s", length, directory, name)
                         : std::snprintf(out, size, "%s", name);
    // snprintf returns the length it needed, so a truncated path is skipped.
    if (written > 0 && static_cast<size_t>(written) < size && isOwnFile(out)) return true;
    directory = end ? end + 1 : nullptr;
  }
  return false;
}

bool findOwnFile(const char* argv0, char* out, size_t size) {
  const char* kernelLink = "/proc/self/exe";
  if (isOwnFile(kernelLink)) return copyPath(kernelLink, out, size);
  const char* started = auxiliaryPointer<char>(AT_EXECFN);
  if (started && isOwnFile(started)) return copyPath(started, out, size);
  if (!argv0 || !*argv0) return false;
  if (std::strchr(argv0, '/')) return isOwnFile(argv0) && copyPath(argv0, out, size);
  return findOnPath(argv0, std::getenv("PATH"), out, size);
}
