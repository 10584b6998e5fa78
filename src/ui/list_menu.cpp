#include "ui/list_menu.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/machine.h"
#include "screen/video.h"
#include "screen/windows.h"
#include "screen/writing.h"

namespace {

// The interior of the current window in writeText coordinates: columns and rows from 1.
int interiorColumns() {
  const Window& w = *currentWindow;
  return w.below ? w.width - 2 : screenColumns;
}
int interiorRows() {
  const Window& w = *currentWindow;
  return w.below ? w.height - 2 : screenRows;
}

// Rows and width as far as they fit in the window, so no row is written outside it.
int fittedRows(const MenuSpec& s) {
  return std::min<int>(s.rows, interiorRows() - s.row + 1);
}
int fittedWidth(const MenuSpec& s) {
  return std::min<int>(s.width, interiorColumns() - s.column + 1);
}

struct MenuState {
  MenuSpec* layout;
  ItemNode* current;
  int index;  // row of the bar, from 0
  int rows;
  int width;
  int pending;  // a handler's result to process as a key; 0 when none
};

void drawRow(const MenuState& m, ItemNode* node, int index, uint16_t flags, uint8_t attr) {
  MenuSpec& s = *m.layout;
  const char* text = s.drawItem(s.list, node, flags, s.context);
  if (text) writeTextClipped(s.column, s.row + index, attr, text, m.width);
}

void paintRows(const MenuState& m, ItemNode* top) {
  MenuSpec& s = *m.layout;
  ItemNode* node = top;
  for (int i = 0; i < m.rows; ++i) {
    clearRun(s.column, s.row + i, m.width);
    if (!node) continue;
    uint16_t flags = i == 0 ? DrawFirstRow : 0;
    if (i == m.rows - 1 || !node->next) flags |= DrawLastRow;
    drawRow(m, node, i, flags, s.itemAttr);
    node = node->next;
  }
}

void highlight(const MenuState& m) {
  uint16_t flags = DrawSingleRow | DrawSelected | (m.index == 0 ? DrawFirstRow : 0);
  drawRow(m, m.current, m.index, flags, m.layout->barAttr);
}

bool inList(const ItemList& list, const ItemNode* node) {
  for (const ItemNode* n = list.head; n; n = n->next) {
    if (n == node) return true;
  }
  return false;
}

// Finds the node of the first visible row so that the current node keeps its row, or moves up
// only as far as needed to leave no blank rows above the first item; then repaints.
void reanchor(MenuState& m) {
  ItemNode* top = m.current;
  int back = 0;
  while (back < m.index && top->prev) {
    top = top->prev;
    ++back;
  }
  m.index = back;
  paintRows(m, top);
}

void move(MenuState& m, int d) {
  if (d == 0) return;
  ItemNode* old = m.current;
  int oldIndex = m.index;
  for (int i = 0; i < std::abs(d); ++i) {
    ItemNode* next = d < 0 ? m.current->prev : m.current->next;
    if (!next) break;
    m.current = next;
    m.index += d < 0 ? -1 : 1;
  }
  if (m.index >= m.rows) {
    ItemNode* top = m.current;
    for (int i = 0; i < m.rows - 1 && top->prev; ++i) top = top->prev;
    paintRows(m, top);
    m.index = m.rows - 1;
  } else if (m.index < 0) {
    paintRows(m, m.current);
    m.index = 0;
  } else if (m.current != old) {
    drawRow(m, old, oldIndex, DrawSingleRow, m.layout->itemAttr);
  }
}

void accept(MenuState& m) {
  MenuSpec& s = *m.layout;
  s.resultKey = KeyEnter;
  s.resultValue = itemPayload(m.current, s.list->storage);
}

// Hands a key to the handler; the menu repaints around whatever node it left current.
void callHandler(MenuState& m, KeyCode key) {
  MenuSpec& s = *m.layout;
  int result = s.onKey(key, s.row + m.index, &s, &m.current);
  if (key == KeyEnter && result == KeyEnter) result = KeyDown;
  if (!s.list->head) {
    // The handler emptied the list: there is nothing left to choose.
    paintRows(m, nullptr);
    s.resultKey = KeyEsc;
    return;
  }
  if (!m.current || !inList(*s.list, m.current)) {
    m.current = s.list->head;
    m.index = 0;
  }
  reanchor(m);
  m.pending = result >= 2 && result <= std::numeric_limits<KeyCode>::max() ? result : 0;
}

// The node of the visible row at the clicked cell, with the row in index; null off the rows.
ItemNode* clickedNode(const MenuState& m, int& index) {
  const MenuSpec& s = *m.layout;
  const Window& w = *currentWindow;
  GridCell cell = machine().click;
  int column = cell.column - (w.left + s.column - 1);
  index = cell.row - (w.top + s.row - 1);
  if (column < 0 || column >= m.width || index < 0 || index >= m.rows) return nullptr;
  ItemNode* node = m.current;
  for (int i = m.index; i < index && node; ++i) node = node->next;
  for (int i = m.index; i > index && node; --i) node = node->prev;
  return node;
}

bool dispatch(MenuState& m, KeyCode key);

// A click on a row: the bar goes there and the row is taken as Enter takes it.
bool click(MenuState& m) {
  int index = 0;
  ItemNode* node = clickedNode(m, index);
  if (!node) return false;
  if (node != m.current) drawRow(m, m.current, m.index, DrawSingleRow, m.layout->itemAttr);
  m.current = node;
  m.index = index;
  highlight(m);
  return dispatch(m, KeyEnter);
}

// One key; true when the menu ends.
bool dispatch(MenuState& m, KeyCode key) {
  MenuSpec& s = *m.layout;
  switch (key) {
    case KeyUp:
    case KeyLeft:
    case KeyWheelUp:
      move(m, -1);
      return false;
    case KeyDown:
    case KeyRight:
    case KeyWheelDown:
      move(m, 1);
      return false;
    case KeyHome:
      move(m, -s.list->count);
      return false;
    case KeyEnd:
      move(m, s.list->count);
      return false;
    case KeyClick:
      return click(m);
    case KeyPgUp:
      move(m, -(m.rows - 1));
      return false;
    case KeyPgDn:
      move(m, m.rows - 1);
      return false;
    case KeyEsc:
    case KeyResize:
    case MenuCancelKey:
      s.resultKey = KeyEsc;
      return true;
    case 0:
      reanchor(m);
      return false;
    case KeyCtrlEnter:
      if (!s.onKey) return false;
      accept(m);
      return true;
    default:
      break;
  }
  if (s.onKey) {
    callHandler(m, key);
    return s.resultKey == KeyEsc;
  }
  if (key == KeyEnter) {
    accept(m);
    return true;
  }
  return false;
}

// The bar on barItem at its kept row, leaving no row blank below the last item that an earlier
// first row would fill.
ItemNode* placeBar(MenuState& m) {
  const MenuSpec& s = *m.layout;
  int32_t item = std::clamp<int32_t>(s.barItem, 0, s.list->count - 1);
  for (int32_t i = 0; i < item && m.current->next; ++i) m.current = m.current->next;
  int32_t lowestTop = std::max<int32_t>(0, s.list->count - m.rows);
  int row = s.barRows > 0 ? keptRow(item, s.barRow, s.barRows, m.rows) : 0;
  m.index = item - std::min(item - row, lowestTop);
  ItemNode* first = m.current;
  for (int i = 0; i < m.index; ++i) first = first->prev;
  return first;
}

void keepBar(const MenuState& m) {
  MenuSpec& s = *m.layout;
  s.barItem = 0;
  for (const ItemNode* n = s.list->head; n && n != m.current; n = n->next) ++s.barItem;
  s.barRow = static_cast<int16_t>(m.index);
  s.barRows = static_cast<int16_t>(m.rows);
}

}  // namespace

