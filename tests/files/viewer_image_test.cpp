/*
 * Checks which files count as a viewer and that target names and ELF machine numbers lead to each
 * other. The tests read the built stub from the build directory and write changed copies of it
 * into a temporary one. A refused file gives a result that tests false, an unknown name a null
 * target.
 */
#include "files/viewer_image.h"

#include <gtest/gtest.h>

#include <string>

#include "doc/format.h"
#include "files/output_file.h"
#include "support/temp_directory.h"

namespace {

TEST(ViewerImage, OnlyAViewerIsAStubAndItsDocumentIsLeftOut) {
  TempDirectory temp;
  const std::string& dir = temp.path();
  auto write = [&](const std::string& name, std::string_view bytes, mode_t mode = 0644) {
    std::string_view pieces[] = {bytes};
    writeOutput(dir + "/" + name, pieces, mode);
  };
  std::string stub = readWholeFile(SELFDOC_BINARY_DIR "/selfdoc-stub");
  write("built", stub + "attached document bytes", 0755);
  EXPECT_EQ(readViewerImage(dir + "/built"), stub);

  // The marker's bytes must be there, in its section: the tool holds them elsewhere.
  std::string marker(kViewerMarker.text, sizeof kViewerMarker.text);
  size_t at = stub.find(marker);
  ASSERT_NE(at, std::string::npos);
  // One changed byte in the marker must be enough for a refusal.
  stub[at] = 'S';
  write("changed", stub, 0755);
  write("text", "not an executable");
  // /proc/self/exe is the test program itself.
  for (const std::string& other : {dir + "/changed", dir + "/text", std::string("/proc/self/exe"),
                                   std::string(SELFDOC_BINARY_DIR "/selfdoc")})
    EXPECT_FALSE(readViewerImage(other)) << other;
}

TEST(ViewerImage, TargetsGoByTheMachineNamesAndTheirElfNumbers) {
  for (const char* name : {"x86_64", "aarch64"}) {
    const ViewerTarget* target = findTarget(name);
    ASSERT_NE(target, nullptr) << name;
    EXPECT_EQ(machineName(target->machine), name);
  }
  for (const char* other : {"arm64", "amd64", "X86_64", ""}) EXPECT_EQ(findTarget(other), nullptr);
  EXPECT_EQ(machineName(40), "machine 40");
  // This machine's viewer says in its header which machine it is for.
  const ViewerTarget* here = machineTarget();
  ASSERT_NE(here, nullptr);
  EXPECT_EQ(elfMachine(readWholeFile(SELFDOC_BINARY_DIR "/selfdoc-stub")), here->machine);
  // The machine number starts at byte 18 of an ELF header, so these four bytes hold none and the
  // result is 0.
  EXPECT_EQ(elfMachine("\x7f"
                       "ELF"),
            0);
}

}  // namespace
