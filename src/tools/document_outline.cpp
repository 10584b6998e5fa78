#include "tools/document_outline.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/document.h"
#include "app/menu_walk.h"
#include "compiler/extract.h"
#include "doc/format.h"

namespace {

constexpr int16_t kFirstSpecialKey = 2000;  // the compiler's, for the intro
constexpr int kSpecialKinds = 3;            // intro, status, edit help

// Builds an Outline from the viewer's menu walk: open holds the item lists being filled, the
// innermost last. It also sees whether each record has the keys a source nesting the items gives
// (a menu's submenu key the next from 1, an item the key of the menu that lists it).
struct OutlineReader {
  Outline outline;
  std::vector<std::vector<OutlineItem>*> open{&outline.items};
  std::vector<EntryRecord> walked;   // the items' records, in walk order
  std::vector<int16_t> menuKeys{0};  // the keys of the menus open, the innermost last
  int16_t lastSubmenuKey = 0;

  // The viewer's copy of a text ends at a NUL byte, or where the file does.
  void wholeText(const EntryRecord& record, const char* text) {
    if (std::strlen(text) != record.textLength) outline.textsCut = true;
  }
  void keysAsNested(const EntryRecord& record, int16_t submenuKey) {
    walked.push_back(record);
    if (record.menuKey != menuKeys.back() || record.submenuKey != submenuKey || record.role != 0)
      outline.recordsAsNested = false;
  }
  static void entry(void* context, const EntryRecord& record, std::string_view text) {
    auto& reader = *static_cast<OutlineReader*>(context);
    reader.keysAsNested(record, 0);
    reader.wholeText(record, text.data());
    reader.open.back()->push_back({std::string(recordTitle(record)),
                                   std::string(text),
                                   textColour(record),
                                   false,
                                   {},
                                   entrySourceOptions(record, text)});
  }
  static void openMenu(void* context, const EntryRecord& record) {
    auto& reader = *static_cast<OutlineReader*>(context);
    reader.keysAsNested(record, ++reader.lastSubmenuKey);
    reader.menuKeys.push_back(reader.lastSubmenuKey);
    if (record.textLength > 0) reader.outline.menuTexts = true;
    reader.open.back()->push_back(
        {std::string(recordTitle(record)), {}, 0, true, {}, entrySourceOptions(record, "")});
    reader.open.push_back(&reader.open.back()->back().items);
  }
  static void closeMenu(void* context) {
    auto& reader = *static_cast<OutlineReader*>(context);
    reader.open.pop_back();
    reader.menuKeys.pop_back();
  }
  // Only the colour byte: the bits above it are window options.
  static uint8_t textColour(const EntryRecord& record) {
    return static_cast<uint8_t>(record.textAttribute & 0xFF);
  }
};

// Whether the document's records are, in order, the special entries (intro, status, edit help:
// those there are), the items walked, the character table's and the menu name's, with the keys
// the compiler gives a source of that nesting: what building the Markdown export makes.
bool asNested(const OutlineReader& reader, const EntryRecord* specials[kSpecialKinds]) {
  std::vector<int> taken;  // the special keys given, beside the menu keys 0 to lastSubmenuKey
  auto freeKey = [&](int key) {
    while (key <= reader.lastSubmenuKey || std::ranges::count(taken, key)) ++key;
    taken.push_back(key);
    return key;
  };
  std::vector<EntryRecord> wanted;
  const int16_t headerKeys[] = {documentHeader.introKey, documentHeader.statusKey,
                                documentHeader.editHelpKey};
  for (int kind = 0; kind < kSpecialKinds; ++kind) {
    int key = specials[kind] ? freeKey(kFirstSpecialKey + kind) : 0;
    if (headerKeys[kind] != key) return false;
    if (!specials[kind]) continue;
    if (specials[kind]->submenuKey != 0 || specials[kind]->role != 0) return false;
    wanted.push_back(*specials[kind]);
  }
  wanted.insert(wanted.end(), reader.walked.begin(), reader.walked.end());
  // The table's record and the name's hold nothing but their keys, text and the name.
  auto plain = [](const EntryRecord& r, int16_t submenuKey, int16_t width) {
    return r.flags == 0 && r.submenuKey == submenuKey && r.width == width && r.lineCount == 0 &&
           r.frameAttribute == 0 && r.textAttribute == 0;
  };
  if (characterTableIndex >= 0) {
    EntryRecord table;
    auto tableKey = static_cast<int16_t>(freeKey(kFirstSpecialKey + kSpecialKinds));
    if (characterTableIndex != static_cast<int>(wanted.size()) ||
        documentHeader.characterTableKey != tableKey ||
        !readEntryRecord(characterTableIndex, table) || !plain(table, tableKey, 0) ||
        table.menuKey != tableKey || table.role != 0 || !recordTitle(table).empty())
      return false;
  } else if (documentHeader.characterTableKey != 0) {
    return false;
  }
  EntryRecord name;
  bool named = readMenuNameRecord(name);
  if (named && (name.menuKey != freeKey(kFirstSpecialKey + kSpecialKinds) || name.textLength != 0 ||
                !plain(name, 0, static_cast<int16_t>(computeTextWidth("")))))
    return false;
  // Every record, the header's count of them too (the viewer reads those the file holds).
  size_t count = wanted.size() + (characterTableIndex >= 0 ? 1 : 0) + (named ? 1 : 0);
  if (count != static_cast<size_t>(entryCount) || entryCount != documentHeader.entryCount)
    return false;
  for (size_t i = 0; i < wanted.size(); ++i) {
    EntryRecord record;
    if (!readEntryRecord(static_cast<int>(i), record) ||
        std::memcmp(&record, &wanted[i], sizeof record) != 0)
      return false;
  }
  return true;
}

}  // namespace