void drawMenuRows(MenuSpec* layout, ItemNode* top) {
  MenuState m{layout, top, 0, fittedRows(*layout), fittedWidth(*layout), 0};
  if (m.rows > 0 && m.width > 0 && layout->drawItem) paintRows(m, top);
}

uint16_t runListMenu(MenuSpec* layout) {
  MenuSpec& s = *layout;
  s.resultKey = 0;
  s.resultValue = nullptr;
  if (!s.itemAttr) s.itemAttr = static_cast<uint8_t>(normalAttr);
  if (!s.barAttr) s.barAttr = static_cast<uint8_t>(inverseAttr);
  MenuState m{layout, s.list ? s.list->head : nullptr, 0, fittedRows(s), fittedWidth(s), 0};
  if (!m.current || !s.drawItem || m.rows <= 0 || m.width <= 0) {
    if (m.rows > 0 && m.width > 0) {
      for (int i = 0; i < m.rows; ++i) clearRun(s.column, s.row + i, m.width);
    }
    s.resultKey = KeyEsc;
    return s.resultKey;
  }
  paintRows(m, placeBar(m));
  m.pending = s.firstKey;
  for (;;) {
    highlight(m);
    KeyCode key = m.pending ? static_cast<KeyCode>(m.pending) : readKey();
    m.pending = 0;
    if (dispatch(m, key)) break;
  }
  keepBar(m);
  if (s.resultKey != KeyEnter) s.resultValue = nullptr;
  return s.resultKey;
}
