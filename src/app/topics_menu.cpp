#include "app/topics_menu.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/document.h"
#include "app/entry_window.h"
#include "app/prompt_text.h"
#include "app/reader_path.h"
#include "app/search.h"
#include "app/status_note.h"
#include "screen/video.h"
#include "screen/writing.h"
#include "text/text_view.h"
#include "ui/key_help.h"

WindowSpec topicsWindowSpec = {.column = 8,
                               .row = 5,
                               .width = 35,
                               .height = 12,
                               .flags = WinShadow | WinNoAnimation | kGreyOnBlack,
                               .textAttr = kGreyOnBlack,
                               .fillChar = ' ',
                               .style = FrameStyleSingle};
MenuSpec topicsMenuSpec = {.drawItem = drawTopicItem,
                           .onKey = handleTopicKey,
                           .column = 3,
                           .row = 1,
                           .width = 25,
                           .rows = 10};
int16_t menuNesting = 0;

namespace {

// The rows of the screen that a full menu's items leave: the four above the template's place,
// the frame, and the nine below it that the search prompt and the status line keep (10 items
// on 25 rows).
constexpr int kRowsBesideItems = 15;
constexpr int kRowTextLength = 50;
constexpr size_t kTitleOffset = offsetof(EntryRecord, title);

std::string_view storedTitle(const uint8_t* record) {
  const auto* field = reinterpret_cast<const char*>(record + kTitleOffset);
  return {field, titleLength(field, kEntryTitleSize)};
}

bool listedIn(const uint8_t* record, int32_t index, int16_t key) {
  return storedMenuKey(record) == key && index != characterTableIndex;
}

// Appends the index of every record of the menu, in file order, up to the first record the file
// cannot deliver, the character table's record left out; returns the widest title. Items hold
// indexes, not copies, so that a menu of many records costs a pass over the table and a small node
// each: rows decode their record when they are drawn or chosen. A first pass counts the records, so
// that the nodes take one allocation.
int collectEntries(ItemList* list, RecordTable& table, int16_t key) {
  int widest = 0;
  int32_t found = 0;
  int32_t readable = 0;
  for (const uint8_t* bytes; readable < entryCount; ++readable) {
    if (!(bytes = tableRecordBytes(table, readable))) break;
    found += listedIn(bytes, readable, key);
  }
  reserveItems(list, found);
  for (int32_t i = 0; i < readable; ++i) {
    const uint8_t* bytes = tableRecordBytes(table, i);
    if (!bytes) break;
    // Filled in place: a copy of the list's item size is a block move at this build's size
    // optimisation, slower than the store.
    if (!listedIn(bytes, i, key) || !appendItem(list, nullptr)) continue;
    *itemAs<int32_t>(list->tail, *list) = i;
    int length = static_cast<int>(storedTitle(bytes).size());
    if (length > widest) widest = length;
  }
  return widest;
}

// The top-level menu's title: the name the document gives it in its last record, else
// kTopicsMenuTitle. The table has just read that record for the menu, so nothing more is read.
const char* topMenuTitle(RecordTable& table, char (&named)[kEntryTitleSize + 2]) {
  const uint8_t* last = entryCount > 0 ? tableRecordBytes(table, entryCount - 1) : nullptr;
  constexpr size_t kRole = offsetof(EntryRecord, role);
  if (!last || (last[kRole] | last[kRole + 1] << 8) != RecordRoleMenuName) return kTopicsMenuTitle;
  std::string_view name = storedTitle(last);
  snprintf(named, sizeof named, " %.*s ", static_cast<int>(name.size()), name.data());
  return named;
}

int32_t recordIndexOf(ItemNode* node, const ItemList& list) {
  return *itemAs<int32_t>(node, list);
}

// The keys every pager shares, in a menu: each one is handed back as its twin, which the menu
// then takes as typed.
constexpr KeyTwin kMenuTwins[] = {{'j', KeyDown}, {'k', KeyUp}, {'g', KeyHome}, {'G', KeyEnd},
                                  {'/', KeyF7},   {'n', KeyF8}, {'q', KeyEsc}};

// F10 in a topics menu: the two-item search menu; false when the reader left it.
bool chooseSearch() {
  MenuItem items[2] = {optionItems[0], optionItems[1]};
  if (runOptionMenu(0, 0, optionMenuStyle, &searchMenuSpec, items) == KeyEsc) return false;
  return searchMenuSpec.resultValue <= 1;
}

// What a menu does after an entry it opened: the key that window returned, or the end.
int afterEntry(KeyCode result) {
  return leavingViewer ? MenuCancelKey : result;
}

// The entry the last search found, its text marked.
KeyCode openMatch() {
  EntryRecord record;
  if (!readEntryRecord(lastMatchIndex, record)) return 0;
  return showEntry(&record, searchText, true, lastMatchIndex);
}

// The window a resize closed inside the menu, reopened from the reader's path.
KeyCode reopenInside() {
  const KeptWindow* next = nextToReopen();
  if (!next) return 0;
  if (!next->menu) return reopenEntry();
  EntryRecord opener = next->record;  // the path's record is reused once the submenu takes it
  openSubmenu(opener);
  return 0;
}

// The menu's bar, and the window inside it the reader's path reopens, when the path holds it.
void placeFromPath(MenuSpec& menu) {
  const KeptWindow* kept = nextToReopen();
  if (!kept || !kept->menu) return;
  takeReopen();
  menu.barItem = kept->barItem;
  menu.barRow = kept->barRow;
  menu.barRows = kept->barRows;
  if (nextToReopen()) menu.firstKey = KeyReopen;
}

void keepMenu(const MenuSpec& menu, const EntryRecord* opener) {
  KeptWindow* kept = keepWindow();
  if (!kept) return;
  kept->menu = true;
  if (opener) kept->record = *opener;
  kept->barItem = menu.barItem;
  kept->barRow = menu.barRow;
  kept->barRows = menu.barRows;
}

// A topics menu; opener is the entry whose submenu it is (null: the top-level menu), which
// the reader's path keeps when a resize closes the menu.
void runTopicsMenu(int16_t key, const char* title, const EntryRecord* opener) {
  ItemList list;
  createList(&list, sizeof(int32_t), StoreCopy, 0);
  RecordTable table = openEntryTable();
  int widest = collectEntries(&list, table, key);
  char named[kEntryTitleSize + 2];
  if (!title) title = topMenuTitle(table, named);
  int titleLength = static_cast<int>(strlen(title));
  if (titleLength > widest) widest = titleLength + 2;
  MenuSpec menu = topicsMenuSpec;
  placeFromPath(menu);
  if (list.count > 0) {
    textViewTemplate.attribute = entryWindowSpec.textAttr;
    menu.list = &list;
    menu.context = &table;  // the items are record indexes into it
    menu.width = static_cast<uint16_t>(widest + 1);
    WindowSpec layout = topicsWindowSpec;
    layout.column = static_cast<uint8_t>(layout.column + menuNesting);
    layout.row = static_cast<uint8_t>(layout.row + menuNesting / 2);
    layout.width = static_cast<uint8_t>(widest + 7);
    int mostRows = screenRows - kRowsBesideItems;
    menu.rows = static_cast<int16_t>(list.count < mostRows ? list.count : mostRows);
    layout.height = static_cast<uint8_t>(menu.rows + 2);
    submenuOpener = openSubmenu;
    if (openWindow(&layout)) {
      drawTitle(title);
      runListMenu(&menu);
      if (resizePending()) keepMenu(menu, opener);
      closeWindow();
    }
  }
  clearList(&list);
  closeRecordTable(table);
}

}  // namespace

