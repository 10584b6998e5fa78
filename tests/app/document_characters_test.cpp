// Documents with characters of their own: read from the table's record, shown, typed, found
// ignoring case, saved, printed and written as text as their author wrote them.
#include "app/document_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document.h"
#include "app/entry_window.h"
#include "app/prompt_text.h"
#include "app/save_entry.h"
#include "app/search.h"
#include "app/topics_menu.h"
#include "input/keyboard.h"
#include "platform/cp437.h"
#include "platform/frame_diff.h"
#include "print/print_job.h"
#include "save_fixture.h"
#include "support/screen_text.h"
#include "text/text_search.h"
#include "viewer_document.h"

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The glyphs the terminal is sent for the grid of a snapshot, without the escape sequences
// (colours, cursor moves) between them.
std::string terminalGlyphs(const KeySnapshot& s) {
  FrameRenderer r;
  placeGrid(r, kGridColumns, kGridRows);
  renderFrame(r, s.grid.data(), 0x2000, 0, 0);
  std::string glyphs;
  for (size_t i = 0; i < r.writer.out.size(); ++i) {
    if (r.writer.out[i] != '\x1B') {
      glyphs += r.writer.out[i];
      continue;
    }
    while (++i < r.writer.out.size() &&
           !(r.writer.out[i] >= '@' && r.writer.out[i] <= '~' && r.writer.out[i] != '[')) {
    }
  }
  return glyphs;
}

struct Language {
  const char* name;
  std::vector<OwnCharacter> own;
  const char* text;    // the entry's one line
  const char* typed;   // a search for a word of it in another case
  const char* folded;  // the search text as the entry's search leaves it: in capitals
  const char* dos;     // the line as SELFDOC_FILES=dos writes it
};

const Language kLanguages[] = {
    {"Spanish capitals",
     {{0x9B, U'\u00C1', 'A'},
      {0x9C, U'\u00CD', 'I'},
      {0x9D, U'\u00D3', 'O'},
      {0x9E, U'\u00DA', 'U'}},
     "\u00BF\u00C1RBOL, \u00CDNDICE, \u00D3RBITA o \u00DALTIMO?",
     "\u00edndice",
     "\u00CDNDICE",
     "\xA8"
     "ARBOL, INDICE, ORBITA o ULTIMO?"},
    {"Cyrillic",
     {{0x80, U'\u0416', 'Z'},
      {0x81, U'\u0436', 'z'},
      {0x82, U'\u0423', 'U'},
      {0x83, U'\u0443', 'u'},
      {0x84, U'\u041A', 'K'},
      {0x85, U'\u043A', 'k'}},
     "\u0416\u0443\u043A \u0416\u0423\u041A",
     "\u0436\u0443\u043A",
     "\u0416\u0423\u041A",
     "Zuk ZUK"},
    {"Greek",
     {{0x80, U'\u039B'},
      {0x81, U'\u03BB'},
      {0x82, U'\u039F'},
      {0x83, U'\u03BF'},
      {0x84, U'\u03B3'},
      {0x85, U'\u03C2'}},
     "\u039B\u039F\u0393\u039F\u03A3 \u03C3\u03C4\u03BF",
     "\u03BB\u03BF\u03B3\u03BF\u03C2",
     "\u039B\u039F\u0393\u039F\u03A3",
     "??\xE2?\xE4 \xE5\xE7?"},
    {"Polish",
     {{0x80, U'\u0141', 'L'},
      {0x81, U'\u0142', 'l'},
      {0x83, U'\u00D3', 'O'},
      {0x84, U'\u0179', 'Z'},
      {0x85, U'\u017A', 'z'}},
     "\u0141\u00D3D\u0179 \u0142\u00F3d\u017A",
     "\u0142\u00F3d\u017A",
     "\u0141\u00D3D\u0179",
     "LODZ l\xA2"
     "dz"},
    {"Czech",
     {{0x80, U'\u010C', 'C'},
      {0x81, U'\u010D', 'c'},
      {0x82, U'\u0160', 'S'},
      {0x83, U'\u0161', 's'}},
     "\u010CE\u0160TINA",
     "\u010De\u0161tina",
     "\u010CE\u0160TINA",
     "CESTINA"},
    {"arrows and marks",
     {{0x05, U'\u2192', '>'},
      {0x1B, U'\u2713', 'v'},
      {0x9B, U'\u2022', 0x07},  // a control value as the nearest form is no character: "?"
      {0x9C, U'\u2717', 'x'},
      {0x9D, U'\u201C', '"'},
      {0x9E, U'\u201D', '"'},
      {0x9F, U'\u2014', '-'},
      {0xA6, U'\u20AC', 'E'}},
     "\u2192 \u2713 \u2022 \u2717 \u201Cok\u201D \u2014 5\u20AC",
     "\u2192 \u2713",
     "\u2192 \u2713",
     "> v ? x \"ok\" - 5E"},
};

