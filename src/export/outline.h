// A document as the exports write it: its title, the intro, and the topics menu with its
// submenus nested, in the order a reader meets them. Texts and titles are the document's bytes
// with the display marks in them, as the document holds them (code page 437, or the characters
// of its own table).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "doc/format.h"

struct OutlineItem {
  std::string title;
  std::string text;           // an entry's; a submenu has none
  uint8_t textAttribute = 0;  // the record's; 0 for the entry window's own
  bool submenu = false;
  std::vector<OutlineItem> items;  // a submenu's, in menu order
  std::string options = {};  // the record's in source form ("print frame=double"), keys left out
};

struct Outline {
  std::string title;
  uint16_t titleAttribute = 0;  // the header's word (@colour); its low byte 0 for the default
  std::string intro;
  uint8_t introAttribute = 0;
  std::string introTitle;
  std::string introOptions;  // as an item's options
  bool hasStatus = false;
  std::string status;  // the status line's text
  std::string statusOptions;
  std::string statusTitle;  // which no window shows
  bool hasEditHelp = false;
  std::string editHelp;  // the edit help entry's text
  std::string editHelpTitle;
  std::string editHelpOptions;
  std::string menuName;  // the name the document gives its topics menu; empty: none
  std::vector<OutlineItem> items;
  // Whether the records stand in the order, and with the keys, that a source nesting the items
  // as the menus do gives them: the special entries first, then the items depth first.
  bool recordsAsNested = true;
  bool menuTexts = false;  // a submenu's item has a text of its own, which no menu shows
  bool textsCut = false;   // a text holds a NUL byte, or the file ends inside it
};

// The attribute a text starts in: the record's, or the entry window's when that is 0.
inline uint8_t startAttribute(uint8_t textAttribute) {
  return textAttribute ? textAttribute : kDefaultEntryTextAttribute;
}
