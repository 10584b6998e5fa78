#include "app/save_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/prompt_text.h"
#include "screen/video.h"
#include "text/text_view.h"
#include "ui/input_field.h"
#include "ui/message_box.h"

namespace {

// The temporary file lives in the target's directory, so the final rename never crosses file
// systems and either replaces the target whole or leaves it alone.
std::string temporaryNameFor(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string_view directory = slash == std::string_view::npos ? "." : path.substr(0, slash + 1);
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::string name(directory);
  if (slash == std::string_view::npos) name += '/';
  name += '.';
  name += base;
  name += ".XXXXXX";
  return name;
}

// What the new file takes over from the one it replaces: its permissions and owner. A new file
// gets the permissions a plain create would give it.
struct TargetFile {
  bool exists = false;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

TargetFile inspectTarget(const char* path) {
  TargetFile target;
  struct stat status;
  if (stat(path, &status) == 0 && S_ISREG(status.st_mode)) {
    target = {true, static_cast<mode_t>(status.st_mode & 07777), status.st_uid, status.st_gid};
    return target;
  }
  mode_t mask = umask(0);
  umask(mask);
  target.mode = 0666 & ~mask;
  return target;
}

// Only root may give a file away; for anyone else the new copy simply becomes theirs.
void keepOwner(int descriptor, const TargetFile& target) {
  if (!target.exists || fchown(descriptor, target.owner, target.group) == 0) return;
}

// The permissions are taken over where the file system keeps them. One that fixes them for every
// file (a FAT stick refuses such a change) still takes the text; failing would lose the save.
void keepMode(int descriptor, const TargetFile& target) {
  if (fchmod(descriptor, target.mode) == 0) return;
}

// Only a regular file, or no file at all, can take the text: a directory cannot, and writing
// into a device or a pipe could block or scribble on the screen.
bool isOtherThanFile(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && !S_ISREG(status.st_mode);
}

// A name that is a symbolic link saves into the file the link leads to, as writing through the
// link would, instead of replacing the link itself by the rename.
std::string throughLinks(const char* name) {
  struct stat status;
  if (lstat(name, &status) != 0 || !S_ISLNK(status.st_mode)) return name;
  char* target = realpath(name, nullptr);
  if (!target) return name;
  std::string resolved(target);
  free(target);
  return resolved;
}

// The temporary file, removed again unless it was renamed into place.
struct PendingFile {
  std::string name;
  FILE* file = nullptr;
  bool placed = false;
  ~PendingFile() {
    if (file) fclose(file);
    if (!placed && !name.empty()) unlink(name.c_str());
  }
};

bool writeLines(FILE* file, LineSource lines, FileForm form) {
  std::string_view line;
  std::string bytes;
  while (lines.next(lines.context, &line)) {
    bytes.clear();
    appendSavedLine(form, line, &bytes);
    if (fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) return false;
  }
  return true;
}

// 0, with the reason for the caller; a step that failed without saying why counts as an
// input/output error.
int failWith(int* reason, int error) {
  if (reason) *reason = error ? error : EIO;
  return 0;
}

// Why a name that exists cannot take the text: a directory says so, a device or a pipe is a
// target the save does not support.
int refusalOf(const char* path) {
  struct stat status;
  if (stat(path, &status) == 0 && S_ISDIR(status.st_mode)) return EISDIR;
  return ENOTSUP;
}

// Writes, flushes, syncs and closes the temporary file, then renames it over path; 0 when all
// of that succeeded, else the first error.
int finishFile(PendingFile& pending, int descriptor, const char* path, LineSource lines,
               FileForm form) {
  errno = 0;  // a failed step that sets no errno must not report an earlier, harmless one
  int error = 0;
  if (!writeLines(pending.file, lines, form) || fflush(pending.file) != 0 || fsync(descriptor) != 0)
    error = errno ? errno : EIO;
  if (fclose(pending.file) != 0 && error == 0) error = errno ? errno : EIO;
  pending.file = nullptr;
  if (error == 0 && rename(pending.name.c_str(), path) != 0) error = errno ? errno : EIO;
  return error;
}

bool nextViewLine(void* context, std::string_view* line) {
  auto* cursor = static_cast<const TextLine**>(context);
  const TextLine* text = *cursor;
  if (!text) return false;
  size_t length = text->length > 0 ? static_cast<size_t>(text->length) : 0;
  *line = std::string_view(text->text, strnlen(text->text, length));
  *cursor = text->next;
  return true;
}

void reportSaveFailure(int reason) {
  ItemList message;
  newMessage(&message);
  addMessageLine(&message, brightAttr | AlignCentre, "Failed saving to file!");
  addMessageLine(&message, brightAttr | AlignCentre, strerror(reason));
  showMessage(&message, "File exists", MsgPromptRoom | MsgRed, 4);
}

}  // namespace

int writeLinesToFile(const char* typed, LineSource lines, FileForm form, int* reason) {
  if (!typed || !*typed) return failWith(reason, ENOENT);
  std::string resolved = throughLinks(typed);
  const char* path = resolved.c_str();
  if (isOtherThanFile(path)) return failWith(reason, refusalOf(path));
  TargetFile target = inspectTarget(path);
  // A file the reader may not write stays as it is, as it would if it were opened for writing.
  if (target.exists && access(path, W_OK) != 0) return failWith(reason, errno);
  PendingFile pending;
  std::string name = temporaryNameFor(path);
  int descriptor = mkstemp(name.data());
  if (descriptor < 0) return failWith(reason, errno);
  pending.name = name;
  pending.file = fdopen(descriptor, "wb");
  if (!pending.file) {
    int error = errno;
    close(descriptor);
    return failWith(reason, error);
  }
  keepOwner(descriptor, target);
  keepMode(descriptor, target);
  if (int error = finishFile(pending, descriptor, path, lines, form))
    return failWith(reason, error);
  pending.placed = true;
  return 1;
}

void saveEntry(TextView* view) {
  char name[66] = "";
  if (!promptText(name, " Save as what file? ", FieldFileName, 64, 1)) return;
  std::string path = fileNameOnDisk(name);
  const TextLine* cursor = firstLine(view);
  int reason = 0;
  if (!writeLinesToFile(path.c_str(), LineSource{nextViewLine, &cursor}, savedFileForm(), &reason))
    reportSaveFailure(reason);
}
