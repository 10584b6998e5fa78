// Message boxes: a centred, framed window of a few lines built up in an ItemList, shown until a
// key is pressed or a yes/no question is answered.
#pragma once

#include <cstdint>

#include "list/item_list.h"
#include "screen/windows.h"

// The payload of one node of a message list.
struct MessageLine {
  const char* text;    // possibly with markup
  uint16_t attribute;  // writeText's attribute word (colour and alignment)
};

// In MessageLine::attribute: the text is not the box's to free.
inline constexpr uint16_t MessageNotOwned = 0x4000;

// showMessage styles: the low nibble is the colour scheme; the high nibble asks yes/no
// (exactly 0x10) or waits for a key, 0x20 making room for the prompt.
inline constexpr uint8_t MsgRed = 0x01;  // the one scheme with colours of its own
inline constexpr uint8_t MsgAskYesNo = 0x10;
inline constexpr uint8_t MsgPromptRoom = 0x20;

// Adjusted and opened by every showMessage.
extern WindowSpec messageWindowSpec;

void newMessage(ItemList* list);
// Append a line with a heap copy of the text; 1 on success, 0 when nothing was added.
int addMessageLine(ItemList* list, uint16_t attribute, const char* text);
// Formats into 80 bytes (79 characters at most).
int addMessageLinef(ItemList* list, uint16_t attribute, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Shows the box; returns the answer (1 yes, 0 no) when asking, else 0 (also for an empty list,
// which shows nothing). The list is empty afterwards.
int showMessage(ItemList* list, const char* title, uint8_t style, int margin);
// Empties a message list without showing it, freeing the texts it owns.
void discardMessage(ItemList* list);
// Asks yes or no at the cursor in the current window, starting on letter (yesKey or noKey);
// only y, n and Enter end it. 1 for yes, 0 for no.
int chooseYesNo(uint16_t letter);
