// The entry window: one entry of the document in a framed window sized to it, with a pager's keys,
// links to other entries, an options menu (search, print, save, edit) and a small line editor.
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

// What a window returns when it closed for its caller to open the entry lastMatchIndex names,
// the search text marked: a search begun in the window found its text in another entry. No key
// gives it.
inline constexpr KeyCode KeyOpenMatch = 0xF320;

// A key every pager shares and the key of this viewer that does the same, which it is taken
// for (outside edit mode).
struct KeyTwin {
  KeyCode key;
  KeyCode twin;
};

// Set by Q: every window and menu closes, and the viewer ends.
extern bool leavingViewer;

// The entries that links opened and that are open now, windows and submenus; a link is not
// followed beyond kMaxLinkDepth (the bell rings).
inline constexpr int kMaxLinkDepth = 16;
extern int linkDepth;

// Opens the submenu of entry over the window, for a link to an entry that opens one. The topics
// menu, which this file cannot include, sets it; null: such a link does nothing.
using SubmenuOpener = void (*)(const EntryRecord& entry);
extern SubmenuOpener submenuOpener;

// Shows the entry in a window over view (made from the TextView template, its text set) and runs
// its keys. searchText (or null) is marked when the window opens and searched on by F8; options
// offers F10 and the search from the window; index is the record's (-1 when not known), where a
// search from the window goes on. Returns 0 when the reader closed the window (or the text could
// not be loaded), KeyF7 when a new search was asked for where the window has none, KeyF8 when the
// entry holds no further match, KeyOpenMatch when a search found another entry.
KeyCode runEntryWindow(TextView* view, const EntryRecord* record, char* searchText, bool options,
                       int32_t index = -1);

// Reads the record's text, shows it with runEntryWindow on a fresh view and frees both again.
// Returns what runEntryWindow returned, or 0 when there was no memory or no text.
KeyCode showEntry(const EntryRecord* record, char* searchText, bool options, int32_t index = -1);
// Shows the entry whose menuKey is key in an entry window without options (the intro and the
// edit help); key 0 does nothing. keptOnResize: a resize records the window in the reader's
// path (the intro), else it closes as by Esc (the edit help).
void showEntryByKey(int16_t key, bool keptOnResize = false);

// A resize closes every window: one opened by showEntry or showEntryByKey (keptOnResize)
// records itself in the reader's path (app/reader_path) and returns KeyResize. This reopens the
// path's next window, an entry window, over the screen as it is now: its view (lines, cursor,
// search mark, edits) as it was, its window laid out for the screen, and the windows it had
// opened by links reopened over it. Returns what the window returns.
KeyCode reopenEntry();
