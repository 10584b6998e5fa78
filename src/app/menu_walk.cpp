/*
 * Walks the tree of menu records depth first and reports each step through the visitor's
 * callbacks. walkMenu gathers a menu's records, hands over entries with their text and recurses
 * into submenus, while one Walk carries the visitor and the marks that end loops.
 */
#include "app/menu_walk.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/document.h"
#include "app/topics_menu.h"

namespace {

struct Walk {
  const MenuVisitor& visitor;
  std::vector<uint8_t> menuWalked = std::vector<uint8_t>(65536, 0);  // by menu key

  // The cast keeps negative keys inside the table: -1 becomes index 65535.
  uint8_t& walked(int16_t key) { return menuWalked[static_cast<uint16_t>(key)]; }
};

std::vector<EntryRecord> menuRecords(int16_t key) {
  std::vector<EntryRecord> records;
  RecordTable table = openEntryTable();
  EntryRecord record;
  for (int i = 0; i < entryCount && readTableRecord(table, i, record); ++i) {
    if (record.menuKey == key && i != characterTableIndex) records.push_back(record);
  }
  closeRecordTable(table);
  return records;
}

void visitEntry(Walk& walk, const EntryRecord& record) {
  char* text = readEntryText(record);
  walk.visitor.entry(walk.visitor.context, record, text ? std::string_view(text) : "");
  std::free(text);
}

// depth: the submenus open above this menu in the viewer.
void walkMenu(Walk& walk, int16_t key, int depth) {
  for (const EntryRecord& record : menuRecords(key)) {
    if (record.submenuKey == 0) {
      visitEntry(walk, record);
      continue;
    }
    // Depth is tested before the mark is set, so a submenu refused as too deep can still be walked
    // from a shallower item.
    if (depth >= kMaxSubmenuDepth || walk.walked(record.submenuKey)) continue;
    walk.walked(record.submenuKey) = 1;
    walk.visitor.openMenu(walk.visitor.context, record);
    walkMenu(walk, record.submenuKey, depth + 1);
    if (walk.visitor.closeMenu) walk.visitor.closeMenu(walk.visitor.context);
  }
}

}  // namespace

void walkMenus(const MenuVisitor& visitor) {
  if (!documentFile) return;
  Walk walk{visitor};
  walk.walked(0) = 1;
  walkMenu(walk, 0, 0);
}
