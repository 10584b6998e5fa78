#include "export/dump.h"

#include <cstdio>
#include <utility>

#include "compiler/charset.h"
#include "compiler/extract.h"
#include "platform/cp437.h"

namespace {

// The characters of the document's own, one row a byte value that has one.
std::string ownCharacterRows(const CharacterTable& table, int record) {
  std::string rows;
  int count = 0;
  char line[256];
  for (int b = 0; b < kByteValues; ++b) {
    if (table.codePoint[b] == cp437ToUnicode(static_cast<uint8_t>(b))) continue;
    ++count;
    char glyph[5] = {};
    encodeUtf8(table.codePoint[b], glyph);
    std::string nearest;
    if (!appendUtf8Of(table.nearest[b], nearest)) nearest = "-";
    std::string key(table.searchKey[b], table.searchKeyLength[b]);
    std::snprintf(line, sizeof line, " 0x%02X  U+%04X  %s     0x%02X   %s        %s\n", b,
                  static_cast<unsigned>(table.codePoint[b]), glyph, table.otherCase[b],
                  nearest.c_str(), key.c_str());
    rows += line;
  }
  std::snprintf(line, sizeof line,
                "\ncharacter table (record %d), %d characters of the document's own:\n"
                " byte  code    char  other  nearest  key\n",
                record, count);
  return line + rows;
}

}  // namespace

std::string dumpDocument(const CompiledDocument& d) {
  const DocumentHeader& h = d.header;
  CharacterTable ownTable;
  int tableRecord = findCharacterTable(d, ownTable);
  const CharacterTable* table = tableRecord >= 0 ? &ownTable : nullptr;
  std::string out;
  char line[256];
  out += "title           " + sourceLine(headerTitle(h), true, table) + "\n";
  std::snprintf(line, sizeof line,
                "entryCount      %d\nscreenAttribute 0x%04X\nintroKey        %d\n"
                "statusKey       %d\neditHelpKey     %d\n",
                h.entryCount, h.screenAttribute, h.introKey, h.statusKey, h.editHelpKey);
  out += line;
  if (h.characterTableKey) out += "characterTable  " + std::to_string(h.characterTableKey) + "\n";
  out +=
      "\n    #  textOffset  length  menuKey  submenu  width  lines  frame   text    "
      "flags                         title\n";
  for (size_t i = 0; i < d.records.size(); ++i) {
    const EntryRecord& r = d.records[i];
    std::string flags = flagNames(r.flags);
    std::snprintf(line, sizeof line, "%5zu  %10u  %6u  %7d  %7d  %5d  %5u  0x%04X  0x%04X  %-28s  ",
                  i, r.textOffset, r.textLength, r.menuKey, r.submenuKey, r.width, r.lineCount,
                  r.frameAttribute, r.textAttribute, flags.empty() ? "-" : flags.c_str());
    out += line + ("\"" + sourceLine(recordTitle(r), false, table) + "\"\n");
  }
  if (table) out += ownCharacterRows(*table, tableRecord);
  return out;
}
