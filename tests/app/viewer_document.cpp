/*
 * Builds small documents for the viewer tests, opens them as the global document, and records the
 * screen as keys are read. A ViewerDocument turns its entries into records and texts, writes them
 * to a temporary directory and opens the file; a character table travels as an extra record in
 * front. KeyLog swaps the backend's takeKey for its own, which stores a snapshot and then calls
 * the one it replaced. Both change global state, which their destructors put back.
 */
#include "viewer_document.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <filesystem>

#include "app/document.h"
#include "app/document_characters.h"
#include "app/entry_window.h"
#include "app/plain_text.h"
#include "app/topics_menu.h"
#include "platform/cp437.h"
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

namespace {

// The table's menuKey of 3000 keeps it out of menu 0, where entries go by default.
std::vector<ViewerEntry> withTable(std::vector<ViewerEntry> entries, const CharacterTable& table) {
  entries.insert(entries.begin(),
                 ViewerEntry{"Characters", encodeCharacterTable(table), 0, kCharacterTableKey});
  return entries;
}

DocumentHeader namingTable(DocumentHeader header) {
  header.characterTableKey = kCharacterTableKey;
  return header;
}

}  // namespace

ViewerDocument::ViewerDocument(const std::vector<ViewerEntry>& entries, const CharacterTable& table,
                               DocumentHeader header)
    : ViewerDocument(withTable(entries, table), namingTable(header)) {}

// The document's own characters go in before the other cases are worked out, because that search
// runs over the finished code points. Byte 0x82, é, has É as its upper case, which is found at
// 0x90.
CharacterTable characterTableOf(const std::vector<OwnCharacter>& own) {
  CharacterTable t;
  for (int b = 0; b < kByteValues; ++b) {
    t.codePoint[b] = cp437ToUnicode(static_cast<uint8_t>(b));
    t.nearest[b] = static_cast<uint8_t>(b);
  }
  for (const OwnCharacter& c : own) {
    t.codePoint[c.byte] = c.codePoint;
    t.nearest[c.byte] = c.nearest;
  }
  static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  for (int b = 0; b < kByteValues; ++b) {
    auto c = static_cast<wint_t>(t.codePoint[b]);
    wint_t upper = towupper_l(c, utf8);
    auto other = static_cast<char32_t>(upper != c ? upper : towlower_l(c, utf8));
    t.otherCase[b] = static_cast<uint8_t>(b);
    // A character without another case has other equal to c and keeps its own byte. Below 0x20 a
    // byte counts only if the document put a character of its own there.
    for (int o = 0; o < kByteValues && other != c; ++o)
      if (t.codePoint[o] == other && (o >= 0x20 || t.codePoint[o] != cp437ToUnicode(o)))
        t.otherCase[b] = static_cast<uint8_t>(o);
  }
  return t;
}

// The UTF-8 must be well formed: the lead byte alone decides how many bytes are read.
std::string documentBytes(const CharacterTable& table, std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<uint8_t>(utf8[i]);
    size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // The mask leaves the lead byte's share of the code point. For C3 A9, n is 2, so 0xC3 & 0x1F
    // is 3, and the loop makes 3 << 6 | 0x29, which is U+00E9.
    char32_t c = n == 1 ? lead : lead & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) c = c << 6 | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    i += n;
    int byte = c < 0x80 ? static_cast<int>(c) : -1;
    for (int b = 0; byte < 0 && b < kByteValues; ++b) {
      bool own = table.codePoint[b] != cp437ToUnicode(static_cast<uint8_t>(b));
      if (table.codePoint[b] == c && (b >= 0x80 || own)) byte = b;
    }
    if (byte < 0) ADD_FAILURE() << "U+" << std::hex << uint32_t(c) << " has no byte";
    out.push_back(static_cast<char>(byte < 0 ? '?' : byte));
  }
  return out;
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

// The body runs before directory_ is destroyed, so the file is closed before its directory goes.
ViewerDocument::~ViewerDocument() {
  closeDocument();
  useCharacterTable(nullptr);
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

// With the error_code, a directory that cannot be opened gives an empty list instead of an
// exception. The names are sorted because the iterator's order is unspecified.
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
// KeyLog::takeKey is static and its context belongs to the backend, so it finds its log through
// this pointer.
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

// The reference may dangle once another key is recorded, as the vector can move its elements. The
// fallback has an empty grid, so character() and attribute() give 0 for it.
const KeySnapshot& KeyLog::at(size_t i) const {
  static const KeySnapshot missing = [] {
    KeySnapshot s;
    s.rows.assign(kGridRows, "<no snapshot>");
    return s;
  }();
  return i < snapshots.size() ? snapshots[i] : missing;
}

// A cell takes two bytes: column 10 of row 6 on 80 columns is at (480 + 10) * 2 = 980, and its
// attribute at 981. Only the end of the grid is checked, so atColumn must be below columns.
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

// The bytes are as stored in the grid, not UTF-8; cells past its end come out as zero bytes.
std::string KeySnapshot::cells(int atColumn, int atRow, int count) const {
  std::string out;
  for (int i = 0; i < count; ++i) out += static_cast<char>(character(atColumn + i, atRow));
  return out;
}
