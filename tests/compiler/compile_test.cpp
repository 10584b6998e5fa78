#include <gtest/gtest.h>

#include <string>

#include "compiler/source.h"

namespace {

CompiledDocument compiled(const std::string& source) {
  Diagnostics warnings;
  try {
    return compileSource(source, "", warnings);
  } catch (const ToolError& error) {
    ADD_FAILURE() << formatDiagnostic(error.diagnostic());
    return {};
  }
}

// "LINE:COLUMN: message" of the fault.
std::string faultOf(const std::string& source) {
  Diagnostics warnings;
  try {
    compileSource(source, "", warnings);
    return "(compiled)";
  } catch (const ToolError& error) {
    return formatDiagnostic(error.diagnostic());
  }
}

TEST(CompileSource, BadSourcesAreRefusedWithTheirPlace) {
  const std::string d = "@document D\n";
  std::string longText = d + "@topic T\n";
  for (int i = 0; i < 1000; ++i) longText += std::string(65, 'x') + "\n";
  std::string manyEntries = d;
  for (int i = 0; i < 32768; ++i) manyEntries += "@topic t\n";
  struct Case {
    std::string source;
    std::string fault;
  } cases[] = {
      {"@topic T\ntext\n", "1:1: the source has no @document line"},
      {d + "@document E\n", "2:1: a second @document"},
      {d + "@chapter One\n", "2:1: unknown directive @chapter"},
      {d + "@topic T {print bold}\n", "2:17: unknown option \"bold\""},
      {d + "@topic T {frame=round}\n", "2:11: frame is single, double, block or blank"},
      {d + "@topic T {text=red}\n", "2:11: option text takes a number, not \"red\""},
      {d + "@topic T {framecolour=0x100}\n", "2:11: option framecolour must lie between 0 and 255"},
      {d + "@topic T {zoom}\n",
       "2:1: zoom, fullright and shadow need a frame colour (framecolour=0xNN)"},
      {d + "@topic " + std::string(54, 't') + "\n",
       "2:8: the title is 54 characters long; it may have at most 53"},
      {"@document " + std::string(60, 't') + "\n",
       "1:11: the title is 60 characters long; it may have at most 59"},
      {d + "@end\n", "2:1: @end without @menu"},
      {d + "@menu M\n@topic T\n", "2:1: @menu without @end"},
      {d + "@menu M\n@end now\n", "3:6: @end takes nothing after it"},
      {d + "@intro\n@intro\n", "3:1: a second @intro"},
      {d + "stray text\n", "2:1: text outside an entry (begin one with @topic)"},
      {d + "@topic T\nab" + std::string(1, '\0') + "c\n",
       "3:3: a NUL byte cannot be part of a document"},
      {d + "@topic T\nbad \\x00\n", "3:5: a NUL byte cannot be part of a document"},
      {d + "@topic T\nthe \xE2\x82\xAC sign\n",
       "3:5: '\xE2\x82\xAC' (U+20AC) has no code page 437 form"},
      {d + "@topic T\ncaf\xC3 x\n", "3:4: malformed UTF-8"},
      {d + "@topic T\nbell \x07\n", "3:6: control character U+0007; write it as \\x07"},
      {d + "@topic T\n\\q\n", "3:1: unknown escape \\q"},
      {d + "@topic T\n\\cZ\n",
       "3:1: \\c takes @ (starting colour) or a letter A to O (colours 1 to 15)"},
      {d + "@topic T\n\\x4\n", "3:1: \\x takes two hexadecimal digits"},
      {d + "@topic Two\\nlines\n", "2:11: a title holds one line: \\n is for entry text"},
      {d + "@colour blue\n", "2:9: option @colour takes a number, not \"blue\""},
      {longText, "2:1: the text of this entry is 66,000 bytes long; an entry holds at most 65,535"},
      {manyEntries, "32769:1: more than 32,767 entries"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.substr(0, 60));
    EXPECT_EQ(faultOf(c.source), c.fault);
  }
}

TEST(CompileSource, ComputesKeysWidthsAndLineCounts) {
  CompiledDocument doc = compiled(
      "@document Guide\n"
      "@colour 0x1F\n"
      "@intro Welcome {frame=blank}\n"
      "Hello.\n"
      "\n"
      "@status {text=0x70}\n"
      " \\hEsc\\h leaves\n"
      "@topic First {print save edit}\n"
      "one\n"
      "longer line\n"
      "\n"
      "\n"
      "@menu More {frame=double}\n"
      "@topic Inner\n"
      "@@at the start\\\n"
      "@menu Deeper\n"
      "@topic Deepest {framecolour=0x4E zoom shadow}\n"
      "\tx\n"
      "@end\n"
      "@end\n"
      "@edithelp\n"
      "Keys.\n");
  EXPECT_EQ(headerTitle(doc.header), "Guide");
  EXPECT_EQ(doc.header.screenAttribute, 0x1F);
  EXPECT_EQ(doc.header.introKey, 2000);
  EXPECT_EQ(doc.header.statusKey, 2001);
  EXPECT_EQ(doc.header.editHelpKey, 2002);
  ASSERT_EQ(doc.records.size(), 8u);
  struct Expected {
    const char* title;
    int16_t menuKey, submenuKey, width;
    uint16_t lines, flags, frame, textAttribute;
    std::string text;
  } expected[] = {
      {"Welcome", 2000, 0, 7, 1, EntryFrameBlank, 0, 0, "Hello.\n"},
      {"", 2001, 0, 12, 1, 0, 0, 0x70,
       " \x01"
       "Esc\x01 leaves\n"},
      {"First", 0, 0, 12, 2, EntryPrint | EntrySave | EntryEdit, 0, 0, "one\nlonger line\n"},
      {"More", 0, 1, 1, 0, EntryFrameDouble, 0, 0, ""},
      {"Inner", 1, 0, 14, 0, 0, 0, 0, "@at the start"},
      {"Deeper", 1, 2, 1, 0, 0, 0, 0, ""},
      {"Deepest", 2, 0, 6, 1, 0, 0x284E, 0, "\tx\n"},
      {"", 2002, 0, 6, 1, 0, 0, 0, "Keys.\n"},
  };
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(expected[i].title);
    const EntryRecord& r = doc.records[i];
    const Expected& e = expected[i];
    EXPECT_EQ(recordTitle(r), e.title);
    EXPECT_EQ(r.menuKey, e.menuKey);
    EXPECT_EQ(r.submenuKey, e.submenuKey);
    EXPECT_EQ(r.width, e.width);
    EXPECT_EQ(r.lineCount, e.lines);
    EXPECT_EQ(r.flags, e.flags);
    EXPECT_EQ(r.frameAttribute, e.frame);
    EXPECT_EQ(r.textAttribute, e.textAttribute);
    EXPECT_EQ(doc.texts[i], e.text);
  }
}

