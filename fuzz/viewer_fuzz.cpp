// The whole viewer, headless, over an arbitrary document and a fuzzed key sequence: it must
// end with every window closed, and in overlay mode leave the screen as the status line left it.
//
// Input: one byte of options (bit 0 overlay mode, bit 1 a monochrome display, bits 2-3 the
// display's size from kDisplays), one byte for the number of keys, that many key bytes (each
// picks from kKeys), then the document file.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/entry_window.h"
#include "app/search.h"
#include "app/startup.h"
#include "app/topics_menu.h"
#include "input/keyboard.h"
#include "memory_file.h"
#include "platform/headless.h"
#include "print/print_job.h"
#include "print/printer.h"
#include "screen/video.h"
#include "text/text_view.h"
#include "ui/input_field.h"
#include "ui/option_menu.h"

namespace {

// Every key some loop of the viewer handles, and a few letters that answer its questions and
// name the files it saves.
const KeyCode kKeys[] = {
    KeyEnter,   KeyEsc,       KeyDown,  KeyUp,    KeyPgDn,  KeyPgUp,      KeyLeft,      KeyRight,
    KeyHome,    KeyEnd,       KeyTab,   KeyF1,    KeyF2,    KeyF3,        KeyF4,        KeyF5,
    KeyF6,      KeyF7,        KeyF8,    KeyF9,    KeyF10,   KeyCtrlPgDn,  KeyCtrlPgUp,  KeyCtrlHome,
    KeyCtrlEnd, KeyCtrlW,     KeyCtrlZ, KeyCtrlC, KeyCtrlR, KeyCtrlLeft,  KeyCtrlRight, KeyIns,
    KeyDel,     KeyBackspace, KeyCtrlT, KeyCtrlY, KeyCtrlP, KeyCtrlEnter, KeySpace,     'E',
    'S',        'P',          'F',      'A',      'Y',      'N',          'a',          'e',
    'y',        'n',          'x',      '1',      '2',      0x82,         0x84,         '.'};

constexpr int kMostKeys = 96;

// The terminal sizes the screen is laid out for: the PC's, two larger, and the largest mode.
const GridSize kDisplays[] = {{80, 25}, {120, 40}, {200, 50}, {255, 255}};

// What start-up and the menus change in the viewer's globals, as it was before the first run,
// so that every run starts alike.
struct Templates {
  WindowSpec entry = entryWindowSpec;
  WindowSpec topics = topicsWindowSpec;
  MenuSpec menu = topicsMenuSpec;
  uint16_t optionStyle = optionMenuStyle;
  uint8_t textAttribute = textViewTemplate.attribute;
  OptionMenuSpec searchMenu = searchMenuSpec;
  uint8_t insertMode = fieldInsertMode;
  uint8_t port = printPort;
  uint8_t postScript = postScriptOutput;
  std::vector<PrinterSettings> ports{printerPorts, printerPorts + kPrinterPortCount};

  void restore() const {
    entryWindowSpec = entry;
    topicsWindowSpec = topics;
    topicsMenuSpec = menu;
    optionMenuStyle = optionStyle;
    textViewTemplate.attribute = textAttribute;
    searchMenuSpec = searchMenu;
    fieldInsertMode = insertMode;
    printPort = port;
    postScriptOutput = postScript;
    std::copy(ports.begin(), ports.end(), printerPorts);
    searchText[0] = '\0';
    lastMatchIndex = 0;
    menuNesting = 0;
    overlayMode = false;
  }
};

const Templates* initial = nullptr;
std::string workDirectory;
int startDirectory = -1;  // the fuzzer's own, where it reads and writes its corpus

// Saved entries land in the working directory, a temporary one: emptied after every run.
void emptyWorkDirectory() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(workDirectory, ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

void removeWorkDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(workDirectory, ignored);
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char name[] = "/tmp/selfdoc-fuzz-viewer-XXXXXX";
  if (mkdtemp(name) == nullptr) fail("no temporary working directory");
  workDirectory = name;
  // The loader tells standard output when a file holds no document; that is no finding.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) fail("cannot silence standard output");
  startDirectory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (startDirectory < 0) fail("cannot open the working directory");
  std::atexit(removeWorkDirectory);
  initial = new Templates;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint8_t options = data[0];
  size_t keyCount = std::min<size_t>(data[1] % (kMostKeys + 1), size - 2);
  const uint8_t* keys = data + 2;
  MemoryFile file(keys + keyCount, size - 2 - keyCount);

  if (chdir(workDirectory.c_str()) != 0) fail("cannot enter the temporary directory");
  Headless h;
  for (const char* port : {"SELFDOC_LPT1", "SELFDOC_LPT2", "SELFDOC_LPT3"})
    h.env[port] = "/dev/null";
  if (options & 2) h.env["MMMODE"] = "B";
  h.display = kDisplays[(options >> 2) & 3];
  for (size_t i = 0; i < keyCount; ++i) pushKey(h, kKeys[keys[i] % std::size(kKeys)]);
  // Then the way out of every loop: Esc, and y for the one question Esc does not answer (the
  // discard question of an edited window), as a reader would leave.
  for (int i = 0; i < 200; ++i) pushKeys(h, {KeyEsc, 'y'});
  h.escapesAfterScript = 0;
  installHeadless(h);
  initial->restore();
  overlayMode = (options & 1) != 0;
  initScreen();

  if (openDocument(file.path().c_str()) == 1) {
    startScreen();
    showIntroAndStatus();
    // The status line stays; every window must put back what it covered.
    std::vector<uint8_t> before(videoCells(), videoCells() + gridBytes());
    runTopics();
    shutDown();
    if (documentFile != nullptr) fail("the document is still open");
    if (currentWindow != rootWindow()) fail("a window is still open");
    if (menuNesting != 0) fail("a submenu is still counted open");
    if (overlayMode && !std::equal(before.begin(), before.end(), videoCells()))
      fail("overlay mode changed the screen");
  }
  emptyWorkDirectory();
  if (fchdir(startDirectory) != 0) fail("cannot go back to the working directory");
  return 0;
}
