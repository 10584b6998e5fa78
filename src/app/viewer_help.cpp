/*
 * Writes the usage text, then a row for each kViewerVariables entry, so a variable added to that
 * table shows up without a change here.
 */
#include "app/viewer_help.h"

void writeViewerHelp(std::FILE* out, const char* program) {
  std::fprintf(out,
               "usage: %s [S]\n"
               "\n"
               "Shows the document this file carries in the whole terminal (at least 80x25).\n"
               "  S, -S, /S  overlay mode: draw over the screen as it is and leave it so\n"
               "\n"
               "When standard output is not a terminal (a pipe, a file) or TERM is dumb, the\n"
               "document is written as plain UTF-8 text instead, for grep, less or a file.\n"
               "When standard input is not a terminal, keys are read from /dev/tty.\n"
               "\n"
               "Environment:\n",
               program);
  // Names are padded to 16 columns, not cut: SELFDOC_COLOURS takes 15, and a name over 16 would
  // push its effect out of line.
  for (const ViewerVariable& variable : kViewerVariables)
    std::fprintf(out, "  %-16s %s\n", variable.name, variable.effect);
  std::fputs("\nThe keys are described in selfdoc-stub(1) (man selfdoc-stub).\n", out);
}