// Each language's entry on the screen and through the terminal, found by a search typed in
// another case (across the entries and inside the entry), saved in both forms, printed as plain
// text and written as plain text.
TEST(DocumentCharacters, EveryLanguageAsItsAuthorWroteIt) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.name);
    Headless h;
    startHeadlessScreen(h);
    CharacterTable table = characterTableOf(language.own);
    std::string bytes = documentBytes(table, language.text);
    ViewerDocument doc({{"Topic", bytes, EntrySave | EntryPrint}}, table);
    ASSERT_TRUE(doc.opened());
    EXPECT_EQ(characterTableIndex, 0);

    KeyLog log;
    searchText[0] = '\0';
    pushTyped(h, language.typed);
    pushKeys(h, {KeyEnter, KeyEsc});
    EXPECT_EQ(handleSearchKey(KeyF7), 0);
    EXPECT_EQ(h.bells, 0);
    EXPECT_EQ(searchText, documentBytes(table, language.folded));
    ASSERT_GE(log.snapshots.size(), 3u);
    const KeySnapshot& shown = log.snapshots.back();
    EXPECT_TRUE(contains(shown.text(), "\u2500 Topic \u2500")) << shown.text();
    EXPECT_TRUE(contains(shown.text(), language.text)) << shown.text();
    EXPECT_TRUE(contains(terminalGlyphs(shown), language.text));

    LoadedView loaded(bytes);
    std::string pattern = documentBytes(table, language.typed);
    EXPECT_GE(findText(&loaded.view, FindIgnoreCase | FindFromTop, pattern.data()), 1);

    TempDirectory dir;
    for (const char* form : {"unix", "dos"}) {
      h.env["SELFDOC_FILES"] = form;
      typeName(h, dir.file(form));
      saveEntry(&loaded.view);
    }
    EXPECT_EQ(readFileBytes(dir.file("unix")), std::string(language.text) + "\n");
    EXPECT_EQ(readFileBytes(dir.file("dos")), std::string(language.dos) + "\r\n");

    h.env["SELFDOC_LPT1"] = dir.file("lpt1");
    printPlainText(&loaded.view, 0);
    EXPECT_TRUE(contains(readFileBytes(dir.file("lpt1")), language.text));

    EXPECT_TRUE(contains(plainText(), language.text)) << plainText();
  }
}

const std::vector<OwnCharacter> kCyrillic = {
    {0x80, U'\u0416', 'Z'}, {0x81, U'\u0436', 'z'}, {0x05, U'\u2192', '>'}};

