#include "app/search.h"

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/document.h"
#include "app/entry_window.h"
#include "screen/writing.h"
#include "ui/message_box.h"

char searchText[65] = "";
int32_t lastMatchIndex = 0;
OptionMenuSpec searchMenuSpec = {.count = 2, .flags = MenuRemember};

namespace {

constexpr FieldSpec promptFieldSpec = {
    .column = 3, .row = 1, .width = 53, .maxLen = 53, .typeFlags = FieldFileName};

// upperChar for every byte, so a whole entry text is upper-cased with one table look-up a byte.
const std::array<uint8_t, 256>& upperTable() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(upperChar(static_cast<uint16_t>(c)));
    return t;
  }();
  return table;
}

void upperBytes(char* text, size_t length) {
  const auto& table = upperTable();
  for (size_t i = 0; i < length; ++i)
    text[i] = static_cast<char>(table[static_cast<uint8_t>(text[i])]);
}

bool contains(std::string_view haystack, std::string_view pattern) {
  return memmem(haystack.data(), haystack.size(), pattern.data(), pattern.size()) != nullptr;
}

bool titleContains(const EntryRecord& record, std::string_view pattern) {
  char title[kEntryTitleSize];
  std::string_view stored = recordTitle(record);
  memcpy(title, stored.data(), stored.size());
  upperBytes(title, stored.size());
  return contains(std::string_view(title, stored.size()), pattern);
}

// 1 found, 0 not found, -1 the text could not be read.
int textContains(const EntryRecord& record, std::string_view pattern) {
  char* text = readEntryText(record);
  if (!text) return -1;
  size_t length = strlen(text);
  upperBytes(text, length);
  int found = contains(std::string_view(text, length), pattern);
  free(text);
  return found;
}

bool regularFileExists(const char* name) {
  struct stat status;
  return stat(name, &status) == 0 && !S_ISDIR(status.st_mode);
}

// The reader's yes replaces the file later, by the save's rename: the old file stays until the
// new text is safely written.
int askOverwrite(const char* name) {
  ItemList message;
  newMessage(&message);
  addMessageLine(&message, brightAttr | AlignCentre, "Do you want to overwrite");
  addMessageLinef(&message, brightAttr | AlignCentre, "%.20s (Y/N)? ", name);
  return showMessage(&message, "File exists", 0x11, 4);
}

// F10 in a topics menu: the two-item search menu; false when the reader left it.
bool chooseSearch() {
  MenuItem items[2] = {optionItems[0], optionItems[1]};
  if (runOptionMenu(0, 0, optionMenuStyle, &searchMenuSpec, items) == KeyEsc) return false;
  return searchMenuSpec.resultValue <= 1;
}

}  // namespace

int searchEntries(const char* text, EntryRecord* record, int restart) {
  char pattern[sizeof searchText];
  size_t length = strnlen(text, sizeof pattern - 1);
  memcpy(pattern, text, length);
  upperBytes(pattern, length);
  if (length == 0) return 0;
  if (restart) lastMatchIndex = -1;
  std::string_view wanted(pattern, length);
  for (int32_t i = lastMatchIndex + 1; i < entryCount; ++i) {
    if (!readEntryRecord(i, *record)) break;
    if (record->submenuKey != 0) continue;
    int found = titleContains(*record, wanted) ? 1 : textContains(*record, wanted);
    if (found < 0) break;
    if (found) {
      lastMatchIndex = i;
      return 1;
    }
  }
  lastMatchIndex = -1;
  return 0;
}

int promptText(char* buffer, const char* title, uint16_t fieldType, int maxLength,
               int confirmOverwrite) {
  if (!openWindow(&promptWindowSpec)) return 0;
  drawTitle(title);
  setCursor(2, 1);
  FieldSpec field = promptFieldSpec;
  field.maxLen = static_cast<uint8_t>(maxLength);
  field.typeFlags = fieldType;
  int confirmed = editField(&field, buffer) == KeyEnter;
  if (confirmed && fieldType == FieldFileName && confirmOverwrite && regularFileExists(buffer))
    confirmed = askOverwrite(buffer);
  closeWindow();
  return confirmed;
}

KeyCode handleSearchKey(KeyCode key) {
  if (key == KeyF7) {
    searchMenuSpec.resultValue = 0;
  } else if (key == KeyF8) {
    searchMenuSpec.resultValue = 1;
  } else if (key != KeyF10 || !chooseSearch()) {
    return 0;
  }
  bool fresh = searchMenuSpec.resultValue == 0;
  if (fresh && !promptText(searchText, " Search for ", 0, 64, 0)) return 0;
  EntryRecord record;
  if (!searchEntries(searchText, &record, fresh)) return 0;
  return showEntry(&record, searchText, true);
}
