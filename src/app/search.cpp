#include "app/search.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/document.h"
#include "doc/locate.h"
#include "text/search_keys.h"

char searchText[65] = "";
int32_t lastMatchIndex = 0;
bool searchWrapped = false;
OptionMenuSpec searchMenuSpec = {.count = 2, .flags = MenuRemember};

namespace {

// The search text through the search keys with its skip table: a Horspool search that takes the
// key of each text byte as it reads it, so an entry's text is searched in place and most bytes
// are never looked at.
struct FoldedPattern {
  const uint8_t* fold = searchKeys.data();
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

// The first record in [from, to) that is an entry without a submenu and holds the pattern: its
// index, -1 for none, -2 when a record or a text could not be read.
int32_t findEntry(const FoldedPattern& pattern, RecordTable& table, int32_t from, int32_t to,
                  EntryRecord* record) {
  for (int32_t i = from < 0 ? 0 : from; i < to; ++i) {
    if (!readTableRecord(table, i, *record)) return -2;
    if (record->submenuKey != 0 || !isEntryRecord(i, *record)) continue;
    int found = entryMatches(*record, pattern);
    if (found != 0) return found > 0 ? i : -2;
  }
  return -1;
}

}  // namespace

int searchEntries(const char* text, EntryRecord* record, int restart) {
  FoldedPattern pattern(text);
  if (pattern.length == 0) return 0;
  if (restart) lastMatchIndex = -1;
  RecordTable table = openEntryTable();
  int32_t found = findEntry(pattern, table, lastMatchIndex + 1, entryCount, record);
  closeRecordTable(table);
  lastMatchIndex = found >= 0 ? found : -1;
  return found >= 0 ? 1 : 0;
}

int searchEntriesFrom(const char* text, EntryRecord* record, int32_t from, int32_t stop) {
  FoldedPattern pattern(text);
  if (pattern.length == 0) return 0;
  RecordTable table = openEntryTable();
  int32_t found = findEntry(pattern, table, from, entryCount, record);
  bool wrapped = found == -1;
  if (wrapped) found = findEntry(pattern, table, 0, stop < from ? stop : from, record);
  closeRecordTable(table);
  searchWrapped = wrapped && found >= 0;
  lastMatchIndex = found >= 0 ? found : -1;
  return found >= 0 ? 1 : 0;
}
