#include "ui/message_box.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input/keyboard.h"
#include "screen/video.h"
#include "screen/writing.h"
#include "ui/key_help.h"

WindowSpec messageWindowSpec = {.column = 1,
                                .row = 1,
                                .width = 10,
                                .height = 5,
                                .flags = kGreyOnBlack,
                                .textAttr = kGreyOnBlack,
                                .fillChar = ' ',
                                .style = FrameStyleDouble};

namespace {

constexpr const char* kAnyKeyPrompt = "(press any key to continue)";

struct ColourScheme {
  uint16_t flags;
  uint8_t textAttr;
};

// The red scheme is the one the viewer's boxes use; others keep the box's colours.
bool schemeColours(int scheme, ColourScheme* out) {
  if (scheme != MsgRed) return false;
  *out = {WinShadow | kYellowOnRed, kGreyOnRed};
  return true;
}

const MessageLine& lineOf(ItemNode* node, const ItemList& list) {
  return *itemAs<MessageLine>(node, list);
}

int widestLine(const ItemList& list) {
  int widest = 0;
  for (ItemNode* n = list.head; n; n = n->next) {
    const char* text = lineOf(n, list).text;
    widest = std::max(widest, visibleLength(text ? text : ""));
  }
  return widest;
}

// Writes the lines one per row from window row 2 down to lastRow (lines past it are left out when
// the box was cut to the screen) and frees the owned texts.
void writeLinesAndFree(ItemList* list, int margin, int lastRow) {
  int row = 2;
  for (ItemNode* n = list->head; n; n = n->next, ++row) {
    const MessageLine& line = lineOf(n, *list);
    if (line.text && row <= lastRow && margin > 0)
      writeText(margin, row, line.attribute, line.text);
    if (!(line.attribute & MessageNotOwned)) std::free(const_cast<char*>(line.text));
  }
  clearList(list);
}

// Sizes and centres messageWindowSpec for the lines, in the style's colours (colour displays
// only). A box that waits for a key always gets the prompt's rows, so the prompt never covers a
// line.
void placeBox(const ItemList& list, uint8_t style, int margin, bool askYesNo) {
  int widest = widestLine(list);
  int height = list.count + 4;
  if (!askYesNo) {
    height = list.count + 6;
    widest = std::max(widest, visibleLength(kAnyKeyPrompt));
  }
  ColourScheme colours;
  if (!monoDisplay && schemeColours(style & 0x0F, &colours)) {
    messageWindowSpec.flags = colours.flags;
    messageWindowSpec.textAttr = colours.textAttr;
  }
  int width = std::min(widest + 2 * margin, screenColumns - 4);
  height = std::min(height, static_cast<int>(screenRows));
  WindowSpec& layout = messageWindowSpec;
  layout.width = static_cast<uint8_t>(width);
  layout.height = static_cast<uint8_t>(height);
  layout.column = static_cast<uint8_t>(std::max(0, (screenColumns - width - 1) / 2));
  layout.row = static_cast<uint8_t>(std::max(0, (screenRows - height - 1) / 2));
}

}  // namespace

void discardMessage(ItemList* list) {
  if (list) writeLinesAndFree(list, 0, 0);
}

void newMessage(ItemList* list) {
  createList(list, sizeof(MessageLine), StoreCopy, 0);
}

int addMessageLine(ItemList* list, uint16_t attribute, const char* text) {
  if (!list || !text) return 0;
  char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
  if (!copy) return 0;
  std::strcpy(copy, text);
  MessageLine line{copy, static_cast<uint16_t>(attribute & ~MessageNotOwned)};
  if (!appendItemSized(list, &line, sizeof line)) {
    std::free(copy);
    return 0;
  }
  return 1;
}

int addMessageLinef(ItemList* list, uint16_t attribute, const char* format, ...) {
  char buffer[80];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return addMessageLine(list, attribute, buffer);
}

int showMessage(ItemList* list, const char* title, uint8_t style, int margin) {
  if (!list || !list->head) return 0;
  bool askYesNo = (style & 0xF0) == MsgAskYesNo;
  margin = std::max(margin, 1);
  placeBox(*list, style, margin, askYesNo);
  if (!openWindow(&messageWindowSpec)) {
    discardMessage(list);
    return 0;
  }
  if (title) drawTitle(title);
  // Below the lines: one blank row, or the prompt between two blank rows.
  writeLinesAndFree(list, margin, currentWindow->height - (askYesNo ? 3 : 5));
  int answer = 0;
  if (askYesNo) {
    answer = chooseYesNo(yesKey);
  } else {
    writeText(1, currentWindow->height - 3, normalAttr | AlignCentre, kAnyKeyPrompt);
    readKeyHoldingResize();  // what it says is not lost to a resize: it stays until a key
  }
  closeWindow();
  return answer;
}

int chooseYesNo(uint16_t letter) {
  int x = cursorColumn() - currentWindow->left;
  int y = cursorRow() - currentWindow->top;
  for (;;) {
    writeTextf(x, y, normalAttr, "[\x01%c\x01]", letter);
    setCursor(x + 1, y);
    KeyCode key = upperChar(readKey());
    if (key == KeyF1) {
      showKeyHelp(KeyPlace::Question);
      continue;
    }
    writeText(x, y, normalAttr, "   ");
    if (key == KeyResize) return 0;  // not answered: the caller may ask again
    if (key == yesKey) return 1;
    if (key == noKey) return 0;
    if (key == KeyEnter) return letter == yesKey ? 1 : 0;
    if (key == KeySpace) letter = letter == yesKey ? noKey : yesKey;
  }
}
