/*
 * Compiles small documents held in strings and compares the records, header keys, texts and
 * diagnostics that come out with values written out by hand. compileSource returns the compiled
 * document, adds warnings to the list it is given and reports a fault by throwing ToolError. Two
 * helpers turn that into a plain value, one for sources that should compile and one for sources
 * that should fail. Both drop the warnings, so the tests that check warnings call compileSource
 * themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "compiler/extract.h"
#include "compiler/source.h"
#include "platform/cp437.h"

namespace {

// A fault here is recorded as a test failure with its message, and the caller then goes on with an
// empty document.
CompiledDocument compiled(const std::string& source) {
  Diagnostics warnings;
  try {
    return compileSource(source, "", warnings);
  } catch (const ToolError& error) {
    // The fatal GoogleTest macros return without a value, so they do not compile in a function
    // that returns a document; this one only records the failure.
    ADD_FAILURE() << formatDiagnostic(error.diagnostic());
    return {};
  }
}

// "LINE:COLUMN: error: message" of the fault.
std::string faultOf(const std::string& source, const CompileOptions& options = {}) {
  Diagnostics warnings;
  try {
    // With an empty source name the message has no file part and starts at the line number, the
    // form the cases below expect.
    compileSource(source, "", warnings, options);
    // No case expects this text, so a source that compiles by mistake shows up as an ordinary
    // mismatch.
    return "(compiled)";
  } catch (const ToolError& error) {
    return formatDiagnostic(error.diagnostic());
  }
}

// Lines and columns count from 1. In "@topic T {print bold}" the brace is at column 10, print
// starts at 11 and bold at 17, so with the @document line above it the fault reads 2:17.
TEST(CompileSource, BadSourcesAreRefusedWithTheirPlace) {
  const std::string d = "@document D\n";
  std::string longText = d + "@topic T\n";
  // 65 letters and a line feed are 66 bytes, so 1,000 lines make 66,000, just over the 65,535 an
  // entry may hold. The fault is placed at the entry's @topic line, not where the text grows too
  // long.
  for (int i = 0; i < 1000; ++i) longText += std::string(65, 'x') + "\n";
  std::string manyEntries = d;
  for (int i = 0; i < 32768; ++i) manyEntries += "@topic t\n";
  struct Case {
    // A std::string, because one source contains a NUL byte, at which a C string would end.
    std::string source;
    std::string fault;
  } cases[] = {
      {"@topic T\ntext\n", "1:1: error: the source has no @document line"},
      {d + "@document E\n", "2:1: error: a second @document"},
      {d + "@chapter One\n", "2:1: error: unknown directive @chapter"},
      {d + "@topic T {print bold}\n", "2:17: error: unknown option \"bold\""},
      {d + "@topic T {frame=round}\n", "2:11: error: frame is single, double, block or blank"},
      {d + "@topic T {text=red}\n", "2:11: error: option text takes a number, not \"red\""},
      {d + "@topic T {framecolour=0x100}\n",
       "2:11: error: option framecolour must lie between 0 and 255"},
      {d + "@topic T {zoom}\n",
       "2:1: error: zoom, fullright and shadow need a frame colour (framecolour=0xNN)"},
      {d + "@topic " + std::string(54, 't') + "\n",
       "2:8: error: the title is 54 characters long; it may have at most 53"},
      {"@document " + std::string(60, 't') + "\n",
       "1:11: error: the title is 60 characters long; it may have at most 59"},
      {d + "@end\n", "2:1: error: @end without @menu"},
      {d + "@menu M\n@topic T\n", "2:1: error: @menu without @end"},
      {d + "@menu M\n@end now\n", "3:6: error: @end takes nothing after it"},
      {d + "@menu M\n@end {}\n", "3:6: error: @end takes nothing after it"},
      {d + "@intro\n@intro\n", "3:1: error: a second @intro"},
      {d + "stray text\n", "2:1: error: text outside an entry (begin one with @topic)"},
      {d + "@topic T\nab" + std::string(1, '\0') + "c\n",
       "3:3: error: a NUL byte cannot be part of a document"},
      {d + "@topic T\nbad \\x00\n", "3:5: error: a NUL byte cannot be part of a document"},
      {d + "@topic T\nthe \xF0\x9F\x98\x80 sign\n",
       "3:5: error: '\xF0\x9F\x98\x80' (U+1F600) takes two cells, and a document's characters "
       "take one; --transliterate writes it as ?"},
      {d + "@topic \xCC\x81rbol\n",
       "2:8: error: character U+0301 takes no cell of its own; --transliterate leaves it out"},
      {d + "@topic T\n\xE4\xB8\xAD\n",
       "3:1: error: '\xE4\xB8\xAD' (U+4E2D) takes two cells, and a document's characters take "
       "one; --transliterate writes it as ?"},
      {d + "@topic T\ncaf\xC3 x\n", "3:4: error: malformed UTF-8"},
      {d + "@topic T\nbell \x07\n", "3:6: error: control character U+0007; write it as \\x07"},
      {d + "@topic T\n\\q\n", "3:1: error: unknown escape \\q"},
      {d + "@topic T\n\\cZ\n",
       "3:1: error: \\c takes @ (starting colour) or a letter A to O (colours 1 to 15)"},
      {d + "@topic T\n\\x4\n", "3:1: error: \\x takes two hexadecimal digits"},
      {d + "@topic Two\\nlines\n", "2:11: error: a title holds one line: \\n is for entry text"},
      {d + "@colour blue\n", "2:9: error: option @colour takes a number, not \"blue\""},
      {d + "@colour 1\n@colour 2\n", "3:1: error: a second @colour"},
      {d + "@topic A {print\n",
       "2:10: error: unclosed {: the options end with } (a title writes { as \\x7B)"},
      {d + "@topic A {print} save\n", "2:18: error: text after the options: their } ends the line"},
      {d + "@topic A {print {save}\n",
       "2:17: error: a second { inside the options; they end with }"},
      {d + "@topic A {=3}\n", "2:11: error: an option name before ="},
      {d + "@topic A {width=3 width=4}\n", "2:19: error: option width given twice"},
      {d + "@topic A {framecolor=1 framecolour=2}\n",
       "2:24: error: option framecolour given twice"},
      {"@document D {intro=1 intro=2}\n", "1:22: error: option intro given twice"},
      {d + "@topic A {frameattr=0x1E zoom}\n",
       "2:26: error: frameattr is the whole frame attribute: leave out framecolour, zoom, "
       "fullright and "
       "shadow"},
      {d + "@topic A {width}\n", "2:11: error: option width needs a value (width=N)"},
      {d + "@topic A {lines=-1}\n", "2:11: error: option lines must lie between 0 and 65535"},
      {d + "@topic A {width=0x}\n", "2:11: error: option width takes a number, not \"0x\""},
      {d + "@topic A {print=1}\n", "2:11: error: option print takes no value"},
      {d + "@ topic A\n",
       "2:1: error: a directive name after @ (a text line that starts with @ is written @@)"},
      {longText,
       "2:1: error: the text of this entry is 66,000 bytes long; an entry holds at most 65,535: "
       "split it into several @topic entries (a @menu ... @end of them keeps them together)"},
      {manyEntries, "32769:1: error: more than 32,767 entries"},
      {"@document D {menu}\n",
       "1:14: error: option menu needs the menu's name (menu=NAME, a space written \\x20)"},
      {"@document D {menu=}\n",
       "1:14: error: option menu needs the menu's name (menu=NAME, a space written \\x20)"},
      {"@document D {menu=" + std::string(54, 'm') + "}\n",
       "1:19: error: the menu's name is 54 characters long; it may have at most 53"},
      {"@document D {menu=\\q}\n", "1:19: error: unknown escape \\q"},
      {"@document D {menu=A menu=B}\n", "1:21: error: option menu given twice"},
  };
  for (const Case& c : cases) {
    // Cut to 60 characters because the two generated sources are 66,000 bytes and more, which
    // would bury the failure message.
    SCOPED_TRACE(c.source.substr(0, 60));
    // Runs with the default options, under which a character of two cells or of none is a fault;
    // the transliterate option turns such a two-cell character into a ? and a warning.
    EXPECT_EQ(faultOf(c.source), c.fault);
  }
}

// A computed width is the columns of the widest line plus one. "longer line" has 11 columns and
// gives 12; the status line also gives 12, as its two \h marks take no column; a tab at the start
// takes four, so a tab and x give 6. An entry without text gets 1, whatever its title. Blank lines
// at the end of an entry are dropped before anything is counted.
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
  // The special entries' keys start at 2000, apart from the menus' 1 and 2. The header holds the
  // key and the entry's record repeats it as its menuKey, which is how the two are matched.
  EXPECT_EQ(doc.header.introKey, 2000);
  EXPECT_EQ(doc.header.statusKey, 2001);
  EXPECT_EQ(doc.header.editHelpKey, 2002);
  // Fatal, because the loop below indexes eight records. The @document, @colour and @end lines
  // make none of their own.
  ASSERT_EQ(doc.records.size(), 8u);
  struct Expected {
    const char* title;
    // menuKey is the menu that lists an entry, 0 being the top one, and submenuKey the menu it
    // opens. More opens 1, so Inner and Deeper are listed under 1; Deeper opens 2, which lists
    // Deepest.
    int16_t menuKey, submenuKey, width;
    // lines counts line feeds, so Inner, whose one line ends in a backslash, has 0. In Deepest's
    // frame 0x284E the low byte is framecolour=0x4E, and zoom and shadow together add 0x2800.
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
    // texts runs parallel to records: the text at an index belongs to the record at the same
    // index.
    EXPECT_EQ(doc.texts[i], e.text);
  }
}

TEST(CompileSource, EscapesAndCodePage437) {
  struct Case {
    const char* line;
    // Some literals are split in two because a C++ hexadecimal escape takes in each hexadecimal
    // digit that follows: "\x03D" would be a single number, not the byte 0x03 and the letter D
    // that \cD compiles to.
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
      // NFC: a letter and its combining mark, and characters with a canonical equivalent.
      {"cafe\u0301 A\u030A \u212B \u2126", "caf\x82 \x8F \x8F \xEA\n"},
      // Variation selectors and joiners choose how a neighbour looks; they are dropped.
      {"x\uFE0Fy\u200Dz", "xyz\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The tested line gets a line feed here, and a backslash at its end takes it away again. That
    // is why "no line feed\" compiles to a text without one, while a carriage return before the
    // line feed is simply dropped.
    CompiledDocument doc = compiled(std::string("@document D\n@topic T\n") + c.line + "\n");
    ASSERT_EQ(doc.texts.size(), 1u);
    EXPECT_EQ(doc.texts[0], c.text);
  }
}

// A byte order mark is skipped at the start of the source only; elsewhere it is a character
// that takes no cell.
TEST(CompileSource, ByteOrderMarkAtTheStart) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string source = "@document D\n@topic T\ntext\n";
  EXPECT_EQ(layOutDocument(compiled(bom + source)), layOutDocument(compiled(source)));
  // The mark at the start takes up no column: "@document " fills columns 1 to 10, so the second
  // mark is reported at 11.
  EXPECT_EQ(faultOf(bom + "@document " + bom + "D\n"),
            "1:11: error: character U+FEFF takes no cell of its own; --transliterate leaves it "
            "out");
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
  // Explicit keys leave the computed numbering alone: the topic above opens menu 5, yet this @menu
  // still gets 1.
  EXPECT_EQ(doc.records[1].submenuKey, 1);
  EXPECT_EQ(doc.records[2].menuKey, 5);
  // Explicit values are stored as written, even a negative width, or nine lines for an entry that
  // has no text.
  EXPECT_EQ(doc.records[2].width, -3);
  EXPECT_EQ(doc.records[2].lineCount, 9);
  EXPECT_EQ(doc.header.introKey, 7);
  // The entry's record follows the key given in the @document line, 7 in place of a computed one,
  // so header and record still match. With status=0 both are 0.
  EXPECT_EQ(doc.records[3].menuKey, 7);
  EXPECT_EQ(doc.header.statusKey, 0);
  EXPECT_EQ(doc.records[4].menuKey, 0);
}

// menu= names the topics menu in a record behind every entry: its title the name (escapes and
// UTF-8 read as in a title), its key one no menu lists, its text empty.
TEST(CompileSource, MenuNameIsTheLastRecord) {
  // The spaces are written \x20 because a plain space would end the option's value.
  CompiledDocument doc = compiled(
      "@document D {menu=Table\\x20of\\x20contents}\n"
      "@intro\n"
      "@topic A {key=2003}\n"
      "text\n"
      "@status\n");
  ASSERT_EQ(doc.records.size(), 4u);
  const EntryRecord& name = doc.records.back();
  EXPECT_EQ(name.role, RecordRoleMenuName);
  EXPECT_EQ(recordTitle(name), "Table of contents");
  EXPECT_EQ(name.menuKey, 2004);  // the first free key after the special entries' and A's
  EXPECT_EQ(doc.texts.back(), "");
  // The name record is counted too: three entries and the name make 4.
  EXPECT_EQ(doc.header.entryCount, 4);
  for (size_t i = 0; i + 1 < doc.records.size(); ++i) EXPECT_EQ(doc.records[i].role, 0);
  // With no entries the name is the only record. U+00FA is in code page 437, so it becomes that
  // page's byte 0xA3.
  EXPECT_EQ(recordTitle(compiled("@document D {menu=Men\xC3\xBA}\n").records.back()), "Men\xA3");
  EXPECT_TRUE(compiled("@document D\n@topic A\n").records.back().role == 0);
  // Behind the record of the document's own characters too.
  CompiledDocument own = compiled("@document D {menu=Topics}\n@topic \xD0\x96\n");
  // U+0416 is not in code page 437, so the document carries a table of its own characters as a
  // record between the topic and the menu's name.
  ASSERT_EQ(own.records.size(), 3u);
  EXPECT_EQ(own.records[1].menuKey, own.header.characterTableKey);
  EXPECT_EQ(own.records[2].role, RecordRoleMenuName);
  // A shared key would make the header's characterTableKey fit two records.
  EXPECT_NE(own.records[2].menuKey, own.records[1].menuKey);
}

// Under --transliterate, the characters the document's table has no room for take their
// nearest forms, in text and titles; those of the lowest code points keep the table's values
// (here Latin letters and 112 Cyrillic ones fill the 118 values a document using four of code
// page 437's upper half leaves).
TEST(CompileSource, TransliteratesWhatTheTableHasNoRoomFor) {
  // The six Latin letters outside code page 437 are U+00C1, U+00F0, U+00F8, U+0142, U+0152 and
  // U+021B; with the 112 Cyrillic ones they make 118. The four from its upper half are U+00A0,
  // U+00BF, U+00E9 and U+00ED, which keep their usual bytes. What is left, from U+2014 up, has
  // higher code points and finds the table full.
  const CompileOptions transliterate{.transliterate = true};
  std::string cyrillic;
  for (char32_t c = 0x400; c < 0x470; ++c) {
    char bytes[4];
    cyrillic.append(bytes, static_cast<size_t>(encodeUtf8(c, bytes)));
    // Breaks the letters into lines of 40, 56 and 16. One line of 112 would pass the 74 columns a
    // window shows and add a width warning to the list compared below.
    if (c % 56 == 55) cyrillic += '\n';
  }
  Diagnostics warnings;
  CompiledDocument doc = compileSource(
      "@document D\n@topic \xC3\x81rbol \xE2\x80\x94 \xC5\x92uvre\n"
      "\xC2\xBFQu\xC3\xA9 \xE2\x80\x9Cs\xC3\xAD\xE2\x80\x9D, "
      "\xE2\x80\x98no\xE2\x80\x99\xE2\x80\xA6 "
      "5\xC2\xA0\xE2\x82\xAC \xC3\xB8\xC5\x82\xC3\xB0\xC8\x9B\xE2\x80\xAF!\n"
      "@topic Cyrillic\n" +
          cyrillic,
      "s", warnings, transliterate);
  CharacterTable table;
  // Fills table, which byteOf reads, so it has to come before the first call of byteOf.
  ASSERT_EQ(findCharacterTable(doc, table), 2);
  // Finds the byte the document gave a character, so the test does not depend on the order in
  // which values are handed out. A character without one yields NUL, which no compiled text can
  // contain, so the comparison fails.
  auto byteOf = [&](char32_t c) {
    for (int b = 0x80; b < kByteValues; ++b)
      if (table.codePoint[b] == c) return static_cast<char>(b);
    return '\0';
  };
  EXPECT_EQ(recordTitle(doc.records[0]),
            std::string(1, byteOf(U'\u00C1')) + "rbol - " + byteOf(U'\u0152') + "uvre");
  // "EUR " is a literal of its own because E is a hexadecimal digit and would be read as part of
  // \xFF.
  EXPECT_EQ(doc.texts[0], std::string("\xA8Qu\x82 \"s\xA1\", 'no'... 5\xFF") + "EUR " +
                              byteOf(U'\u00F8') + byteOf(U'\u0142') + byteOf(U'\u00F0') +
                              byteOf(U'\u021B') + " !\n");
  std::vector<std::string> lines;
  for (const Diagnostic& w : warnings) lines.push_back(formatDiagnostic(w));
  const std::string noRoom = " has no room left in the document's character table; written as ";
  // Columns count characters, not bytes: the title's U+00C1 takes two bytes but one column, which
  // puts the dash at 14. Titles and texts share one list, in source order.
  const std::vector<std::string> expected = {
      "s:2:14: warning: '\xE2\x80\x94' (U+2014)" + noRoom + "-",
      "s:3:6: warning: '\xE2\x80\x9C' (U+201C)" + noRoom + "\"",
      "s:3:9: warning: '\xE2\x80\x9D' (U+201D)" + noRoom + "\"",
      "s:3:12: warning: '\xE2\x80\x98' (U+2018)" + noRoom + "'",
      "s:3:15: warning: '\xE2\x80\x99' (U+2019)" + noRoom + "'",
      "s:3:16: warning: '\xE2\x80\xA6' (U+2026)" + noRoom + "...",
      "s:3:20: warning: '\xE2\x82\xAC' (U+20AC)" + noRoom + "EUR",
      "s:3:26: warning: '\xE2\x80\xAF' (U+202F)" + noRoom + "a space",
  };
  EXPECT_EQ(lines, expected);
}

// Each kind of character written in its nearest form is one line, at its first place, with how
// many more times it came.
TEST(CompileSource, TransliterationWarningsComeOncePerKind) {
  std::string source = "@document D\n@topic T\n";
  for (int i = 0; i < 12; ++i) source += "\xF0\x9F\x98\x80\n";  // a grinning face
  source += "\xE4\xB8\xAD\n";                                   // a CJK ideograph
  Diagnostics warnings;
  compileSource(source, "", warnings, {.transliterate = true});
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(formatDiagnostic(warnings[0]),
            "3:1: warning: '\xF0\x9F\x98\x80' (U+1F600) takes two cells, and a document's "
            "characters take one; written as ? here and 11 more times");
  EXPECT_EQ(formatDiagnostic(warnings[1]),
            "15:1: warning: '\xE4\xB8\xAD' (U+4E2D) takes two cells, and a document's "
            "characters take one; written as ?");
}

// What compiles but will not show as written: each a warning at its place, in source order.
TEST(CompileSource, WarnsOfWhatTheViewerCannotShowAsWritten) {
  const std::string d = "@document D\n";
  // One column more than a window shows when no width is given; the case with 74 letters expects
  // no warning. A tab and 71 letters also make 75.
  const std::string wide(75, 'w');
  struct Case {
    // Some sources hold things that must stay silent: an 80-column line or text=0x1E1E in @status,
    // and an @intro without a title.
    std::string source;
    std::vector<std::string> warnings;
  } cases[] = {
      {d + "@topic T {width=0}\nx\n@topic U {width=-3}\n",
       {"2:11: warning: width=0 leaves the text no room; the viewer opens its least window instead",
        "4:11: warning: width=-3 leaves the text no room; the viewer opens its least window "
        "instead"}},
      {d + "@topic T {text=0x1E1E}\n@status {text=0x1E1E}\n",
       {"2:11: warning: text=0x1E1E is more than a colour (0 to 0xFF); the viewer uses its low "
        "byte only"}},
      {d + "@colour 0x11E\n",
       {"2:9: warning: @colour 0x11E is more than a colour (0 to 0xFF); the viewer uses its low "
        "byte only"}},
      {d + "@topic\n@menu {print}\n@end\n@intro\n",
       {"2:7: warning: @topic without a title: its row in the menu is blank",
        "3:7: warning: @menu without a title: its row in the menu is blank"}},
      {d + "@topic T\n" + std::string(74, 'w') + "\n@status\n" + std::string(80, 's') + "\n", {}},
      {d + "@topic T\nshort\n" + wide + "\n@intro\n\t" + std::string(71, 'i') + "\n",
       {"4: warning: a text line 75 columns wide; its entry window shows 74 and scrolls sideways "
        "for the "
        "rest",
        "6: warning: a text line 75 columns wide; its entry window shows 74 and scrolls sideways "
        "for the "
        "rest"}},
      {d + "@topic T {width=20}\n" + std::string(21, 'n') + "\n" + std::string(22, 'n') + "\n",
       {"4: warning: a text line 22 columns wide; its entry window shows 21 and scrolls sideways "
        "for the "
        "rest"}},
      {d + "@topic T\n" + std::string(40, 'a') + "\\\n" + std::string(20, 'b') + "\\\n" +
           std::string(20, 'c') + "\\\n" + std::string(20, 'd') + "\n" + std::string(40, 'e') +
           "\\n" + std::string(40, 'f') + "\n",
       {"5: warning: a text line 100 columns wide; its entry window shows 74 and scrolls sideways "
        "for the "
        "rest"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.substr(0, 60));
    Diagnostics warnings;
    ASSERT_NO_THROW(compileSource(c.source, "", warnings));
    std::vector<std::string> lines;
    for (const Diagnostic& w : warnings) lines.push_back(formatDiagnostic(w));
    // Comparing whole lists also catches a warning too many or one out of order.
    EXPECT_EQ(lines, c.warnings);
  }
}

}  // namespace