TEST(CompileSource, EscapesAndCodePage437) {
  struct Case {
    const char* line;
    std::string text;
  } cases[] = {
      {"caf\xC3\xA9 ma\xC3\xB1"
       "ana \xC3\xBC"
       "ber",
       "caf\x82 ma\xA4"
       "ana \x81"
       "ber\n"},
      {"\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 \xE2\x96\x91", "\xDA\xC4\xBF \xB0\n"},
      {"\\h\\r\\cD\\c@\\t\\\\\\x7F\\xff",
       "\x01\x02\x03"
       "D\x03@\t\\\x7F\xFF\n"},
      {"no line feed\\", "no line feed"},
      {"two\\nlines", "two\nlines\n"},
      {"crlf\r", "crlf\n"},
      {"[marker] {braces}", "[marker] {braces}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CompiledDocument doc = compiled(std::string("@document D\n@topic T\n") + c.line + "\n");
    ASSERT_EQ(doc.texts.size(), 1u);
    EXPECT_EQ(doc.texts[0], c.text);
  }
}

// A byte order mark is skipped at the start of the source only; elsewhere it is a character
// that code page 437 lacks.
TEST(CompileSource, ByteOrderMarkAtTheStart) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string source = "@document D\n@topic T\ntext\n";
  EXPECT_EQ(layOutDocument(compiled(bom + source)), layOutDocument(compiled(source)));
  EXPECT_EQ(faultOf(bom + "@document " + bom + "D\n"),
            "1:11: '" + bom + "' (U+FEFF) has no code page 437 form");
}

TEST(CompileSource, ExplicitKeysOverrideComputedOnes) {
  CompiledDocument doc = compiled(
      "@document D {intro=7 status=0}\n"
      "@topic Opens five {submenu=5}\n"
      "@menu Computed\n"
      "@end\n"
      "@topic In five {key=5 width=-3 lines=9}\n"
      "@intro\n"
      "@status\n");
  EXPECT_EQ(doc.records[0].submenuKey, 5);
  EXPECT_EQ(doc.records[1].submenuKey, 1);
  EXPECT_EQ(doc.records[2].menuKey, 5);
  EXPECT_EQ(doc.records[2].width, -3);
  EXPECT_EQ(doc.records[2].lineCount, 9);
  EXPECT_EQ(doc.header.introKey, 7);
  EXPECT_EQ(doc.records[3].menuKey, 7);
  EXPECT_EQ(doc.header.statusKey, 0);
  EXPECT_EQ(doc.records[4].menuKey, 0);
}

}  // namespace
