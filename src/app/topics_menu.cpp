#include "app/topics_menu.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <span>

#include "app/document.h"
#include "app/entry_window.h"
#include "app/search.h"
#include "screen/video.h"
#include "screen/writing.h"
#include "text/text_view.h"

WindowSpec topicsWindowSpec = {8, 5, 35, 12, 0x2107, 0x07, ' ', 3};
MenuSpec topicsMenuSpec = {.drawItem = drawTopicItem,
                           .onKey = handleTopicKey,
                           .column = 3,
                           .row = 1,
                           .width = 25,
                           .rows = 10};
int16_t menuNesting = 0;

namespace {

constexpr int kMenuRows = 10;
constexpr int kRowTextLength = 50;

// Appends a copy of every record of the menu, in file order, up to the first record the file
// cannot deliver; returns the widest title. A first pass counts the records of the menu, so
// that their copies take one allocation; only the records kept are decoded.
int collectEntries(ItemList* list, int16_t key) {
  int widest = 0;
  RecordTable table = openEntryTable();
  int32_t found = 0;
  int32_t readable = 0;
  for (const uint8_t* bytes; readable < entryCount; ++readable) {
    if (!(bytes = tableRecordBytes(table, readable))) break;
    found += storedMenuKey(bytes) == key;
  }
  reserveItems(list, found);
  for (int32_t i = 0; i < readable; ++i) {
    const uint8_t* bytes = tableRecordBytes(table, i);
    if (!bytes) break;
    if (storedMenuKey(bytes) != key) continue;
    // Decoded straight into the new item: each further copy of a record costs more than the
    // decoding (a block move at this build's size optimisation).
    if (!appendItem(list, nullptr)) continue;
    auto* copy = new (list->tail->payload)
        EntryRecord(decodeRecord(std::span<const uint8_t, kRecordSize>(bytes, kRecordSize)));
    int length = static_cast<int>(recordTitle(*copy).size());
    if (length > widest) widest = length;
  }
  closeRecordTable(table);
  return widest;
}

}  // namespace

void topicsMenu(int16_t key, const char* title) {
  ItemList list;
  createList(&list, kRecordSize, StoreCopy, 0);
  int widest = collectEntries(&list, key);
  int titleLength = static_cast<int>(strlen(title));
  if (titleLength > widest) widest = titleLength + 2;
  if (list.count == 0) return;
  textViewTemplate.attribute = entryWindowSpec.textAttr;
  MenuSpec menu = topicsMenuSpec;
  menu.list = &list;
  menu.width = static_cast<uint16_t>(widest + 1);
  WindowSpec layout = topicsWindowSpec;
  layout.column = static_cast<uint8_t>(layout.column + menuNesting);
  layout.row = static_cast<uint8_t>(layout.row + menuNesting / 2);
  layout.width = static_cast<uint8_t>(widest + 7);
  if (list.count < kMenuRows) {
    layout.height = static_cast<uint8_t>(list.count + 2);
    menu.rows = static_cast<int16_t>(list.count);
  }
  if (openWindow(&layout)) {
    drawTitle(title);
    runListMenu(&menu);
    closeWindow();
  }
  clearList(&list);
}

const char* drawTopicItem(ItemList* list, ItemNode* node, uint16_t flags) {
  static char rowText[kRowTextLength + 1];
  if (flags & DrawFirstRow) {
    if (node->prev)
      writeText(1, 1, brightAttr, "\x1e");
    else
      writeText(1, 1, normalAttr, " ");
  }
  if (flags & DrawLastRow) {
    int lastRow = currentWindow->height - 2;
    if (node->next)
      writeText(1, lastRow, brightAttr, "\x1f");
    else
      writeText(1, lastRow, normalAttr, " ");
  }
  std::string_view title = recordTitle(*itemAs<EntryRecord>(node, *list));
  int shown = title.size() < kRowTextLength ? static_cast<int>(title.size()) : kRowTextLength;
  snprintf(rowText, sizeof rowText, "%-50.*s", shown, title.data());
  int end = currentWindow->width - 6;
  if (end >= 0 && end < kRowTextLength) rowText[end] = '\0';
  return rowText;
}

int handleTopicKey(KeyCode key, int, MenuSpec* layout, ItemNode** current) {
  if (key == KeyF7 || key == KeyF8 || key == KeyF10) return handleSearchKey(key);
  if (key != KeyEnter) return 0;
  const EntryRecord* record = itemAs<EntryRecord>(*current, *layout->list);
  if (record->submenuKey == 0) return showEntry(record, nullptr, true);
  // A document whose submenus lead back to themselves could nest menus without end.
  if (menuNesting >= 2 * kMaxSubmenuDepth) return 0;
  char title[kEntryTitleSize] = {};
  std::string_view stored = recordTitle(*record);
  memcpy(title, stored.data(), stored.size());
  menuNesting = static_cast<int16_t>(menuNesting + 2);
  topicsMenu(record->submenuKey, title);
  menuNesting = static_cast<int16_t>(menuNesting - 2);
  return 0;
}
