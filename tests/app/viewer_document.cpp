#include "viewer_document.h"

#include <algorithm>
#include <filesystem>

#include "app/document.h"
#include "app/entry_window.h"
#include "app/plain_text.h"
#include "app/topics_menu.h"
#include "text/text_view.h"
#include "ui/option_menu.h"

EntryRecord recordOf(const ViewerEntry& entry) {
  EntryRecord record;
  record.flags = entry.flags;
  record.menuKey = entry.menuKey;
  record.submenuKey = entry.submenuKey;
  record.width =
      static_cast<int16_t>(entry.width >= 0 ? entry.width : computeTextWidth(entry.text));
  record.lineCount = static_cast<uint16_t>(countLineFeeds(entry.text));
  record.frameAttribute = entry.frameAttribute;
  record.textAttribute = entry.textAttribute;
  setTitle(record.title, kEntryTitleSize, entry.title);
  return record;
}

ViewerDocument::ViewerDocument(const std::vector<ViewerEntry>& entries, DocumentHeader header) {
  resetViewerTemplates();
  std::vector<EntryRecord> records;
  std::vector<std::string> texts;
  for (const ViewerEntry& entry : entries) {
    records.push_back(recordOf(entry));
    texts.push_back(entry.text);
  }
  std::string path = directory_.write("document", writeDocument(header, records, texts));
  opened_ = openDocument(path.c_str()) == 1;
}

void resetViewerTemplates() {
  entryWindowSpec = {1, 2, 77, 22, 0x2107, 0x07, ' ', 3};
  topicsWindowSpec = {8, 5, 35, 12, 0x2107, 0x07, ' ', 3};
  topicsMenuSpec.itemAttr = 0;
  topicsMenuSpec.barAttr = 0;
  optionMenuStyle = 0x0007;
  textViewTemplate.attribute = 0x07;
  menuNesting = 0;
}

ViewerDocument::~ViewerDocument() {
  closeDocument();
}

namespace {

void appendTo(void* context, const char* bytes, size_t count) {
  static_cast<std::string*>(context)->append(bytes, count);
}

}  // namespace

std::string plainText() {
  std::string text;
  writePlainText({appendTo, &text});
  return text;
}

std::vector<std::string> directoryEntries(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(path, ignored))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

#include "platform/machine.h"
#include "support/screen_text.h"

namespace {
KeyLog* activeLog = nullptr;
}

KeyLog::KeyLog() {
  original_ = machine().backend.takeKey;
  machine().backend.takeKey = takeKey;
  activeLog = this;
}

KeyLog::~KeyLog() {
  machine().backend.takeKey = original_;
  activeLog = nullptr;
}

uint16_t KeyLog::takeKey(void* context) {
  KeySnapshot snapshot;
  snapshot.rows = screenLines();
  snapshot.grid = gridSnapshot();
  snapshot.columns = gridColumns();
  snapshot.column = machine().cursorColumn;
  snapshot.row = machine().cursorRow;
  activeLog->snapshots.push_back(snapshot);
  return activeLog->original_(context);
}

const KeySnapshot& KeyLog::at(size_t i) const {
  static const KeySnapshot missing = [] {
    KeySnapshot s;
    s.rows.assign(kGridRows, "<no snapshot>");
    return s;
  }();
  return i < snapshots.size() ? snapshots[i] : missing;
}

uint8_t KeySnapshot::character(int atColumn, int atRow) const {
  size_t at = (static_cast<size_t>(atRow) * columns + atColumn) * 2;
  return at + 1 < grid.size() ? grid[at] : 0;
}

uint8_t KeySnapshot::attribute(int atColumn, int atRow) const {
  size_t at = (static_cast<size_t>(atRow) * columns + atColumn) * 2;
  return at + 1 < grid.size() ? grid[at + 1] : 0;
}

std::string KeySnapshot::text() const {
  std::string all;
  for (const std::string& r : rows) all += r + "\n";
  return all;
}

std::string KeySnapshot::cells(int atColumn, int atRow, int count) const {
  std::string out;
  for (int i = 0; i < count; ++i) out += static_cast<char>(character(atColumn + i, atRow));
  return out;
}
