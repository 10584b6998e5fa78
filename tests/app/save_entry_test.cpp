/*
 * Drives saveEntry through scripted keys and then inspects the real file system. Most tests load a
 * text into a view, queue the file name and the answers, call saveEntry, and compare the file's
 * bytes and the directory listing. The listing matters as much as the bytes, since it would show a
 * leftover partial file. Keys must be queued before the call, and a KeyLog must exist by then for
 * the screens to be searched afterwards. The last test reaches the same save through the entry
 * window's menu.
 */
#include "app/save_entry.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/entry_window.h"
#include "input/keyboard.h"
#include "save_fixture.h"
#include "support/screen_text.h"
#include "support/working_directory.h"
#include "text/text_view.h"
#include "viewer_document.h"

namespace {

// Searches every screen logged, not just the last one, because questions and failure boxes are
// gone again by the time saveEntry returns.
bool screenShows(const KeyLog& log, const std::string& text) {
  for (const KeySnapshot& s : log.snapshots)
    if (s.text().find(text) != std::string::npos) return true;
  return false;
}

TEST(SaveEntry, WritesEveryLineWithCarriageReturnAndLineFeed) {
  const struct {
    const char* name;
    std::string text;
    std::string saved;
  } cases[] = {
      {"two lines", "ab\ncd", "ab\r\ncd\r\n"},
      {"a final line feed gives an empty last line", "ab\n", "ab\r\n\r\n"},
      {"an empty text", "", "\r\n"},
      {"control and code page 437 bytes as they are",
       "\x01hi\x01 \x03"
       "A\x82\xfe\r",
       "\x01hi\x01 \x03"
       "A\x82\xfe\r\r\n"},
      {"tabs as the view expanded them", "\tx", "    x\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    // This setting brings the carriage returns. The tests that leave it out expect a bare line
    // feed after each line.
    h.env["SELFDOC_FILES"] = "dos";
    startHeadlessScreen(h);
    TempDirectory dir;
    LoadedView loaded(c.text);
    typeName(h, dir.file("out.txt"));
    saveEntry(&loaded.view);
    // Each line gets an ending, the last one too, so a text with one line feed is saved with two
    // endings: "ab\n" is the line "ab" and an empty line.
    EXPECT_EQ(readFileBytes(dir.file("out.txt")), c.saved);
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"out.txt"});
    // An empty queue shows that the save took every scripted key, with no question skipped.
    EXPECT_TRUE(h.keys.empty());
    EXPECT_EQ(currentWindow, rootWindow());
  }
}