// The table's record is no entry: no menu lists it (not even one whose key it has), no search
// finds it, no walk visits it.
TEST(DocumentCharacters, TheTablesRecordIsNoEntry) {
  Headless h;
  startHeadlessScreen(h);
  ViewerDocument doc({{"Topic", "text"},
                      {"More", "", 0, 0, kCharacterTableKey},
                      {"Inside", "inner", 0, kCharacterTableKey}},
                     characterTableOf(kCyrillic));
  ASSERT_TRUE(doc.opened());
  ASSERT_EQ(characterTableIndex, 0);
  KeyLog log;
  pushKeys(h, {KeyDown, KeyEnter, KeyEsc, KeyEsc});
  topicsMenu(0, kTopicsMenuTitle);
  EXPECT_TRUE(contains(log.at(0).text(), "Topic")) << log.at(0).text();
  EXPECT_TRUE(contains(log.at(2).text(), "Inside")) << log.at(2).text();
  for (const KeySnapshot& s : log.snapshots) EXPECT_FALSE(contains(s.text(), "Characters"));
  EntryRecord record;
  EXPECT_EQ(searchEntries("characters", &record, 1), 0);
  EXPECT_EQ(searchEntries("inner", &record, 1), 1);
  EXPECT_FALSE(contains(plainText(), "Characters")) << plainText();
  EXPECT_TRUE(contains(plainText(), "inner")) << plainText();
}

// A key that names no record, or a record whose text is no table, leaves the document with code
// page 437's characters, and nothing is hidden.
TEST(DocumentCharacters, AnyFaultReadsAsCodePage437) {
  std::string table = encodeCharacterTable(characterTableOf(kCyrillic));
  const struct {
    const char* name;
    int16_t recordKey;
    std::string text;
  } cases[] = {
      {"no record has the key", 3001, table},
      {"cut short", kCharacterTableKey, table.substr(0, table.size() - 1)},
      {"longer", kCharacterTableKey, table + "x"},
      {"empty", kCharacterTableKey, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentHeader header;
    header.characterTableKey = kCharacterTableKey;
    ViewerDocument doc({{"Characters", c.text, 0, c.recordKey}, {"Topic", "\x80"}}, header);
    ASSERT_TRUE(doc.opened());
    EXPECT_EQ(characterTableIndex, -1);
    EXPECT_EQ(byteUtf8(0x80), "\u00C7");
    EXPECT_EQ(upperChar(0x81), 0x9A);
    EXPECT_TRUE(contains(plainText(), "Topic\n-----\n\n\u00C7")) << plainText();
  }
}

// Typed characters become the document's bytes in the search prompt, the save prompt's file name
// and edit mode; one kept at a control value is typed as a character, not as its control key;
// one the document has no byte for is refused with the bell.
TEST(DocumentCharacters, TypingGoesThroughTheTable) {
  Headless h;
  startHeadlessScreen(h);
  ViewerDocument doc({{"Topic", "ab", EntryEdit, 0, 0, 40}}, characterTableOf(kCyrillic));
  ASSERT_TRUE(doc.opened());

  char buffer[65] = "";
  pushTyped(h, "\u0436\u20AC\u2192\u00C7x");  // ж € → Ç x
  pushKey(h, KeyEnter);
  EXPECT_EQ(promptText(buffer, " Search for ", 0, 64, 0), 1);
  EXPECT_STREQ(buffer, "\x81\x05x");
  EXPECT_EQ(h.bells, 2);

  TempDirectory dir;
  LoadedView loaded("line");
  pushTyped(h, dir.file("\u0416\u2192.txt"));
  pushKey(h, KeyEnter);
  saveEntry(&loaded.view);
  EXPECT_EQ(readFileBytes(dir.file("\u0416\u2192.txt")), "line\n");

  KeyLog log;
  pushKeys(h, {KeyF10, 'E'});
  pushTyped(h, "\u2192\u0416");
  pushKeys(h, {KeyEsc, 'y'});
  EntryRecord record;
  ASSERT_TRUE(readEntryRecord(1, record));
  showEntry(&record, nullptr, true);
  // At Esc, after F10, E and the two characters: typed over the text in edit mode.
  EXPECT_TRUE(contains(log.at(4).text(), "\u2192\u0416")) << log.at(4).text();
  EXPECT_TRUE(h.keys.empty());
}

}  // namespace
