#include "compiler/source_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "compiler/diagnostic.h"

namespace {

// Editors that mark UTF-8 with a byte order mark put it before the first directive.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

SourceLines::SourceLines(std::string_view text) : text_(text), end_(text.size()), atEnd_(true) {}

SourceLines SourceLines::ofFile(const std::string& path, size_t blockSize) {
  return SourceLines(path, blockSize);
}

SourceLines::SourceLines(const std::string& path, size_t blockSize) : path_(path) {
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw systemError(path);
  struct stat info;
  if (fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
    buffer_.resize(blockSize);
    return;
  }
  // Read whole now, as a second pass could not read it again.
  buffer_.resize(blockSize);
  while (fill()) {
  }
  close(fd_);
  fd_ = -1;
  text_ = buffer_;
  text_ = text_.substr(0, end_);
}

SourceLines::~SourceLines() {
  if (fd_ >= 0) close(fd_);
}

// Reads more bytes behind end_, first moving what is left to the front and growing the buffer
// when a line fills it. False at the end of the file.
bool SourceLines::fill() {
  if (atEnd_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  ssize_t n;
  do {
    n = read(fd_, buffer_.data() + end_, buffer_.size() - end_);
  } while (n < 0 && errno == EINTR);
  if (n < 0) throw systemError(path_);
  if (n == 0) atEnd_ = true;
  end_ += static_cast<size_t>(n);
  return n > 0;
}

bool SourceLines::next(std::string_view& line) {
  std::string_view bytes = fd_ >= 0 ? std::string_view(buffer_) : text_;
  if (atStart_) {
    while (end_ - begin_ < kByteOrderMark.size() && fill()) {
    }
    bytes = fd_ >= 0 ? std::string_view(buffer_) : text_;
    if (bytes.substr(begin_, end_ - begin_).starts_with(kByteOrderMark))
      begin_ += kByteOrderMark.size();
    atStart_ = false;
  }
  size_t feed;
  for (;;) {
    const void* found =
        std::memchr(bytes.data() + begin_ + scanned_, '\n', end_ - begin_ - scanned_);
    if (found) {
      feed = static_cast<size_t>(static_cast<const char*>(found) - bytes.data());
      break;
    }
    scanned_ = end_ - begin_;
    if (!fill()) {
      if (begin_ == end_) return false;
      feed = end_;  // the last line has no line feed
      break;
    }
    bytes = buffer_;
  }
  line = bytes.substr(begin_, feed - begin_);
  if (line.ends_with('\r')) line.remove_suffix(1);
  begin_ = feed < end_ ? feed + 1 : end_;
  scanned_ = 0;
  return true;
}

void SourceLines::rewind() {
  begin_ = 0;
  scanned_ = 0;
  atStart_ = true;
  if (fd_ < 0) return;
  if (lseek(fd_, 0, SEEK_SET) < 0) throw systemError(path_);
  end_ = 0;
  atEnd_ = false;
}