TEST(SaveEntry, OverwriteQuestion) {
  const struct {
    const char* name;
    std::initializer_list<uint16_t> answer;
    bool replaced;
  } cases[] = {
      {"y replaces", {'y'}, true},
      {"Enter answers yes", {KeyEnter}, true},
      {"n keeps the file", {'n'}, false},
      {"Space then Enter answers no", {' ', KeyEnter}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    startHeadlessScreen(h);
    TempDirectory dir;
    writeFileBytes(dir.file("old.txt"), "old contents");
    // A mode unlike the usual 0644 of a new file, so that the check below can tell whether
    // replacing the contents kept the permissions.
    ASSERT_EQ(chmod(dir.file("old.txt").c_str(), 0640), 0);
    LoadedView loaded("new");
    KeyLog log;
    typeName(h, dir.file("old.txt"), c.answer);
    saveEntry(&loaded.view);
    EXPECT_TRUE(screenShows(log, "Do you want to overwrite"));
    EXPECT_EQ(readFileBytes(dir.file("old.txt")), c.replaced ? "new\n" : "old contents");
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"old.txt"});
    struct stat status;
    ASSERT_EQ(stat(dir.file("old.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_TRUE(h.keys.empty());
  }
}

TEST(SaveEntry, ANameThatIsALinkSavesIntoTheFileItLeadsTo) {
  Headless h;
  startHeadlessScreen(h);
  TempDirectory dir;
  ASSERT_EQ(mkdir(dir.file("real").c_str(), 0755), 0);
  writeFileBytes(dir.file("real/notes.txt"), "old contents");
  // The target is relative, so it resolves from the directory of the link and not from the working
  // directory.
  ASSERT_EQ(symlink("real/notes.txt", dir.file("link.txt").c_str()), 0);
  LoadedView loaded("new");
  KeyLog log;
  typeName(h, dir.file("link.txt"), {'y'});
  saveEntry(&loaded.view);
  EXPECT_TRUE(screenShows(log, "Do you want to overwrite"));
  struct stat status;
  ASSERT_EQ(lstat(dir.file("link.txt").c_str(), &status), 0);
  // Replacing the name itself would have turned the link into a regular file and left the old
  // contents in real/notes.txt.
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(readFileBytes(dir.file("real/notes.txt")), "new\n");
  EXPECT_EQ(directoryEntries(dir.file("real")), std::vector<std::string>{"notes.txt"});
}

TEST(SaveEntry, QuestionShowsTheNameCutToTwentyCharacters) {
  Headless h;
  startHeadlessScreen(h);
  TempDirectory dir;
  std::string name = "abcdefghijklmnopqrstuvwxyz.txt";
  writeFileBytes(dir.file(name), "x");
  // Working inside the directory lets the bare name be typed, so the question's twenty characters
  // are the start of the name, a to t, and not of a long temporary path.
  WorkingDirectory cwd(dir.path());
  ASSERT_TRUE(cwd.entered());
  LoadedView loaded("new");
  KeyLog log;
  typeName(h, name, {'n'});
  saveEntry(&loaded.view);
  EXPECT_TRUE(screenShows(log, "abcdefghijklmnopqrst (Y/N)?"));
}

TEST(SaveEntry, EscAtThePromptWritesNothing) {
  Headless h;
  startHeadlessScreen(h);
  TempDirectory dir;
  LoadedView loaded("text");
  pushText(h, dir.file("never.txt"));
  pushKey(h, KeyEsc);
  saveEntry(&loaded.view);
  EXPECT_TRUE(directoryEntries(dir.path()).empty());
}

// A save that cannot be done shows the failure box, waits for a key, and leaves the directory
// as it was.
void expectFailure(const std::string& name, const std::string& directory,
                   const std::vector<std::string>& entriesAfter) {
  Headless h;
  startHeadlessScreen(h);
  std::vector<uint8_t> before = gridSnapshot();
  LoadedView loaded(std::string(4000, 'x') + "\n" + std::string(200, 'y'));
  KeyLog log;
  // The space is the key that dismisses the failure box. The check for an empty queue below proves
  // that the box waited for it.
  typeName(h, name, {' '});
  saveEntry(&loaded.view);
  EXPECT_TRUE(screenShows(log, "Failed saving to file!"));
  EXPECT_TRUE(screenShows(log, "(press any key to continue)"));
  EXPECT_TRUE(h.keys.empty());
  EXPECT_EQ(gridSnapshot(), before);
  EXPECT_EQ(directoryEntries(directory), entriesAfter);
}

TEST(SaveEntry, EmptyNameFails) {
  TempDirectory dir;
  // A stray file made from the empty name would land in this directory, where the listing would
  // show it.
  WorkingDirectory cwd(dir.path());
  ASSERT_TRUE(cwd.entered());
  expectFailure("", dir.path(), {});
}

TEST(SaveEntry, DirectoryNameFails) {
  TempDirectory dir;
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
  expectFailure(dir.file("sub"), dir.path(), {"sub"});
  EXPECT_TRUE(directoryEntries(dir.file("sub")).empty());
}

TEST(SaveEntry, DevicesAndPipesAreRefused) {
  TempDirectory dir;
  // Opening a pipe for writing normally blocks until a reader comes, so a save that tried it would
  // hang here instead of failing.
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0644), 0);
  expectFailure(dir.file("pipe"), dir.path(), {"pipe"});
  Headless h;
  startHeadlessScreen(h);
  LoadedView loaded("text");
  KeyLog log;
  typeName(h, "/dev/null", {' '});
  saveEntry(&loaded.view);
  EXPECT_TRUE(screenShows(log, "Failed saving to file!"));
  struct stat status;
  ASSERT_EQ(stat("/dev/null", &status), 0);
  // A save that put a new file in place of the name would leave a regular file here, not a
  // character device.
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST(SaveEntry, MissingDirectoryFails) {
  TempDirectory dir;
  expectFailure(dir.file("gone/out.txt"), dir.path(), {});
}

TEST(SaveEntry, ReadOnlyDirectoryFails) {
  TempDirectory dir;
  writeFileBytes(dir.file("keep.txt"), "kept");
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  if (geteuid() != 0) {
    // The name is new, so the directory's missing write permission alone has to cause the failure.
    expectFailure(dir.file("new.txt"), dir.path(), {"keep.txt"});
    return;
  }
  // Permissions do not stop root; a file system mounted read-only does.
  TempDirectory mounted;
  if (mount("selfdoc-test", mounted.path().c_str(), "tmpfs", MS_RDONLY, "size=16k") != 0)
    GTEST_SKIP() << "running as root, where permissions do not stop writes, and no read-only "
                    "file system can be mounted here";
  expectFailure(mounted.file("new.txt"), mounted.path(), {});
  // Unmounted before the TempDirectory goes out of scope, since a directory cannot be removed
  // while something is mounted on it.
  umount(mounted.path().c_str());
}

TEST(SaveEntry, ReadOnlyFileIsKept) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root: permissions do not stop root";
  TempDirectory dir;
  writeFileBytes(dir.file("locked.txt"), "locked");
  // The directory stays writable, so renaming a new file over this one would succeed. The refusal
  // has to come from the file's own mode.
  ASSERT_EQ(chmod(dir.file("locked.txt").c_str(), 0444), 0);
  Headless h;
  startHeadlessScreen(h);
  LoadedView loaded("new");
  KeyLog log;
  // The y accepts the overwrite, and the space closes the failure box that follows.
  typeName(h, dir.file("locked.txt"), {'y', ' '});
  saveEntry(&loaded.view);
  EXPECT_TRUE(screenShows(log, "Failed saving to file!"));
  EXPECT_EQ(readFileBytes(dir.file("locked.txt")), "locked");
  EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"locked.txt"});
}

