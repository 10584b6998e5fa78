// The entry window: one entry of the document in a framed window sized to it, with a pager's keys,
// an options menu (search, print, save, edit) and a small line editor.
#pragma once

#include <cstdint>

#include "doc/format.h"
#include "input/keyboard.h"
#include "screen/windows.h"
#include "ui/option_menu.h"

struct TextView;

// The entry window's template; start-up sets its colours on colour displays.
extern WindowSpec entryWindowSpec;
// The header the options menu copies each time: all fields 0 but count.
inline constexpr OptionMenuSpec entryMenuSpec = {};

// The items of the options menu and (the first two) of the search menu, in menu order.
extern const MenuItem optionItems[5];

// Shows the entry in a window over view (made from the TextView template, its text set) and runs
// its keys. searchText (or null) is marked when the window opens and searched on by F8; options
// offers F10. Returns 0 when the reader closed the window (or the text could not be loaded),
// KeyF7 when a new search was asked for, KeyF8 when the entry holds no further match.
KeyCode runEntryWindow(TextView* view, const EntryRecord* record, char* searchText, bool options);

// Reads the record's text, shows it with runEntryWindow on a fresh view and frees both again.
// Returns what runEntryWindow returned, or 0 when there was no memory or no text.
KeyCode showEntry(const EntryRecord* record, char* searchText, bool options);
// Shows the entry whose menuKey is key in an entry window without options (the intro and the
// edit help); key 0 does nothing.
void showEntryByKey(int16_t key);
