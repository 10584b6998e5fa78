// The document-wide search of the topics menus (F7, F8, F10).
#pragma once

#include <cstdint>

#include "doc/format.h"
#include "input/keyboard.h"
#include "ui/option_menu.h"

// The last search text (64 characters at most); the prompt offers it again.
extern char searchText[65];
// The record last found by searchEntries; -1 after a search that restarted or found no more.
extern int32_t lastMatchIndex;
// The search menu's header: two items, the bar remembered. Its resultValue is the search choice:
// 0 search with a new text, 1 search on.
extern OptionMenuSpec searchMenuSpec;

// Finds the next entry, without a submenu, whose title or text contains text (case and accents
// ignored): from the first record with restart, else after lastMatchIndex. 1 when found (record
// holds it and lastMatchIndex its index), else 0.
int searchEntries(const char* text, EntryRecord* record, int restart);

// F7, F8 and F10 of a topics menu. Returns the key for the menu to process next, or 0.
KeyCode handleSearchKey(KeyCode key);
