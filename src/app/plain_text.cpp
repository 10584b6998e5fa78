#include "app/plain_text.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/document.h"
#include "app/topics_menu.h"
#include "platform/cp437.h"

namespace {

constexpr uint8_t kHighlightMark = 0x01;
constexpr uint8_t kSwapMark = 0x02;
constexpr uint8_t kColourMark = 0x03;
constexpr char kDocumentRule = '=';
constexpr char kMenuRule = '=';
constexpr char kEntryRule = '-';

struct PlainWalk {
  PlainTextSink sink;
  std::vector<uint8_t> menuWritten = std::vector<uint8_t>(65536, 0);  // by menu key
  bool anyBlock = false;
};

uint8_t& menuWritten(PlainWalk& walk, int16_t key) {
  return walk.menuWritten[static_cast<uint16_t>(key)];
}

// One block of the output; blocks are kept apart by an empty line. Empty blocks are left out.
void putBlock(PlainWalk& walk, std::string_view block) {
  if (block.empty()) return;
  if (walk.anyBlock) walk.sink.put(walk.sink.context, "\n", 1);
  walk.sink.put(walk.sink.context, block.data(), block.size());
  walk.anyBlock = true;
}

// A title over a rule as wide as the title shows (one cell a character); empty for no title.
std::string heading(std::string_view title, char rule) {
  std::string out;
  appendReadingText(out, title);
  size_t cells = 0;
  for (unsigned char c : out) cells += (c & 0xC0) != 0x80;
  if (cells == 0) return {};
  out += '\n';
  out.append(cells, rule);
  out += '\n';
  return out;
}

// A text read from the document (freed here) in reading form, without the line feeds at its
// end and with one line feed after it; empty when there is no text.
std::string readingBody(char* text) {
  std::string out;
  if (!text) return out;
  appendReadingText(out, text);
  std::free(text);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  if (!out.empty()) out += '\n';
  return out;
}

void putEntry(PlainWalk& walk, const EntryRecord& record) {
  std::string title = heading(recordTitle(record), kEntryRule);
  std::string body = readingBody(readEntryText(record));
  putBlock(walk, title.empty() || body.empty() ? title + body : title + "\n" + body);
}

// The menu's records in file order, read before any submenu is walked, as the menus do.
std::vector<EntryRecord> menuRecords(int16_t key) {
  std::vector<EntryRecord> records;
  RecordTable table = openEntryTable();
  EntryRecord record;
  for (int i = 0; i < entryCount && readTableRecord(table, i, record); ++i) {
    if (record.menuKey == key) records.push_back(record);
  }
  closeRecordTable(table);
  return records;
}

// depth: the submenus open above this menu in the viewer. A submenu the viewer would not open,
// or one already written (submenus that lead back to themselves), is left out.
void putMenu(PlainWalk& walk, int16_t key, int depth) {
  for (const EntryRecord& record : menuRecords(key)) {
    if (record.submenuKey == 0) {
      putEntry(walk, record);
      continue;
    }
    if (depth >= kMaxSubmenuDepth || menuWritten(walk, record.submenuKey)) continue;
    menuWritten(walk, record.submenuKey) = 1;
    putBlock(walk, heading(recordTitle(record), kMenuRule));
    putMenu(walk, record.submenuKey, depth + 1);
  }
}

}  // namespace

void appendReadingText(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    auto c = static_cast<uint8_t>(text[i]);
    if (c == kHighlightMark || c == kSwapMark) continue;
    if (c == kColourMark) {
      ++i;  // the colour's byte
      continue;
    }
    if (c == '\t' || c == '\n')
      out += static_cast<char>(c);
    else
      out += cp437Utf8(c);
  }
}

void writePlainText(PlainTextSink sink) {
  if (!documentFile) return;
  PlainWalk walk{sink};
  putBlock(walk, heading(headerTitle(documentHeader), kDocumentRule));
  EntryRecord intro;
  if (documentHeader.introKey)
    putBlock(walk, readingBody(findEntryByKey(documentHeader.introKey, intro)));
  menuWritten(walk, 0) = 1;
  putMenu(walk, 0, 0);
}
