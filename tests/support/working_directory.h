// Running a test from another directory, for code that takes names relative to it.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Changes the working directory to path and changes it back on destruction. A test must
// ASSERT_TRUE(entered()) before relying on it: a failed change would run the test in the wrong
// directory.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;
  testing::AssertionResult entered() const;

 private:
  std::string path_;
  std::string previous_;
  int error_ = 0;
};
