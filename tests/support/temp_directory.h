// Files for tests: a temporary directory to put them in, and a file's whole bytes.
#pragma once

#include <string>
#include <string_view>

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
  // Writes the file name in the directory; its path.
  std::string write(const std::string& name, std::string_view bytes) const;

 private:
  std::string path_;
};

// The bytes of the file at path; empty when it cannot be read.
std::string readFileBytes(const std::string& path);
// Replaces the file at path with bytes. A file that cannot be written fails the test: the test
// would check something else than it says.
void writeFileBytes(const std::string& path, std::string_view bytes);
