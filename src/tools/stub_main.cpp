#include "app/startup.h"
#include "doc/format.h"

// The tool looks for this before it puts the program in front of a document; retain keeps the
// release link's section garbage collection from dropping it, as nothing refers to it.
[[gnu::used, gnu::retain,
  gnu::section(SELFDOC_VIEWER_SECTION)]] constexpr ViewerMarker kStubMarker = kViewerMarker;

int main(int argc, char** argv) {
  return viewerMain(argc, argv);
}
