// A small framed pop-up menu of fixed items at the cursor: a bar moved by the cursor keys, and a
// hot letter per item (marked with a pair of 0x01 bytes in its text) that chooses it at once.
#pragma once

#include <cstdint>

#include "input/keyboard.h"

struct MenuItem {
  uint16_t column = 0;    // window column of the text; set by runOptionMenu
  uint16_t row = 0;       // window row; set by runOptionMenu
  uint8_t hotLetter = 0;  // upper-case letter that chooses the item, and the menu's result then
  uint16_t value = 0;     // copied to the header's resultValue when chosen
  const char* text = nullptr;
};

// Start on the item chosen last time: a choice stores its position in index.
inline constexpr uint16_t MenuRemember = 0x04;

struct OptionMenuSpec;
// Called whenever the bar lands on an item.
using OptionHighlight = void (*)(OptionMenuSpec* header, MenuItem* item);
// Sees every key first; returns the key to act on (0: ignore it).
using OptionKeyFilter = KeyCode (*)(OptionMenuSpec* header, KeyCode key);

struct OptionMenuSpec {
  OptionHighlight onHighlight = nullptr;
  int16_t count = 0;  // number of items
  OptionKeyFilter keyFilter = nullptr;
  uint16_t flags = 0;
  int16_t index = 0;  // item the bar starts on
  uint16_t resultValue = 0;
  const char* resultText = nullptr;
  uint16_t itemAttr = 0;  // 0: normalAttr
  uint16_t barAttr = 0;   // 0: inverseAttr
};

// The window style word of the viewer's options menus (flags and colour); start-up sets it for
// colour displays.
extern uint16_t optionMenuStyle;

// Pops the menu up at 1-based screen column and row (0: the cursor's), with the style's window
// flags and colour, runs it and closes it again. Returns the chosen item's hot letter, or 27 after
// Esc. Only as many items as the screen can show take part; no item at all gives 27 at once.
uint16_t runOptionMenu(int column, int row, uint16_t style, OptionMenuSpec* header,
                       MenuItem* items);
// Runs the menu in the current window.
uint16_t selectMenuItem(OptionMenuSpec* header, MenuItem* items);
