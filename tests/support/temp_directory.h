// A temporary directory for a test's files.
#pragma once

#include <string>

// A fresh directory under /tmp, removed with its contents (made writable first) on
// destruction. A directory that cannot be made fails the test.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};
