// main() of selfdoc-stub, the viewer in front of every document: --help and --version are
// answered here without touching the document or the terminal.
#include <cstdio>
#include <cstring>

#include "app/startup.h"
#include "doc/format.h"
#include "doc/version.h"

namespace {

constexpr const char* kUsage =
    "usage: %s [S]\n"
    "\n"
    "Shows the document this file carries in the terminal (at least 80x25).\n"
    "  S, -S, /S  overlay mode: draw over the screen as it is and leave it so\n"
    "\n"
    "When standard output is not a terminal (a pipe, a file) or TERM is dumb, the\n"
    "document is written as plain UTF-8 text instead, for grep, less or a file.\n"
    "When standard input is not a terminal, keys are read from /dev/tty.\n"
    "\n"
    "Environment:\n"
    "  MMMODE           first letter B or M: monochrome colours\n"
    "  NO_COLOR         not empty: monochrome, no colour codes\n"
    "  COLORTERM        truecolor or 24bit: the exact PC colours\n"
    "  SELFDOC_LPT1..3  where printing goes: a file, a device or |command\n"
    "\n"
    "The keys are described in selfdoc-stub(1) (man selfdoc-stub).\n";

}  // namespace

// The tool looks for this before it puts the program in front of a document; retain keeps the
// release link's section garbage collection from dropping it, as nothing refers to it.
[[gnu::used, gnu::retain,
  gnu::section(SELFDOC_VIEWER_SECTION)]] constexpr ViewerMarker kStubMarker = kViewerMarker;

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    const char* name = argv[0] ? argv[0] : "document";
    std::printf(kUsage, name);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("selfdoc viewer %.*s\n", static_cast<int>(kSelfdocVersion.size()),
                kSelfdocVersion.data());
    return 0;
  }
  return viewerMain(argc, argv);
}
