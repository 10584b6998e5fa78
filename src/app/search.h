// The document-wide search of the topics menus (F7, F8, F10) and the one-line text prompt that the
// search and the save command share.
#pragma once

#include <cstdint>

#include "doc/format.h"
#include "input/keyboard.h"
#include "screen/windows.h"
#include "ui/input_field.h"
#include "ui/option_menu.h"

// The last search text (64 characters at most); the prompt offers it again.
extern char searchText[65];
// The record last found by searchEntries; -1 after a search that restarted or found no more.
extern int32_t lastMatchIndex;
// The search menu's header: two items, the bar remembered. Its resultValue is the search choice:
// 0 search with a new text, 1 search on.
extern OptionMenuSpec searchMenuSpec;

inline constexpr WindowSpec promptWindowSpec = {10, 17, 60, 3, 0x2107, 0x07, ' ', 3};

// Finds the next entry, without a submenu, whose title or text contains text (case and accents
// ignored): from the first record with restart, else after lastMatchIndex. 1 when found (record
// holds it and lastMatchIndex its index), else 0.
int searchEntries(const char* text, EntryRecord* record, int restart);

// Edits buffer (room for maxLength + 1 bytes) in a prompt window titled title. 1 when the reader
// confirmed with Enter and, for a FieldFileName with confirmOverwrite, agreed to replace an
// existing file; else 0.
int promptText(char* buffer, const char* title, uint16_t fieldType, int maxLength,
               int confirmOverwrite);

// F7, F8 and F10 of a topics menu. Returns the key for the menu to process next, or 0.
KeyCode handleSearchKey(KeyCode key);
