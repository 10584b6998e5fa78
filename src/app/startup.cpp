#include "app/startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/document.h"
#include "app/entry_window.h"
#include "app/plain_text.h"
#include "app/reader_path.h"
#include "app/screen_size.h"
#include "app/topics_menu.h"
#include "input/keyboard.h"
#include "platform/machine.h"
#include "platform/own_file.h"
#include "platform/terminal.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "screen/writing.h"
#include "ui/key_help.h"
#include "ui/option_menu.h"

bool overlayMode = false;

namespace {

constexpr uint16_t kDefaultStatusAttribute = kGreyOnBlack;
constexpr uint8_t kLightShade = 0xB0;
constexpr size_t kLongestPath = 4096;

// The screen needs a terminal on standard output that can place the cursor: a pipe, a file
// and a dumb terminal get the document as plain text instead, as pagers give it.
bool outputShowsScreen() {
  const char* terminalName = std::getenv("TERM");
  return isatty(STDOUT_FILENO) && !(terminalName && std::strcmp(terminalName, "dumb") == 0);
}

void putStandardOutput(void*, const char* bytes, size_t count) {
  std::fwrite(bytes, 1, count, stdout);
}

// 0, or 1 when the text could not be written in full (a full disk; a closed pipe ends the
// program by its signal).
int writeDocumentText() {
  writePlainText({putStandardOutput, nullptr});
  closeDocument();
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// The lines of a status text: every line feed ends one, and what follows the last one is one
// more line.
std::vector<std::string_view> statusLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

// The colour displays' values of a window template: frame attribute (the flag byte stays) and
// text attribute.
void colourWindow(WindowSpec& layout, uint8_t frameAttribute, uint8_t textAttribute) {
  layout.flags = static_cast<uint16_t>((layout.flags & 0xFF00) | frameAttribute);
  layout.textAttr = textAttribute;
}

}  // namespace

bool overlaySwitch(const char* argument) {
  if (!argument) return false;
  if (*argument == '-' || *argument == '/') ++argument;
  return upperChar(static_cast<uint8_t>(*argument)) == 'S';
}

uint16_t titleRowAttribute() {
  if (monoDisplay) return inverseAttr;
  // Only the colour byte: option bits from a document must not move or align the title.
  uint16_t colour = documentHeader.screenAttribute & 0xFF;
  return colour ? colour : kDefaultTitleRowAttribute;
}

void applyColourSetUp() {
  optionMenuStyle = WinShadow | kYellowOnBlue;
  colourWindow(entryWindowSpec, kYellowOnBlue, kDefaultEntryTextAttribute);
  colourWindow(keyHelpWindowSpec, kYellowOnBlue, kDefaultEntryTextAttribute);
  colourWindow(topicsWindowSpec, kYellowOnGrey, kBlueOnGrey);
  topicsMenuSpec.itemAttr = kBlueOnGrey;
  topicsMenuSpec.barAttr = kYellowOnBlue;
}

void paintBackground(uint16_t titleAttribute) {
  fillBlock(0, 0, screenColumns, screenRows, defaultWindowAttr, kLightShade);
  fillRun(1, 1, screenColumns, ' ', titleAttribute);
  writeText(1, 1, titleAttribute | AlignCentre, headerTitle(documentHeader));
}

void startScreen() {
  setScreenSize(overlayMode);
  initScreen();
  if (overlayMode) return;
  clearScreen();
  uint16_t titleAttribute = titleRowAttribute();
  if (!monoDisplay) applyColourSetUp();
  paintBackground(titleAttribute);
}

void paintStatusLine(int16_t key) {
  if (key == 0) return;
  EntryRecord record;
  char* text = findEntryByKey(key, record);
  if (!text) return;
  uint16_t attribute = record.textAttribute ? record.textAttribute : kDefaultStatusAttribute;
  std::vector<std::string_view> lines = statusLines(text);
  size_t rows = screenRows;
  size_t first = lines.size() > rows ? lines.size() - rows : 0;
  int row = screenRows - static_cast<int>(lines.size() - first);
  for (size_t i = first; i < lines.size(); ++i, ++row) {
    fillRunAt(0, row, screenColumns, ' ', attribute);
    writeScreenText(1, row + 1, attribute, lines[i]);
  }
  std::free(text);
}

void showIntroAndStatus() {
  showEntryByKey(documentHeader.introKey, true);
  if (!resizePending()) paintStatusLine(documentHeader.statusKey);
}

void runTopics() {
  if (!leavingViewer && !resizePending()) topicsMenu(0, nullptr);
}

bool relayOut() {
  if (!resizePending()) return false;
  // initScreen takes the cursor's shape as the one to show; a window may have hidden it.
  biosSetCursorShape(savedCursorShape);
  clearResize();
  startReopening();
  startScreen();
  const KeptWindow* outermost = nextToReopen();
  if (outermost && !outermost->menu) reopenEntry();  // the intro
  if (!resizePending()) paintStatusLine(documentHeader.statusKey);
  runTopics();
  return true;
}

void runScreens() {
  startScreen();
  showIntroAndStatus();
  runTopics();
  while (relayOut()) {
  }
}

void shutDown() {
  dropKeptWindows();
  closeDocument();
  if (!overlayMode) restoreScreen();
}

const char* const kNoKeyTerminalMessage =
    "no terminal to read keys from: standard input is not a terminal and there is no "
    "controlling terminal";

int showDocument(const char* switchArgument) {
  overlayMode = overlaySwitch(switchArgument);
  leavingViewer = false;
  linkDepth = 0;
  submenuOpener = openSubmenu;  // the intro's links too
  if (!outputShowsScreen()) return writeDocumentText();
  if (!keysFromTerminal()) {
    closeDocument();
    return kNoKeyTerminal;
  }
  TerminalSession terminal(overlayMode);
  runScreens();
  shutDown();
  return 0;
}

int runViewer(const char* path, const char* switchArgument) {
  if (!openDocument(path)) return 0;
  int status = showDocument(switchArgument);
  if (status != kNoKeyTerminal) return status;
  std::fprintf(stderr, "selfdoc: %s\n", kNoKeyTerminalMessage);
  return 1;
}

int viewerMain(int argc, char** argv) {
  char ownFile[kLongestPath];
  if (!findOwnFile(argc > 0 ? argv[0] : nullptr, ownFile, sizeof ownFile)) {
    std::fputs(
        "selfdoc: cannot find its own file to read the document from (without /proc, the path "
        "it was started by or its name on PATH must lead to it)\n",
        stderr);
    return 1;
  }
  return runViewer(ownFile, argc > 1 ? argv[1] : nullptr);
}
