// The reader's place while the screen is laid out for a new size: every open menu and entry
// window records what it shows as it closes (innermost first), and they are reopened from these
// records over the new screen (outermost first).
#pragma once

#include <cstdint>

#include "doc/format.h"
#include "input/keyboard.h"

struct TextView;

// One window of the path: a topics menu or an entry window.
struct KeptWindow {
  bool menu = false;
  // The entry shown; for a menu the entry whose submenu it is (none for the top-level menu).
  EntryRecord record;
  // A menu's bar: the item and its row among the visible ones.
  int32_t barItem = 0;
  int16_t barRow = 0;
  int16_t barRows = 0;
  // An entry window's view (its lines, cursor, mark and edits) and text, which the record owns
  // until the window is reopened.
  TextView* view = nullptr;
  char* text = nullptr;
  char* searchText = nullptr;
  int32_t index = -1;
  int32_t openedLines = 0;  // the lines the text had when the window first opened, its size
  bool options = false;
  bool followed = false;
  bool editMode = false;
  bool matchShown = false;
  bool loadedEmpty = false;
  KeyCode reask = 0;  // a key taken again once reopened: its question was closed unanswered
};

// Menus and link windows nest at most this deep together; a window that finds the path full
// closes as by Esc.
inline constexpr int kMaxKeptWindows = 128;

struct ReaderPath {
  KeptWindow windows[kMaxKeptWindows];  // innermost first
  int count = 0;                        // recorded so far
  int reopen = -1;                      // the next one to reopen; -1: none
};
extern ReaderPath readerPath;

// A menu's first key when a window inside it is to be reopened: no key gives it.
inline constexpr KeyCode KeyReopen = 0xF520;

// A fresh record for a window that closes for the new layout; null when the path is full.
KeptWindow* keepWindow();
// The windows recorded are reopened from the outermost on.
void startReopening();
// The window to reopen next, or null.
KeptWindow* nextToReopen();
// Takes it: the one inside it is next.
KeptWindow* takeReopen();
// Frees the views and texts of the windows not reopened (one could not be) and forgets them.
void dropKeptWindows();
