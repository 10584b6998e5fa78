// main() of selfdoc-stub, the viewer in front of every document: --help and --version are
// answered here without touching the document or the terminal.
#include <cstdio>
#include <cstring>

#include "app/startup.h"
#include "app/viewer_help.h"
#include "doc/format.h"
#include "doc/version.h"

// The tool looks for this before it puts the program in front of a document; retain keeps the
// release link's section garbage collection from dropping it, as nothing refers to it.
[[gnu::used, gnu::retain,
  gnu::section(SELFDOC_VIEWER_SECTION)]] constexpr ViewerMarker kStubMarker = kViewerMarker;

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    writeViewerHelp(stdout, argv[0] ? argv[0] : "document");
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("selfdoc viewer %.*s\n", static_cast<int>(kSelfdocVersion.size()),
                kSelfdocVersion.data());
    return 0;
  }
  return viewerMain(argc, argv);
}
