/*
 * Switches the process to another directory for the lifetime of an object and keeps the errno of a
 * failed switch. The constructor cannot return a result, so the test asks for it afterwards.
 */
#include "support/working_directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

WorkingDirectory::WorkingDirectory(const std::string& path) : path_(path) {
  // Given a null buffer, getcwd allocates the result, so it is freed below.
  char* previous = getcwd(nullptr, 0);
  if (previous == nullptr) {
    error_ = errno;
    return;
  }
  previous_ = previous;
  free(previous);
  if (chdir(path.c_str()) != 0) {
    error_ = errno;
    // An empty previous_ tells the destructor that there is nothing to undo.
    previous_.clear();
  }
}

WorkingDirectory::~WorkingDirectory() {
  // Later tests must not run in a directory this one removes.
  if (!previous_.empty() && chdir(previous_.c_str()) != 0)
    ADD_FAILURE() << "cannot go back to " << previous_ << ": " << std::strerror(errno);
}

testing::AssertionResult WorkingDirectory::entered() const {
  if (error_ == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "cannot change to " << path_ << ": " << std::strerror(error_);
}
