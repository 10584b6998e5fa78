// The topics menu: a pop-up list of the entries of one menu key; entries open in entry windows or
// in submenus, and F7, F8 and F10 search the whole document.
#pragma once

#include <cstdint>

#include "doc/format.h"
#include "input/keyboard.h"
#include "list/item_list.h"
#include "screen/windows.h"
#include "ui/list_menu.h"

// The title of the top-level menu, spaces included, when the document names it not.
inline constexpr char kTopicsMenuTitle[] = " Temas ";
// Templates copied by every topics menu; start-up sets their colours on colour displays.
extern WindowSpec topicsWindowSpec;
extern MenuSpec topicsMenuSpec;
// Column offset of submenu windows: 2 more for every submenu open.
extern int16_t menuNesting;
// Submenus open at most at once: a document whose submenus lead back to themselves would
// otherwise nest without end.
inline constexpr int kMaxSubmenuDepth = 64;

// Runs the menu of the entries whose menuKey is key, titled title (null: the top-level menu's
// title, the name the document gives it or kTopicsMenuTitle), until Esc. Shows nothing when no
// entry has the key.
void topicsMenu(int16_t key, const char* title);

// The submenu an entry opens, over the screen as it is and shifted from its parent; nothing when
// submenus nest too deep. Links to such an entry open it too (submenuOpener).
void openSubmenu(const EntryRecord& entry);

// The menu's row text for the node's entry; draws the scroll marks on the first and last rows.
// context is the menu's RecordTable, which the items index.
const char* drawTopicItem(ItemList* list, ItemNode* node, uint16_t flags, void* context);
// Enter opens the entry or its submenu; F7, F8 and F10 search; the keys every pager shares do
// what their twins do; F1, h and ? list the keys; Q ends the viewer. Returns the next key for
// the menu. The menu's context is its RecordTable.
int handleTopicKey(KeyCode key, int row, MenuSpec* layout, ItemNode** current);

// F7, F8 and F10 of a topics menu, and the entry a search from a window found (KeyOpenMatch).
// Returns the key for the menu to process next, or 0.
KeyCode handleSearchKey(KeyCode key);
