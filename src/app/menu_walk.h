// The topics menu and its submenus in the order a reader meets them, for the forms of the
// document that are not the screen (plain text, and the tool's HTML and Markdown).
#pragma once

#include <string_view>

#include "doc/format.h"

// Called for each item of the walk, in order. text is the entry's text as the document holds
// it (its bytes, display marks included), valid during the call only. The record holding the
// document's character table is no item.
struct MenuVisitor {
  void* context = nullptr;
  void (*entry)(void* context, const EntryRecord& record, std::string_view text) = nullptr;
  // A submenu's item; its items follow up to the matching closeMenu (which may be null).
  void (*openMenu)(void* context, const EntryRecord& record) = nullptr;
  void (*closeMenu)(void* context) = nullptr;
};

// Walks the open document's topics menu in menu order, each menu's records read before any of
// its submenus is walked, as the menus do. Submenus come in place, depth first, at most as deep
// as the viewer nests menus; a submenu already walked (one that leads back, or a second item
// opening it) is left out. Nothing happens when no document is open.
void walkMenus(const MenuVisitor& visitor);