void openSubmenu(const EntryRecord& entry) {
  // A document whose submenus lead back to themselves could nest menus without end.
  if (menuNesting >= 2 * kMaxSubmenuDepth) return;
  char title[kEntryTitleSize] = {};
  std::string_view stored = recordTitle(entry);
  memcpy(title, stored.data(), stored.size());
  menuNesting = static_cast<int16_t>(menuNesting + 2);
  runTopicsMenu(entry.submenuKey, title, &entry);
  menuNesting = static_cast<int16_t>(menuNesting - 2);
}

void topicsMenu(int16_t key, const char* title) {
  runTopicsMenu(key, title, nullptr);
}

const char* drawTopicItem(ItemList* list, ItemNode* node, uint16_t flags, void* context) {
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
  auto* table = static_cast<RecordTable*>(context);
  const uint8_t* record = table ? tableRecordBytes(*table, recordIndexOf(node, *list)) : nullptr;
  std::string_view title = record ? storedTitle(record) : std::string_view();
  int shown = title.size() < kRowTextLength ? static_cast<int>(title.size()) : kRowTextLength;
  snprintf(rowText, sizeof rowText, "%-50.*s", shown, title.data());
  int end = currentWindow->width - 6;
  if (end >= 0 && end < kRowTextLength) rowText[end] = '\0';
  return rowText;
}

int handleTopicKey(KeyCode key, int, MenuSpec* layout, ItemNode** current) {
  for (const KeyTwin& twin : kMenuTwins)
    if (key == twin.key) return twin.twin;
  switch (key) {
    case 'Q':
      leavingViewer = true;
      return MenuCancelKey;
    case KeyBackspace:
    case KeyAltLeft:
      // Back along the links followed; a menu opened without one stays.
      return linkDepth > 0 ? MenuCancelKey : 0;
    case KeyF1:
    case 'h':
    case '?':
      showKeyHelp(KeyPlace::Menu);
      return 0;
    case KeyF7:
    case KeyF8:
    case KeyF10:
    case KeyOpenMatch:
      return afterEntry(handleSearchKey(key));
    case KeyReopen:
      return afterEntry(reopenInside());
  }
  auto* table = static_cast<RecordTable*>(layout->context);
  if (key != KeyEnter || !table) return 0;
  EntryRecord chosen;
  int32_t index = recordIndexOf(*current, *layout->list);
  if (!readTableRecord(*table, index, chosen)) return 0;
  if (chosen.submenuKey == 0) return afterEntry(showEntry(&chosen, nullptr, true, index));
  openSubmenu(chosen);
  return afterEntry(0);
}

KeyCode handleSearchKey(KeyCode key) {
  if (key == KeyOpenMatch) return openMatch();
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
    // An empty text ran no search. Otherwise the bell, and the status line says so until the
    // next key, which the menu then takes.
    if (!*searchText) return 0;
    warnBeep();
    char note[96];
    snprintf(note, sizeof note, " Not found: %s ", searchText);
    return statusNoteUntilKey(note);
  }
  return showEntry(&record, searchText, true, lastMatchIndex);
}
