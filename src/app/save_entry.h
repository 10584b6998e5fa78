// Saving the text of an entry window to a file the reader names.
#pragma once

#include <cstddef>
#include <string_view>

struct TextView;

// The lines to write: next(context, &line) yields each line in turn and returns false after the
// last one.
struct LineSource {
  bool (*next)(void* context, std::string_view* line) = nullptr;
  void* context = nullptr;
};

// Writes every line followed by carriage return and line feed, bytes as they are, into a
// temporary file beside path, and renames it over path only once every write, the flush and the
// close have succeeded. Returns 1 on success. A path that names anything but a regular file, or
// a file the caller may not write, is refused. On failure nothing is left behind and a file that
// was at path is untouched.
int writeLinesToFile(const char* path, LineSource lines);

// Asks for a file name (with the overwrite question) and writes the view's lines to it; a file
// that cannot be written is reported in a message box. The view is left unchanged.
void saveEntry(TextView* view);
