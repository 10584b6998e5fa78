// A source a line at a time, as the compiler reads it: from a text in memory, or from a file
// read in blocks so that the source is never held whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class SourceLines {
 public:
  static constexpr size_t kBlockSize = size_t{1} << 20;

  // The lines of text, which must outlive this.
  explicit SourceLines(std::string_view text);
  // The lines of the file at path, read blockSize bytes at a time. A file that cannot be read
  // twice (a pipe, a terminal) is read whole here. Failures throw ToolError naming path.
  static SourceLines ofFile(const std::string& path, size_t blockSize = kBlockSize);
  SourceLines(const SourceLines&) = delete;
  SourceLines& operator=(const SourceLines&) = delete;
  ~SourceLines();

  // The next line without its line end (LF or CR LF); a byte order mark that starts the source
  // is left out. False after the last line. line stays valid until the next call.
  bool next(std::string_view& line);
  // Back to the first line.
  void rewind();

 private:
  SourceLines(const std::string& path, size_t blockSize);
  bool fill();

  std::string path_;
  int fd_ = -1;  // -1: the lines come from text_
  std::string buffer_;
  std::string_view text_;
  size_t begin_ = 0;    // the first byte not yet handed out
  size_t end_ = 0;      // the end of the bytes read (of text_ in memory)
  size_t scanned_ = 0;  // bytes from begin_ known to hold no line feed
  bool atEnd_ = false;  // the file has no more bytes to read
  bool atStart_ = true;
};
