/*
 * Turns compiled documents back into source, compiles that source again and compares the laid-out
 * bytes with those of the document it began from. The documents come from the examples, from
 * records filled in by hand and from a set of damaged documents. Several tests share one helper
 * that does the round trip and collects the extraction warnings. Where a document holds something
 * that source cannot express, the warnings are what is checked. A last group of checks covers how
 * tables and flags are shown as text.
 */
#include "compiler/extract.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compiler/source.h"
#include "export/dump.h"
#include "platform/cp437.h"
#include "support/damaged_documents.h"
#include "support/temp_directory.h"

namespace {

// The document built again from its extracted source; the messages of extract's warnings go to
// warnings.
std::string rebuilt(const CompiledDocument& doc, std::vector<std::string>& warnings) {
  // Only the message of each warning is kept, so callers can compare plain strings without file or
  // line.
  Diagnostics found;
  std::string source = extractSource(doc, "", found);
  for (const Diagnostic& warning : found) warnings.push_back(warning.message);
  try {
    Diagnostics ignored;
    return layOutDocument(compileSource(source, "", ignored));
  } catch (const ToolError& error) {
    // A source that does not compile is recorded as a failure together with its text. The empty
    // result lets the caller go on to its next case instead of ending in an exception.
    ADD_FAILURE() << formatDiagnostic(error.diagnostic()) << "\n" << source;
    return "";
  }
}

// Both sides go through layOutDocument, so the comparison is of the bytes a file would hold, not
// of the structures in memory.
TEST(RoundTrip, EveryExampleRebuildsByteForByte) {
  int examples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(SELFDOC_SOURCE_DIR) / "examples")) {
    if (entry.path().extension() != ".sdoc") continue;
    SCOPED_TRACE(entry.path().string());
    ++examples;
    Diagnostics ignored;
    CompiledDocument doc;
    ASSERT_NO_THROW(doc = compileSource(readFileBytes(entry.path().string()), "", ignored));
    std::vector<std::string> warnings;
    EXPECT_EQ(rebuilt(doc, warnings), layOutDocument(doc));
    EXPECT_TRUE(warnings.empty());
  }
  // Without this a directory with no .sdoc file would pass, because the loop would check nothing.
  EXPECT_GE(examples, 1);
}

// Builds a record directly, without the compiler, so that it can have keys and titles the compiler
// would not choose. The other fields keep their defaults until a case changes them.
EntryRecord foreignRecord(int16_t menuKey, int16_t submenuKey, const char* title) {
  EntryRecord r;
  r.menuKey = menuKey;
  r.submenuKey = submenuKey;
  setTitle(r.title, kEntryTitleSize, title);
  return r;
}

