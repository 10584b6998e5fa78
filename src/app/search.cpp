#include "app/search.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/document.h"
#include "app/entry_window.h"
#include "app/prompt_text.h"
#include "doc/locate.h"

char searchText[65] = "";
int32_t lastMatchIndex = 0;
OptionMenuSpec searchMenuSpec = {.count = 2, .flags = MenuRemember};

namespace {

// The upper-cased search text with its skip table: a Horspool search that folds each text byte
// as it reads it, so an entry's text is searched in place and most bytes are never looked at.
struct FoldedPattern {
  const uint8_t* fold = upperTable().data();
  uint8_t bytes[sizeof searchText] = {};
  size_t length = 0;
  uint8_t skip[256] = {};

  explicit FoldedPattern(const char* text) {
    length = strnlen(text, sizeof bytes - 1);
    for (size_t i = 0; i < length; ++i) bytes[i] = fold[static_cast<uint8_t>(text[i])];
    memset(skip, static_cast<int>(length), sizeof skip);
    for (size_t i = 0; i + 1 < length; ++i) skip[bytes[i]] = static_cast<uint8_t>(length - 1 - i);
  }

  bool foundIn(std::string_view text) const {
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    size_t n = text.size();
    if (length == 0 || n < length) return false;
    for (size_t at = 0; at + length <= n;) {
      uint8_t last = fold[data[at + length - 1]];
      if (last == bytes[length - 1] && matchesAt(data + at)) return true;
      at += skip[last];
    }
    return false;
  }

  bool matchesAt(const uint8_t* data) const {
    for (size_t i = 0; i + 1 < length; ++i)
      if (fold[data[i]] != bytes[i]) return false;
    return true;
  }
};

// 1 found, 0 not found, -1 the text could not be read.
int entryMatches(const EntryRecord& record, const FoldedPattern& pattern) {
  if (pattern.foundIn(recordTitle(record))) return 1;
  char* text = readEntryText(record);
  if (!text) return -1;
  int found = pattern.foundIn(text) ? 1 : 0;
  free(text);
  return found;
}

// F10 in a topics menu: the two-item search menu; false when the reader left it.
bool chooseSearch() {
  MenuItem items[2] = {optionItems[0], optionItems[1]};
  if (runOptionMenu(0, 0, optionMenuStyle, &searchMenuSpec, items) == KeyEsc) return false;
  return searchMenuSpec.resultValue <= 1;
}

}  // namespace

int searchEntries(const char* text, EntryRecord* record, int restart) {
  FoldedPattern pattern(text);
  if (pattern.length == 0) return 0;
  if (restart) lastMatchIndex = -1;
  RecordTable table = openEntryTable();
  int found = 0;
  int32_t i = lastMatchIndex + 1;
  for (; i < entryCount && !found; ++i) {
    if (!readTableRecord(table, i, *record)) break;
    if (record->submenuKey != 0) continue;
    found = entryMatches(*record, pattern);
    if (found < 0) break;
  }
  closeRecordTable(table);
  lastMatchIndex = found > 0 ? i - 1 : -1;
  return found > 0 ? 1 : 0;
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
  if (!searchEntries(searchText, &record, fresh)) {
    // Nothing found shows nothing; the bell tells the reader the search ran. An empty text ran
    // no search.
    if (*searchText) warnBeep();
    return 0;
  }
  return showEntry(&record, searchText, true);
}
