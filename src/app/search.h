// The document-wide search: the search text, the entries that hold it, and the search keys it
// compares through.
#pragma once

#include <cstdint>

#include "doc/format.h"
#include "ui/option_menu.h"

// The last search text (64 characters at most); the prompt offers it again.
extern char searchText[65];
// The record last found by a search; -1 after a search that restarted or found no more.
extern int32_t lastMatchIndex;
// Set when the search that found lastMatchIndex went past the last record and on from the
// first; the window that shows the find says so and clears it.
extern bool searchWrapped;
// The search menu's header: two items, the bar remembered. Its resultValue is the search choice:
// 0 search with a new text, 1 search on.
extern OptionMenuSpec searchMenuSpec;

// Finds the next entry, without a submenu, whose title or text contains text (through the search
// keys): from the first record with restart, else after lastMatchIndex. 1 when found (record
// holds it and lastMatchIndex its index), else 0.
int searchEntries(const char* text, EntryRecord* record, int restart);
// The same from record `from` to the last, then on from the first record up to `stop` (not
// included), setting searchWrapped when the find lies there.
int searchEntriesFrom(const char* text, EntryRecord* record, int32_t from, int32_t stop);