Outline readOutline() {
  OutlineReader reader;
  reader.outline.title = headerTitle(documentHeader);
  reader.outline.titleAttribute = documentHeader.screenAttribute;
  EntryRecord intro;
  if (char* text =
          documentHeader.introKey ? findEntryByKey(documentHeader.introKey, intro) : nullptr) {
    reader.outline.intro = text;
    reader.outline.introAttribute = OutlineReader::textColour(intro);
    reader.outline.introTitle = recordTitle(intro);
    reader.outline.introOptions = entrySourceOptions(intro, text);
    reader.wholeText(intro, text);
    std::free(text);
  }
  EntryRecord status;
  if (char* text =
          documentHeader.statusKey ? findEntryByKey(documentHeader.statusKey, status) : nullptr) {
    reader.outline.hasStatus = true;
    reader.outline.status = text;
    reader.outline.statusOptions = entrySourceOptions(status, text);
    reader.outline.statusTitle = recordTitle(status);
    reader.wholeText(status, text);
    std::free(text);
  }
  EntryRecord editHelp;
  if (char* text = documentHeader.editHelpKey ? findEntryByKey(documentHeader.editHelpKey, editHelp)
                                              : nullptr) {
    reader.outline.hasEditHelp = true;
    reader.outline.editHelp = text;
    reader.outline.editHelpTitle = recordTitle(editHelp);
    reader.outline.editHelpOptions = entrySourceOptions(editHelp, text);
    reader.wholeText(editHelp, text);
    std::free(text);
  }
  EntryRecord name;
  if (readMenuNameRecord(name)) reader.outline.menuName = recordTitle(name);
  walkMenus({&reader, OutlineReader::entry, OutlineReader::openMenu, OutlineReader::closeMenu});
  // An intro of nothing, no text, title or options, is not written, so it is not built back.
  bool introSaid = !reader.outline.intro.empty() || !reader.outline.introTitle.empty() ||
                   !reader.outline.introOptions.empty();
  const EntryRecord* specials[kSpecialKinds] = {introSaid ? &intro : nullptr,
                                                reader.outline.hasStatus ? &status : nullptr,
                                                reader.outline.hasEditHelp ? &editHelp : nullptr};
  reader.outline.recordsAsNested = reader.outline.recordsAsNested && asNested(reader, specials);
  return std::move(reader.outline);
}
