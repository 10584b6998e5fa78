// Finding the file the running program was loaded from: the viewer reads its document from
// behind its own image.
#pragma once

#include <cstddef>

// Whether the file at path holds the program headers the kernel loaded this process from
// (AT_PHDR): as many, as large, and the same bytes at the offset its ELF header gives. A file
// of the right name but other contents is not the program's own.
bool isOwnFile(const char* path);

// The first file named name in the directories of searchList (a PATH value: ':' between
// directories, an empty one the current directory) that isOwnFile, its path into out (size
// bytes). False when there is none.
bool findOnPath(const char* name, const char* searchList, char* out, size_t size);

// The path of the program's own file into out (size bytes): the first of /proc/self/exe, the
// path the program was started by (AT_EXECFN) and argv0 (searched on PATH when it has no slash)
// that isOwnFile. False when none is: without /proc, the others are all there is to go by.
bool findOwnFile(const char* argv0, char* out, size_t size);
