/*
 * Builds a plain-text listing of a compiled document: its title and header fields, one row for
 * each record, then the characters of its own if it has a table for them. The table is looked up
 * first because titles are turned into text with it. The result is returned as one string, and
 * nothing is printed here.
 */
#include "export/dump.h"

#include <cstdio>
#include <utility>

#include "compiler/charset.h"
#include "compiler/extract.h"
#include "compiler/unicode.h"
#include "platform/cp437.h"

namespace {

// A search key as it stands, "-" when it is no UTF-8 of characters of one cell.
std::string shownKey(std::string_view key) {
  // One unfit character turns the whole key into "-"; an empty key comes back empty.
  for (size_t at = 0; at < key.size();) {
    int length = 1;
    int32_t c = decodeUtf8(key, at, length);
    if (c < 0 || cellFitOf(static_cast<char32_t>(c)) != CellFit::One) return "-";
    at += static_cast<size_t>(length);
  }
  return std::string(key);
}

// The characters of the document's own, one row a byte value that has one.
std::string ownCharacterRows(const CharacterTable& table, int record) {
  std::string rows;
  int count = 0;
  char line[256];
  for (int b = 0; b < kByteValues; ++b) {
    // A byte that keeps its code page 437 meaning gets no row: 0x80 as U+00C7 is skipped, 0x80 as
    // U+0416 is listed.
    if (table.codePoint[b] == cp437ToUnicode(static_cast<uint8_t>(b))) continue;
    ++count;
    // A table made elsewhere may hold any code point; a control character must not reach the
    // terminal.
    std::string glyph =
        cellFitOf(table.codePoint[b]) == CellFit::One ? utf8Of(table.codePoint[b]) : "-";
    std::string nearest;
    if (!appendUtf8Of(table.nearest[b], nearest)) nearest = "-";
    // The length is passed along because a key of 15 bytes fills its field and has no NUL after
    // it.
    std::string key = shownKey({table.searchKey[b], table.searchKeyLength[b]});
    std::snprintf(line, sizeof line, " 0x%02X  U+%04X  %s     0x%02X   %s        %s\n", b,
                  static_cast<unsigned>(table.codePoint[b]), glyph.c_str(), table.otherCase[b],
                  nearest.c_str(), key.c_str());
    rows += line;
  }
  // The heading is formatted last since the count is known only after the loop, and then put in
  // front of the rows.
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
  // Null stands for a document without its own characters, both for sourceLine and for the last
  // section.
  const CharacterTable* table = tableRecord >= 0 ? &ownTable : nullptr;
  std::string out;
  char line[256];
  out += "title           " + sourceLine(headerTitle(h), true, table) + "\n";
  std::snprintf(line, sizeof line,
                "entryCount      %d\nscreenAttribute 0x%04X\nintroKey        %d\n"
                "statusKey       %d\neditHelpKey     %d\n",
                h.entryCount, h.screenAttribute, h.introKey, h.statusKey, h.editHelpKey);
  out += line;
  // Shown as the header has it, whether or not a table was found.
  if (h.characterTableKey) out += "characterTable  " + std::to_string(h.characterTableKey) + "\n";
  out +=
      "\n    #  textOffset  length  menuKey  submenu  width  lines  frame   text    "
      "flags                         title\n";
  for (size_t i = 0; i < d.records.size(); ++i) {
    const EntryRecord& r = d.records[i];
    std::string flags = flagNames(r.flags);
    // The menu name role is spelled out, other nonzero roles appear as numbers, and role 0 adds
    // nothing.
    if (r.role == RecordRoleMenuName)
      flags += flags.empty() ? "menu name" : " menu name";
    else if (r.role)
      flags += (flags.empty() ? "role=" : " role=") + std::to_string(r.role);
    std::snprintf(line, sizeof line, "%5zu  %10u  %6u  %7d  %7d  %5d  %5u  0x%04X  0x%04X  %-28s  ",
                  i, r.textOffset, r.textLength, r.menuKey, r.submenuKey, r.width, r.lineCount,
                  r.frameAttribute, r.textAttribute, flags.empty() ? "-" : flags.c_str());
    // The title is appended as a string, so the size of the line buffer does not limit it.
    out += line + ("\"" + sourceLine(recordTitle(r), false, table) + "\"\n");
  }
  if (table) out += ownCharacterRows(*table, tableRecord);
  return out;
}
