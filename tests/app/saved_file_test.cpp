// The files the reader saves: their form (SELFDOC_FILES), the names they are created under, and
// the reason a failed save gives.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/save_entry.h"
#include "input/keyboard.h"
#include "save_fixture.h"
#include "support/screen_text.h"
#include "text/text_view.h"
#include "viewer_document.h"

namespace {

// Code page 437 letters, box drawing, the display's control bytes, a form feed and DEL.
const std::string kText =
    "caf\x82 \xe1 \x01hi\x01 \x03"
    "A\n\xc4\xb0\x0c\x7f";

// Of these values only dos and DOS give the DOS form; unset, empty, unix and the near miss dosx
// all give Linux text. Both forms end with a line end that kText itself does not have.
TEST(SavedFile, FormFollowsSelfdocFiles) {
  // Linux text leaves the marks out (the colour's byte with its 0x03), DOS keeps every byte.
  const std::string unix = "caf\xc3\xa9 \xc3\x9f hi \n\xe2\x94\x80\xe2\x96\x91\x0c\x7f\n";
  // The literal is cut before the A because a hex escape takes in every hex digit that follows: in
  // one piece, \x03A would be read as a single escape.
  const std::string dos =
      "caf\x82 \xe1 \x01hi\x01 \x03"
      "A\r\n\xc4\xb0\x0c\x7f\r\n";
  const struct {
    const char* value;  // null: not set
    const std::string& saved;
  } cases[] = {
      {nullptr, unix}, {"dos", dos}, {"DOS", dos}, {"unix", unix}, {"", unix}, {"dosx", unix},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    Headless h;
    if (c.value) h.env["SELFDOC_FILES"] = c.value;
    startHeadlessScreen(h);
    TempDirectory dir;
    LoadedView loaded(kText);
    typeName(h, dir.file("out.txt"));
    saveEntry(&loaded.view);
    EXPECT_EQ(readFileBytes(dir.file("out.txt")), c.saved);
    // The keys were queued before the call, so an empty queue shows that the save read the name
    // and its Enter.
    EXPECT_TRUE(h.keys.empty());
  }
}

// In code page 437 the typed 0x82 is é and 0x9A is Ü, which become C3 A9 and C3 9C in the name on
// disk, whichever form SELFDOC_FILES asks for. Comparing the whole listing also rules out a second
// file under the raw bytes.
TEST(SavedFile, TypedNameIsCreatedUnderItsUtf8Form) {
  for (const char* form : {"unix", "dos"}) {
    SCOPED_TRACE(form);
    Headless h;
    h.env["SELFDOC_FILES"] = form;
    startHeadlessScreen(h);
    TempDirectory dir;
    LoadedView loaded("x");
    typeName(h, dir.file("caf\x82-\x9a.txt"));
    saveEntry(&loaded.view);
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"caf\xc3\xa9-\xc3\x9c.txt"});
  }
}

// The old file has the UTF-8 name while the code page 437 one is typed, so the question can only
// appear if the name is converted before the look-up.
TEST(SavedFile, OverwriteQuestionLooksForTheUtf8Name) {
  const struct {
    char answer;
    const char* kept;
  } cases[] = {{'n', "old"}, {'y', "new\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Headless h;
    startHeadlessScreen(h);
    TempDirectory dir;
    writeFileBytes(dir.file("caf\xc3\xa9.txt"), "old");
    LoadedView loaded("new");
    KeyLog log;
    typeName(h, dir.file("caf\x82.txt"), {static_cast<uint16_t>(c.answer)});
    saveEntry(&loaded.view);
    ASSERT_FALSE(log.snapshots.empty());
    // The last snapshot is the screen at the read of the answer key, when the question is still
    // up.
    EXPECT_NE(log.snapshots.back().text().find("Do you want to overwrite"), std::string::npos);
    EXPECT_EQ(readFileBytes(dir.file("caf\xc3\xa9.txt")), c.kept);
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"caf\xc3\xa9.txt"});
  }
}

// Saves to name and expects the failure box with the reason on the row under the failure line,
// centred as that line is.
void expectReason(const std::string& name, const std::string& reason) {
  Headless h;
  startHeadlessScreen(h);
  LoadedView loaded("text");
  KeyLog log;
  // The space answers the failure box, so the last snapshot, taken at that read, shows the box.
  typeName(h, name, {' '});
  saveEntry(&loaded.view);
  EXPECT_TRUE(h.keys.empty());
  ASSERT_FALSE(log.snapshots.empty());
  const std::vector<std::string>& rows = log.snapshots.back().rows;
  for (size_t row = 0; row + 1 < rows.size(); ++row) {
    size_t failed = rows[row].find("Failed saving to file!");
    if (failed == std::string::npos) continue;
    size_t at = rows[row + 1].find(reason);
    ASSERT_NE(at, std::string::npos) << rows[row + 1];
    // Both centred: the shorter line starts half the difference further in.
    int shift = (22 - static_cast<int>(reason.size())) / 2;
    // 22 is the length of the failure line. "Permission denied" has 17 characters, so its shift is
    // 2; "No such file or directory" has 25, so its shift is -1, one column to the left. The 1
    // allowed either way is for the rounding of odd lengths.
    EXPECT_LE(std::abs(static_cast<int>(at) - static_cast<int>(failed) - shift), 1)
        << rows[row] << "\n"
        << rows[row + 1];
    return;
  }
  ADD_FAILURE() << "no failure box:\n" << log.snapshots.back().text();
}

TEST(SavedFile, FailedSaveSaysWhy) {
  TempDirectory dir;
  mkdir(dir.file("sub").c_str(), 0755);
  const struct {
    std::string name;
    const char* reason;
  } cases[] = {
      {dir.file("sub"), "Is a directory"},
      {dir.file("gone/out.txt"), "No such file or directory"},
      {"", "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectReason(c.name, c.reason);
  }
}

TEST(SavedFile, ReadOnlyDirectorySaysPermissionDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root: permissions do not stop root";
  TempDirectory dir;
  chmod(dir.path().c_str(), 0555);
  expectReason(dir.file("new.txt"), "Permission denied");
  // Reached even when a check in expectReason fails, since an ASSERT there leaves only that
  // function.
  chmod(dir.path().c_str(), 0755);
}

TEST(SavedFile, FullFileSystemSaysNoSpaceLeft) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  TempDirectory dir;
  if (mount("selfdoc-test", dir.path().c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here";
  {
    Headless h;
    startHeadlessScreen(h);
    // The text is 400 * 101 = 40400 bytes against the 16384 of the mount, so the save must run out
    // of room.
    LoadedView loaded(textTooBigForSmallFileSystem());
    KeyLog log;
    typeName(h, dir.file("big.txt"), {' '});
    saveEntry(&loaded.view);
    ASSERT_FALSE(log.snapshots.empty());
    EXPECT_NE(log.snapshots.back().text().find("No space left on device"), std::string::npos)
        << log.snapshots.back().text();
  }
  // Not even the part that fitted may stay behind as a file.
  EXPECT_TRUE(directoryEntries(dir.path()).empty());
  umount(dir.path().c_str());
}

}  // namespace
