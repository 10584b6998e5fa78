#include "tools/document_outline.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/document.h"
#include "app/menu_walk.h"
#include "compiler/extract.h"
#include "doc/format.h"

namespace {

// Builds an Outline from the viewer's menu walk: open holds the item lists being filled, the
// innermost last.
struct OutlineReader {
  Outline outline;
  std::vector<std::vector<OutlineItem>*> open{&outline.items};

  static void entry(void* context, const EntryRecord& record, std::string_view text) {
    auto& reader = *static_cast<OutlineReader*>(context);
    reader.open.back()->push_back({std::string(recordTitle(record)),
                                   std::string(text),
                                   textColour(record),
                                   false,
                                   {},
                                   entrySourceOptions(record, text)});
  }
  static void openMenu(void* context, const EntryRecord& record) {
    auto& reader = *static_cast<OutlineReader*>(context);
    reader.open.back()->push_back(
        {std::string(recordTitle(record)), {}, 0, true, {}, entrySourceOptions(record, "")});
    reader.open.push_back(&reader.open.back()->back().items);
  }
  static void closeMenu(void* context) { static_cast<OutlineReader*>(context)->open.pop_back(); }
  // Only the colour byte: the bits above it are window options.
  static uint8_t textColour(const EntryRecord& record) {
    return static_cast<uint8_t>(record.textAttribute & 0xFF);
  }
};

}  // namespace

Outline readOutline() {
  OutlineReader reader;
  reader.outline.title = headerTitle(documentHeader);
  reader.outline.titleAttribute = static_cast<uint8_t>(documentHeader.screenAttribute & 0xFF);
  EntryRecord intro;
  if (char* text =
          documentHeader.introKey ? findEntryByKey(documentHeader.introKey, intro) : nullptr) {
    reader.outline.intro = text;
    reader.outline.introAttribute = OutlineReader::textColour(intro);
    reader.outline.introTitle = recordTitle(intro);
    reader.outline.introOptions = entrySourceOptions(intro, text);
    std::free(text);
  }
  EntryRecord status;
  if (char* text =
          documentHeader.statusKey ? findEntryByKey(documentHeader.statusKey, status) : nullptr) {
    reader.outline.hasStatus = true;
    reader.outline.status = text;
    reader.outline.statusOptions = entrySourceOptions(status, text);
    std::free(text);
  }
  EntryRecord editHelp;
  if (char* text = documentHeader.editHelpKey ? findEntryByKey(documentHeader.editHelpKey, editHelp)
                                              : nullptr) {
    reader.outline.hasEditHelp = true;
    std::free(text);
  }
  EntryRecord name;
  if (readMenuNameRecord(name)) reader.outline.menuName = recordTitle(name);
  walkMenus({&reader, OutlineReader::entry, OutlineReader::openMenu, OutlineReader::closeMenu});
  return std::move(reader.outline);
}
