// A vertical list of the items of an ItemList in the current window: a highlight bar moved by
// the cursor keys (Home and End to the first and last item) and the mouse wheel, scrolling when
// it leaves the visible rows; a click on a row takes it as Enter does; every other key is handed
// to the caller's key handler.
#pragma once

#include <cstdint>

#include "input/keyboard.h"
#include "list/item_list.h"

// Flags passed to drawItem.
inline constexpr uint16_t DrawSingleRow = 0x01;
inline constexpr uint16_t DrawSelected = 0x20;
inline constexpr uint16_t DrawFirstRow = 0x40;
inline constexpr uint16_t DrawLastRow = 0x80;

// A key handler's result that ends the menu as Esc does: -1 taken as a 16-bit key, which no key
// of the keyboard gives.
inline constexpr KeyCode MenuCancelKey = 0xFFFF;

struct MenuSpec;

// The text of one row: a NUL-terminated, possibly marked-up string valid until the next call.
// context is the menu's MenuSpec::context.
using MenuDrawItem = const char* (*)(ItemList* list, ItemNode* node, uint16_t flags, void* context);
// Called with the key, the window row of the bar, the menu and the current node, which it may
// replace by another node of the list. A result of 2 or more is then processed as if typed.
using MenuKeyHandler = int (*)(KeyCode key, int row, MenuSpec* layout, ItemNode** current);

struct MenuSpec {
  ItemList* list = nullptr;  // the items
  MenuDrawItem drawItem = nullptr;
  MenuKeyHandler onKey = nullptr;  // null: only Ctrl+Enter accepts, other keys are ignored
  uint16_t column = 0;             // window column of the rows' first cell (writeText coordinates)
  uint16_t row = 0;                // window row of the first visible row
  uint16_t width = 0;              // cells per row
  int16_t rows = 0;                // visible rows
  uint16_t resultKey = 0;          // on return: 13 accepted, 27 cancelled
  void* resultValue = nullptr;     // on return: the accepted node's payload, or null
  // In: the item the bar starts on (from 0), and its row among barRows visible rows (keptRow
  // makes it a row of this menu's; barRows 0: the bar starts on the first row). On return:
  // where the bar was.
  int32_t barItem = 0;
  int16_t barRow = 0;
  int16_t barRows = 0;
  KeyCode firstKey = 0;  // in: a key taken as typed before any other, 0 for none
  uint8_t itemAttr = 0;  // 0: normalAttr
  uint8_t barAttr = 0;   // 0: inverseAttr
  // The caller's own data for its callbacks: drawItem gets it, onKey finds it in the MenuSpec it
  // gets. The menu itself never reads it.
  void* context = nullptr;
};

// Runs the menu until Enter is accepted or Esc cancels (KeyResize too); returns resultKey. Rows and
// width are cut to the current window's interior. An empty list (or one without drawItem) shows
// blank rows and ends at once with 27, reading no key.
uint16_t runListMenu(MenuSpec* layout);
// Repaints every visible row from the node `top` on (rows past the last item stay blank).
void drawMenuRows(MenuSpec* layout, ItemNode* top);
