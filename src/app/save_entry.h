// Saving the text of an entry window to a file the reader names.
#pragma once

#include <cstddef>
#include <string_view>

#include "app/file_form.h"

struct TextView;

// The lines to write: next(context, &line) yields each line in turn and returns false after the
// last one.
struct LineSource {
  bool (*next)(void* context, std::string_view* line) = nullptr;
  void* context = nullptr;
};

// Writes every line in the given form (each with its line end) into a temporary file beside
// path, and renames it over path only once every write, the flush and the close have succeeded.
// Returns 1 on success. A path that names anything but a regular file, or a file the caller may
// not write, is refused. On failure reason (when not null) gets the errno value that says why,
// nothing is left behind and a file that was at path is untouched.
int writeLinesToFile(const char* path, LineSource lines, FileForm form, int* reason);

// Asks for a file name (with the overwrite question) and writes the view's lines to the file of
// that name's UTF-8 form, in the form SELFDOC_FILES selects; a file that cannot be written is
// reported in a message box with the reason. The view is left unchanged.
void saveEntry(TextView* view);