TEST(SaveEntry, FullFileSystemLeavesTheOldFileAndNoPartialFile) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  TempDirectory dir;
  if (mount("selfdoc-test", dir.path().c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here";
  writeFileBytes(dir.file("old.txt"), "old contents");
  {
    Headless h;
    startHeadlessScreen(h);
    LoadedView loaded(textTooBigForSmallFileSystem());
    KeyLog log;
    typeName(h, dir.file("old.txt"), {'y', ' '});
    saveEntry(&loaded.view);
    EXPECT_TRUE(screenShows(log, "Failed saving to file!"));
    EXPECT_TRUE(h.keys.empty());
  }
  EXPECT_EQ(readFileBytes(dir.file("old.txt")), "old contents");
  // The listing shows that nothing written before the space ran out was left beside the old file.
  EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"old.txt"});
  umount(dir.path().c_str());
}

TEST(SaveEntry, FromTheEntryWindowSavesTheEditedText) {
  Headless h;
  startHeadlessScreen(h);
  TempDirectory dir;
  ViewerDocument doc({{"Notes", "first\nsecond", EntrySave | EntryEdit, 0, 0, 40}});
  // F10 and E start edit mode, X replaces the f of "first", and F10 and S begin the save while the
  // edit is still open.
  pushKeys(h, {KeyF10, 'E', 'X', KeyF10, 'S'});
  typeName(h, dir.file("notes.txt"), {KeyEsc, 'y'});
  EntryRecord record;
  ASSERT_TRUE(readEntryRecord(0, record));
  EXPECT_EQ(showEntry(&record, nullptr, true), 0);
  // The file holds "Xirst", so the save takes the text from the window and not from the document's
  // entry.
  EXPECT_EQ(readFileBytes(dir.file("notes.txt")), "Xirst\nsecond\n");
}

}  // namespace