// Documents made elsewhere: whatever they hold, the extracted source rebuilds every field.
TEST(RoundTrip, ForeignDocumentsRebuildEveryFieldAndText) {
  // Cases that give no special keys get 0 for all three. Records and texts are parallel lists:
  // text i belongs to record i.
  struct Case {
    const char* name;
    std::vector<EntryRecord> records;
    std::vector<std::string> texts;
    int16_t intro = 0, status = 0, editHelp = 0;
  };
  std::string everyByte;
  // Starts at 1 because a NUL ends a text: extraction cuts there and warns, which a test further
  // down checks.
  for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
  // Takes the record by value, so the change is made to a copy that can be returned straight into
  // the list.
  auto odd = [](EntryRecord r, auto change) {
    change(r);
    return r;
  };
  // The keys form the menus: a record whose submenuKey is 10 opens the menu that holds the records
  // with menuKey 10. The nesting case goes two levels deep, from 0 to 10 to 20, and the next one
  // puts an entry of menu 3 before the record that opens it.
  Case cases[] = {
      {"sample keys",
       {foreignRecord(2000, 0, "Intro"), foreignRecord(2001, 0, "Status"),
        foreignRecord(0, 0, "Topic")},
       {"a\n", "b\n", "c\n"},
       2000,
       2001},
      {"other special keys",
       {foreignRecord(0, 0, "T"), foreignRecord(900, 0, "I")},
       {"t\n", "i\n"},
       900,
       901,
       0},
      {"submenus with their own keys",
       {foreignRecord(0, 10, "M"), foreignRecord(10, 20, "N"), foreignRecord(20, 0, "X"),
        foreignRecord(10, 0, "Y")},
       {"", "", "x\n", "y\n"}},
      {"records out of nesting order",
       {foreignRecord(3, 0, "orphan first"), foreignRecord(0, 3, "menu"), foreignRecord(0, 0, "T")},
       {"o\n", "", "t\n"}},
      {"duplicate status key",
       {foreignRecord(5, 0, "S1"), foreignRecord(5, 0, "S2")},
       {"one\n", "two\n"},
       0,
       5},
      {"texts at their edges",
       {foreignRecord(0, 0, "a"), foreignRecord(0, 0, "b"), foreignRecord(0, 0, "c"),
        foreignRecord(0, 0, "d"), foreignRecord(0, 0, "e"), foreignRecord(0, 0, "f"),
        foreignRecord(0, 0, "g")},
       {"", "\n", "\n\n", "no final line feed", "ends in blanks\n\n\n", "@directive-like\n",
        "trailing space \nand tab\t\n"}},
      {"every byte", {foreignRecord(0, 0, "bytes")}, {everyByte}},
      {"odd titles",
       {foreignRecord(0, 0, " {lead} space "),
        foreignRecord(0, 0,
                      "\x01"
                      "K\x01"),
        foreignRecord(0, 0, "ends in }"), foreignRecord(0, 0, "")},
       {"", "", "", ""}},
      {"odd fields",
       {odd(foreignRecord(0, 0, "frames"), [](EntryRecord& r) { r.flags = 0x18; }),
        odd(foreignRecord(0, 0, "high flags"), [](EntryRecord& r) { r.flags = 0x8003; }),
        odd(foreignRecord(0, 0, "zoom alone"), [](EntryRecord& r) { r.frameAttribute = 0x0800; }),
        odd(foreignRecord(0, 0, "window bits"), [](EntryRecord& r) { r.frameAttribute = 0x4170; }),
        odd(foreignRecord(0, 0, "named"), [](EntryRecord& r) { r.frameAttribute = 0x381E; }),
        odd(foreignRecord(0, 0, "wide text"), [](EntryRecord& r) { r.textAttribute = 0x1234; }),
        odd(foreignRecord(0, 0, "sizes"), [](EntryRecord& r) { r.width = -7, r.lineCount = 3; })},
       {"x\n", "x\n", "x\n", "x\n", "x\n", "x\n", "x\n"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompiledDocument doc;
    setTitle(doc.header.title, kDocumentTitleSize, "Made elsewhere");
    doc.header.screenAttribute = 0x4E;
    doc.header.introKey = c.intro;
    doc.header.statusKey = c.status;
    doc.header.editHelpKey = c.editHelp;
    doc.records = c.records;
    for (EntryRecord& r : doc.records) {
      // A width still at 0 is filled in from the text at the same index. A case that sets its own,
      // such as -7, keeps it, so the source has to carry a width that does not follow from the
      // text.
      if (r.width == 0)
        r.width = static_cast<int16_t>(computeTextWidth(c.texts[&r - &doc.records[0]]));
    }
    doc.texts = c.texts;
    std::vector<std::string> warnings;
    EXPECT_EQ(rebuilt(doc, warnings), layOutDocument(doc));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
  }
}

// The record that names the menu comes back as @document's menu=, whatever its name holds, and
// a role word on any other record is reported.
TEST(RoundTrip, TheMenuNameComesBackAsAnOption) {
  // The second name holds a blank, braces, a backslash, a comma and a two-byte character, all of
  // which the option has to escape or carry through. The third source has numbered keys beside the
  // menu name.
  for (const char* source : {"@document D {menu=Topics}\n@topic A\n",
                             "@document D {menu=a\\x20b\\x7D\\x7B\\h\\x2C\xC3\xA9}\n@intro\n",
                             "@document D {menu=N status=4}\n@topic A {key=2003}\n@status\n"}) {
    SCOPED_TRACE(source);
    Diagnostics ignored;
    CompiledDocument doc = compileSource(source, "", ignored);
    std::vector<std::string> warnings;
    EXPECT_EQ(rebuilt(doc, warnings), layOutDocument(doc));
    EXPECT_TRUE(warnings.empty());
  }
  CompiledDocument doc;
  doc.records = {foreignRecord(0, 0, "A"), foreignRecord(5, 0, "Name")};
  // The role sits on an ordinary entry instead of on the record that names the menu, so extraction
  // drops it and says so.
  doc.records[0].role = RecordRoleMenuName;
  doc.texts = {"a\n", ""};
  std::vector<std::string> warnings;
  rebuilt(doc, warnings);
  EXPECT_EQ(warnings, std::vector<std::string>{"record 0: reserved field dropped"});
}

// Each damaged field gives one warning. Those for the header come first, then those for the
// records in their order.
TEST(RoundTrip, WhatNoSourceHoldsIsReported) {
  CompiledDocument doc;
  doc.records = {foreignRecord(0, 0, "nul"), foreignRecord(0, 0, "reserved"),
                 foreignRecord(0, 0, "after")};
  doc.records[1].role = 9;
  // The title "after" ends at index 5, so this byte lies behind its NUL, where no title text
  // reaches.
  doc.records[2].title[40] = 'x';
  doc.header.characterTableKey = 1;
  doc.header.title[30] = 'y';
  // The length 12 is given because a string made from the literal alone would stop at the NUL: 6
  // bytes, the NUL and 5 more.
  doc.texts = {std::string("before\0after", 12), "r\n", "a\n"};
  std::vector<std::string> warnings;
  std::string bytes = rebuilt(doc, warnings);
  const std::vector<std::string> expected = {
      "header: character table key 1 names no table; dropped",
      "header: bytes after the title's NUL dropped", "record 0: text cut at its NUL byte",
      "record 1: reserved field dropped", "record 2: bytes after the title's NUL dropped"};
  EXPECT_EQ(warnings, expected);
}

// Damaged documents that the tool's reader takes: a source that extract reports as complete
// builds the same bytes.
TEST(RoundTrip, DamagedDocumentsExtractedWithoutLossRebuild) {
  int n = 0;
  for (const CompiledDocument& d : readableDamagedDocuments()) {
    SCOPED_TRACE(n++);
    Diagnostics warnings;
    std::string source = extractSource(d, "", warnings);
    // A warning means that something was lost, so equal bytes are no longer promised.
    if (!warnings.empty()) continue;
    Diagnostics ignored;
    EXPECT_EQ(layOutDocument(compileSource(source, "", ignored)), layOutDocument(d)) << source;
  }
}

// A table made elsewhere may give a byte any code point: one that is no character of a cell
// stays an escape, and nothing of it reaches a terminal through extract or dump.
TEST(RoundTrip, ForeignTablesAreReadSafely) {
  CharacterTable table;
  // Starts from code page 437 with each byte as its own other case and nearest byte, so that just
  // the two values changed below differ from it.
  for (int b = 0; b < kByteValues; ++b) {
    table.codePoint[b] = cp437ToUnicode(static_cast<uint8_t>(b));
    table.otherCase[b] = table.nearest[b] = static_cast<uint8_t>(b);
  }
  // U+001B is the escape control character, which could start a command if a terminal received it.
  table.codePoint[0x80] = 0x1B;
  table.codePoint[0x81] = 0x416;  // Ж
  CompiledDocument doc;
  doc.header.characterTableKey = 9;
  // The second record has the header's table key, 9, as both of its keys; that is how the table is
  // found. Its text is the encoded table.
  doc.records = {foreignRecord(0, 0, "T\x80\x81"), foreignRecord(9, 9, "")};
  doc.texts = {"\x80\x81\n", encodeCharacterTable(table)};
  Diagnostics warnings;
  std::string source = extractSource(doc, "", warnings);
  // Byte 0x80 stays a written escape in the title, while 0x81 becomes its letter. The next check
  // wants the same in the text.
  EXPECT_NE(source.find("@topic T\\x80\u0416"), std::string::npos) << source;
  EXPECT_NE(source.find("\n\\x80\u0416\n"), std::string::npos) << source;
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message, "the source does not rebuild every byte of the document");
  std::string dump = dumpDocument(doc);
  // The dump names the code point as U+001B and shows a dash in place of the character.
  EXPECT_EQ(dump.find('\x1B'), std::string::npos);
  EXPECT_NE(dump.find(" 0x80  U+001B  -     0x80"), std::string::npos) << dump;
  EXPECT_NE(dump.find(" 0x81  U+0416  \u0416     0x81"), std::string::npos) << dump;
}

TEST(FlagNames, EachFlagByItsOptionAndOthersAsANumber) {
  EXPECT_EQ(flagNames(0), "");
  EXPECT_EQ(flagNames(EntryPrint | EntrySave | EntryFrameDouble), "print save frame=double");
  // 0x8001 splits into bit 0x0001, which has a name, and 0x8000, which has none and is written in
  // hexadecimal.
  EXPECT_EQ(flagNames(0x8001), "edit 0x8000");
}

}  // namespace
