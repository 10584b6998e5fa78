/*
 * Runs a pop-up menu in two layers: runOptionMenu gives the items their window positions, opens a
 * framed window sized to them and closes it afterwards, while selectMenuItem draws them and loops
 * on keys in whatever window is current. The result travels back twice, as the returned key and in
 * the header's resultValue and resultText, which a cancel clears. A caller of selectMenuItem alone
 * must have set each item's column and row itself.
 */
#include "ui/option_menu.h"

#include <algorithm>
#include <cstring>

#include "screen/video.h"
#include "screen/windows.h"
#include "screen/writing.h"
#include "ui/key_help.h"

uint16_t optionMenuStyle = kGreyOnBlack;

namespace {

constexpr int kOptionFrameStyle = FrameStyleSingle;

void drawItem(const MenuItem& item, uint16_t attr) {
  writeText(item.column, item.row, attr, item.text ? item.text : "");
}

// The longest text in bytes, its 0x01 marks included.
int longestText(const MenuItem* items, int count) {
  int longest = 0;
  for (int i = 0; i < count; ++i) {
    if (items[i].text) longest = std::max(longest, static_cast<int>(std::strlen(items[i].text)));
  }
  return longest;
}

// Returns 0 for an item without a hot letter, so such a choice is told apart by resultValue or
// resultText.
uint16_t choose(OptionMenuSpec& h, const MenuItem* items, int index) {
  h.resultValue = items[index].value;
  h.resultText = items[index].text;
  if (h.flags & MenuRemember) h.index = static_cast<int16_t>(index);
  return items[index].hotLetter;
}

uint16_t cancel(OptionMenuSpec& h) {
  h.resultValue = 0;
  h.resultText = nullptr;
  return KeyEsc;
}

// Expects key already in upper case. Items with hot letter 0 are skipped, so a filter's 0 (ignore)
// chooses nothing; of two items sharing a letter, the first wins.
int hotItem(const MenuItem* items, int count, KeyCode key) {
  for (int i = 0; i < count; ++i) {
    if (items[i].hotLetter && upperChar(items[i].hotLetter) == key) return i;
  }
  return -1;
}

// The new bar position for a movement key, or -1 when the key is not one.
int moved(KeyCode key, int current, int count) {
  switch (key) {
    case KeyUp:
    case KeyLeft:
      return current == 0 ? count - 1 : current - 1;
    case KeyDown:
    case KeyRight:
      return current == count - 1 ? 0 : current + 1;
    case KeyPgUp:
      return 0;
    case KeyPgDn:
      return count - 1;
    default:
      return -1;
  }
}

// Items beyond what the screen can show in one window take no part.
int usableCount(const OptionMenuSpec& h) {
  // Two rows go to the frame: on 25 rows, 30 items are cut to 23.
  return std::min<int>(h.count, screenRows - 2);
}

}  // namespace

uint16_t selectMenuItem(OptionMenuSpec* header, MenuItem* items) {
  OptionMenuSpec& h = *header;
  int count = std::min<int>(h.count, currentWindow->below ? currentWindow->height - 2 : screenRows);
  if (count <= 0 || !items) return cancel(h);
  if (!h.itemAttr) h.itemAttr = normalAttr;
  if (!h.barAttr) h.barAttr = inverseAttr;
  for (int i = 0; i < count; ++i) drawItem(items[i], h.itemAttr);
  // A remembered index may lie beyond a list that has since become shorter.
  int current = std::clamp<int>(h.index, 0, count - 1);
  int previous = current;
  for (;;) {
    // The old row is painted first, so that when the bar has not moved the second call leaves it
    // highlighted.
    drawItem(items[previous], h.itemAttr);
    drawItem(items[current], h.barAttr);
    if (h.onHighlight) h.onHighlight(&h, &items[current]);
    KeyCode key = readKey();
    if (key == KeyF1) {
      showKeyHelp(KeyPlace::OptionMenu);
      continue;
    }
    if (h.keyFilter) key = h.keyFilter(&h, key);
    previous = current;
    key = upperChar(key);
    if (key == KeyEnter || key == KeyCtrlEnter) return choose(h, items, current);
    if (key == KeyEsc || key == KeyResize) return cancel(h);
    if (int next = moved(key, current, count); next >= 0) {
      current = next;
    } else if (int hot = hotItem(items, count, key); hot >= 0) {
      // The loop is left without another pass, so the bar is moved here; onHighlight is not called
      // for this item.
      drawItem(items[current], h.itemAttr);
      drawItem(items[hot], h.barAttr);
      return choose(h, items, hot);
    }
  }
}

uint16_t runOptionMenu(int column, int row, uint16_t style, OptionMenuSpec* header,
                       MenuItem* items) {
  int count = usableCount(*header);
  if (count <= 0 || !items) return cancel(*header);
  if (row == 0) row = cursorRow();
  if (column == 0) column = cursorColumn();
  int longest = longestText(items, count);
  for (int i = 0; i < count; ++i) {
    items[i].column = 2;
    items[i].row = static_cast<uint16_t>(i + 1);
  }
  // Opens half the items above the given row: row 12 with 5 items gives 10.
  row = std::max(1, row - count / 2);
  if (column + longest + 1 >= screenColumns) column = screenColumns - longest - 1;
  // The frame style is shared state, so both exits below put the previous one back.
  int previousStyle = setFrameStyle(kOptionFrameStyle);
  if (!openWindowAt(column, row, longest + 4, count + 2, style | WinZoom,
                    static_cast<uint8_t>(style), ' ')) {
    setFrameStyle(previousStyle);
    return cancel(*header);
  }
  uint16_t result = selectMenuItem(header, items);
  closeWindow();
  setFrameStyle(previousStyle);
  return result;
}
