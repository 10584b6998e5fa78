#include "export/dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "compiler/source.h"
#include "support/damaged_documents.h"

namespace {

// As read from a file, so with the offsets a build gives the texts.
TEST(Dump, HeaderThenOneRowPerRecord) {
  Diagnostics ignored;
  CompiledDocument compiled = compileSource(
      "@document Caf\xC3\xA9\n@colour 0x4E\n@intro Hello\nintro\n"
      "@menu Sub {print}\n@topic In {frame=double save}\n[x] a\nb\n@end\n",
      "", ignored);
  compiled.records[2].title[2] = '\x1B';  // a control byte in a title shows as its escape
  CompiledDocument d = loadDocumentBytes(layOutDocument(compiled), ignored).document;
  EXPECT_EQ(dumpDocument(d),
            "title           Caf\xC3\xA9\n"
            "entryCount      3\n"
            "screenAttribute 0x004E\n"
            "introKey        2000\n"
            "statusKey       0\n"
            "editHelpKey     0\n"
            "\n"
            "    #  textOffset  length  menuKey  submenu  width  lines  frame   text    flags"
            "                         title\n"
            "    0         360       6     2000        0      6      1  0x0000  0x0000  -"
            "                             \"Hello\"\n"
            "    1         366       0        0        1      1      0  0x0000  0x0000  print"
            "                         \"Sub\"\n"
            "    2         366       8        1        0      6      2  0x0000  0x0000  save "
            "frame=double             \"In\\x1B\"\n");
}

// Whatever the reader takes of a damaged document dumps: one row for each record.
TEST(Dump, DamagedDocumentsDump) {
  int n = 0;
  for (const CompiledDocument& d : readableDamagedDocuments()) {
    SCOPED_TRACE(n++);
    std::string table = dumpDocument(d);
    // A header word that names a character table adds its line.
    size_t tableLine = d.header.characterTableKey != 0 ? 1 : 0;
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 8 + tableLine + d.records.size());
  }
}

}  // namespace
