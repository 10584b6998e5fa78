// A print test's machine: a headless screen and LPT1 captured in a file of a fresh temporary
// folder, every port back at its defaults.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "support/temp_directory.h"

// The rows of a recorded frame as UTF-8 text, and the cells of columns [left, left + width).
std::vector<std::string> frameLines(const HeadlessFrame& frame, int left = 0,
                                    int width = kGridColumns);

class PrintCapture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What has reached LPT1's file so far.
  std::string captured() const;
  std::string path(const std::string& name) const { return dir.file(name); }
  // How many recorded frames show text somewhere; the first one that does, or null.
  int framesShowing(const std::string& text) const;
  const HeadlessFrame* firstFrameShowing(const std::string& text) const;

  Headless h;
  TempDirectory dir;
  std::string file;  // LPT1's destination
};
