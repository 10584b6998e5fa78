#include "export/dump.h"

#include <cstdio>
#include <utility>

#include "compiler/extract.h"

std::string dumpDocument(const CompiledDocument& d) {
  const DocumentHeader& h = d.header;
  std::string out;
  char line[256];
  out += "title           " + sourceLine(headerTitle(h), true) + "\n";
  std::snprintf(line, sizeof line,
                "entryCount      %d\nscreenAttribute 0x%04X\nintroKey        %d\n"
                "statusKey       %d\neditHelpKey     %d\n\n",
                h.entryCount, h.screenAttribute, h.introKey, h.statusKey, h.editHelpKey);
  out += line;
  out +=
      "    #  textOffset  length  menuKey  submenu  width  lines  frame   text    "
      "flags                         title\n";
  for (size_t i = 0; i < d.records.size(); ++i) {
    const EntryRecord& r = d.records[i];
    std::string flags = flagNames(r.flags);
    if (r.role == RecordRoleMenuName)
      flags += flags.empty() ? "menu name" : " menu name";
    else if (r.role)
      flags += (flags.empty() ? "role=" : " role=") + std::to_string(r.role);
    std::snprintf(line, sizeof line, "%5zu  %10u  %6u  %7d  %7d  %5d  %5u  0x%04X  0x%04X  %-28s  ",
                  i, r.textOffset, r.textLength, r.menuKey, r.submenuKey, r.width, r.lineCount,
                  r.frameAttribute, r.textAttribute, flags.empty() ? "-" : flags.c_str());
    out += line + ("\"" + sourceLine(recordTitle(r), false) + "\"\n");
  }
  return out;
}
