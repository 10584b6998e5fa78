// What a document says to --help: its usage and every environment variable the viewer reads,
// from the one list that the README and the man pages follow.
#pragma once

#include <cstdio>

struct ViewerVariable {
  const char* name;
  const char* effect;  // one line of the help
};

// Every variable the viewer reads, in the order the help gives them.
inline constexpr ViewerVariable kViewerVariables[] = {
    {"TERM", "how colours are sent; dumb: plain text, as through a pipe"},
    {"COLORTERM", "truecolor or 24bit: the exact PC colours"},
    {"SELFDOC_COLOURS", "16, 256 or 24bit: that colour form, whatever TERM says"},
    {"NO_COLOR", "not empty: monochrome, no colour codes"},
    {"MMMODE", "first letter B or M: monochrome colours"},
    {"ESCDELAY", "ms to wait for the rest of a key after Esc (default 40)"},
    {"SELFDOC_SCREEN", "COLSxROWS: the screen's size instead of the terminal's"},
    {"SELFDOC_FILES", "dos: save entries as the original did (code page 437, CR LF)"},
    {"SELFDOC_LPT1", "where printing to LPT1 goes: a file, a device or |command"},
    {"SELFDOC_LPT2", "the same for LPT2"},
    {"SELFDOC_LPT3", "the same for LPT3"},
};

// The usage of the document at program (its argv[0]) and the variables, to out.
void writeViewerHelp(std::FILE* out, const char* program);
