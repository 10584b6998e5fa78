// The keys of each place the reader can be in, and the window that lists them (F1, and h or ? where
// letters do not type). The man page's KEYS section gives the same keys, place by place.
#pragma once

#include <cstdint>

#include "screen/windows.h"

enum class KeyPlace : uint8_t { Menu, Window, Edit, Field, OptionMenu, Question };

struct KeyPlaceName {
  KeyPlace place;
  const char* title;  // as the man page's subsection names it
};

inline constexpr KeyPlaceName kKeyPlaces[] = {
    {KeyPlace::Menu, "Topics menu"},        {KeyPlace::Window, "Entry window"},
    {KeyPlace::Edit, "Edit mode"},          {KeyPlace::Field, "Input fields"},
    {KeyPlace::OptionMenu, "Option menus"}, {KeyPlace::Question, "Questions"},
};

// One line of the list: the keys, as the man page writes them, and what they do. ASCII only:
// the viewer draws no byte of its own beyond its frames and marks.
struct KeyHelpRow {
  KeyPlace place;
  const char* keys;
  const char* does;
};

inline constexpr KeyHelpRow kKeyHelp[] = {
    {KeyPlace::Menu, "Up, Left, k", "the topic above"},
    {KeyPlace::Menu, "Down, Right, j", "the topic below"},
    {KeyPlace::Menu, "PgUp, PgDn", "a page of topics up or down"},
    {KeyPlace::Menu, "Home, g", "the first topic"},
    {KeyPlace::Menu, "End, G", "the last topic"},
    {KeyPlace::Menu, "Enter", "open the topic: its window or its submenu"},
    {KeyPlace::Menu, "Click", "open the topic clicked"},
    {KeyPlace::Menu, "Wheel", "the bar three topics up or down"},
    {KeyPlace::Menu, "Esc, q", "back to the menu before; in the first, the end"},
    {KeyPlace::Menu, "Backspace, Alt+Left", "back from a submenu a link opened"},
    {KeyPlace::Menu, "Q", "end the viewer"},
    {KeyPlace::Menu, "F7, /", "search the document from its first topic"},
    {KeyPlace::Menu, "F8, n", "search on: the next topic that holds the text"},
    {KeyPlace::Menu, "F10", "both searches in a small menu"},
    {KeyPlace::Menu, "F1, h, ?", "this list"},

    {KeyPlace::Window, "Up, Down", "the line above or below"},
    {KeyPlace::Window, "Left, Right", "the character before or after"},
    {KeyPlace::Window, "Home, End", "the start or end of the line"},
    {KeyPlace::Window, "Ctrl+Left, Ctrl+Right", "the word before or after"},
    {KeyPlace::Window, "PgUp, b, Ctrl+R", "to the top row, then a page up"},
    {KeyPlace::Window, "PgDn, Space, f, Ctrl+C", "to the bottom row, then a page down"},
    {KeyPlace::Window, "Ctrl+PgUp, g", "the first line"},
    {KeyPlace::Window, "Ctrl+PgDn, G", "the last line"},
    {KeyPlace::Window, "Ctrl+W, k", "the text down a row"},
    {KeyPlace::Window, "Ctrl+Z, j", "the text up a row"},
    {KeyPlace::Window, "Wheel", "the text three rows down or up"},
    {KeyPlace::Window, "Tab", "the next [ mark"},
    {KeyPlace::Window, "Enter", "on a link, open its topic; elsewhere close"},
    {KeyPlace::Window, "Click", "open the topic of the link clicked"},
    {KeyPlace::Window, "Esc, q", "close the window"},
    {KeyPlace::Window, "Backspace, Alt+Left", "back from a topic a link opened"},
    {KeyPlace::Window, "F7, /", "search from the cursor on, then the topics after"},
    {KeyPlace::Window, "F8, n", "the next place found, then the next topic"},
    {KeyPlace::Window, "Shift+F8, N", "the place found before, in this topic"},
    {KeyPlace::Window, "F10", "options: find, print, save, edit"},
    {KeyPlace::Window, "Q", "end the viewer"},
    {KeyPlace::Window, "F1, h, ?", "this list"},

    {KeyPlace::Edit, "characters", "typed over the text, or inserted after Ins"},
    {KeyPlace::Edit, "Ins", "insert or overwrite"},
    {KeyPlace::Edit, "Enter", "split the line"},
    {KeyPlace::Edit, "Backspace", "delete the character before the cursor"},
    {KeyPlace::Edit, "Del", "delete the character under the cursor"},
    {KeyPlace::Edit, "Ctrl+T", "delete the word or the blanks from the cursor on"},
    {KeyPlace::Edit, "Ctrl+End", "delete to the end of the line"},
    {KeyPlace::Edit, "Ctrl+Y", "delete the line"},
    {KeyPlace::Edit, "Ctrl+P", "the next key's character, control keys too"},
    {KeyPlace::Edit, "Arrows, PgUp, PgDn", "move as outside edit mode"},
    {KeyPlace::Edit, "Esc", "close the window, asking first if it changed"},
    {KeyPlace::Edit, "F10", "options; Edit entry again ends editing"},
    {KeyPlace::Edit, "F1", "this list"},

    {KeyPlace::Field, "characters", "typed over the text, or inserted after Ins"},
    {KeyPlace::Field, "Left, Right, Home, End", "move in the text"},
    {KeyPlace::Field, "Ctrl+Left, Ctrl+Right", "the word before or after"},
    {KeyPlace::Field, "Backspace, Del", "delete a character"},
    {KeyPlace::Field, "Ctrl+End", "delete to the end"},
    {KeyPlace::Field, "Ctrl+Home", "delete all"},
    {KeyPlace::Field, "Ins", "insert or overwrite"},
    {KeyPlace::Field, "Enter", "take the text"},
    {KeyPlace::Field, "Esc, Up, Down, PgUp, PgDn", "cancel"},
    {KeyPlace::Field, "F1", "this list"},

    {KeyPlace::OptionMenu, "Up, Down, Left, Right", "the item above or below"},
    {KeyPlace::OptionMenu, "PgUp, PgDn", "the first or last item"},
    {KeyPlace::OptionMenu, "Enter", "choose the item"},
    {KeyPlace::OptionMenu, "letter", "choose the item of the highlighted letter"},
    {KeyPlace::OptionMenu, "Esc", "close the menu"},
    {KeyPlace::OptionMenu, "F1", "this list"},

    {KeyPlace::Question, "Y, N", "answer yes or no"},
    {KeyPlace::Question, "Space", "change the answer shown"},
    {KeyPlace::Question, "Enter", "take the answer shown"},
    {KeyPlace::Question, "F1", "this list"},
};

// The window of the list; start-up gives it the entry window's colours on colour displays.
extern WindowSpec keyHelpWindowSpec;

// Shows the keys of place in a window over the screen until any key, which does nothing else;
// the screen is as it was after.
void showKeyHelp(KeyPlace place);
