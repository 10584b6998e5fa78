#include "files/viewer_image.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "doc/format.h"
#include "doc/locate.h"
#include "files/output_file.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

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
