// Sources in the languages and symbols code page 437 lacks: the document's own table, the texts
// read back through it, dump, and extract then build.
#include "compiler/own_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/extract.h"
#include "compiler/source.h"
#include "export/dump.h"
#include "platform/cp437.h"

namespace {

std::string utf8(char32_t c) {
  char bytes[4];
  return {bytes, static_cast<size_t>(encodeUtf8(c, bytes))};
}

// The text as the document shows it: each byte the character its table gives it.
std::string shown(std::string_view bytes, const CharacterTable& table) {
  std::string out;
  for (char b : bytes) out += b == '\n' ? "\n" : utf8(table.codePoint[static_cast<uint8_t>(b)]);
  return out;
}

// The characters of the document's own, in the order of their bytes.
std::string ownCharacters(const CharacterTable& table) {
  std::string out;
  for (int b = 0; b < kByteValues; ++b)
    if (table.codePoint[b] != cp437ToUnicode(static_cast<uint8_t>(b)))
      out += utf8(table.codePoint[b]);
  return out;
}

int byteOf(const CharacterTable& table, char32_t c) {
  for (int b = kByteValues - 1; b >= 0; --b)
    if (table.codePoint[b] == c) return b;
  return -1;
}

std::string compileFault(const std::string& source, Diagnostics& warnings,
                         const CompileOptions& options = {}) {
  try {
    compileSource(source, "s", warnings, options);
    return "(compiled)";
  } catch (const ToolError& error) {
    return formatDiagnostic(error.diagnostic());
  }
}

struct Language {
  const char* name;
  std::string title;
  std::string text;
  std::string own;  // the table's characters, in byte order
  std::vector<std::pair<char32_t, char32_t>> casePairs;
  std::vector<std::pair<char32_t, std::string>> keys;
  std::string shows;  // the text as the document shows it, when that is not text
};

const Language kLanguages[] = {
    {"Spanish capitals",
     "\u00C1rbol",
     "\u00BFD\u00D3NDE? \u00CDNDICE, \u00DALTIMO; \u00D1and\u00FA\n",
     "\u00C1\u00CD\u00D3\u00DA",
     {{U'\u00C1', U'\u00E1'}, {U'\u00DA', U'\u00FA'}},
     {{U'\u00C1', "a"}, {U'\u00D3', "o"}},
     {}},
    {"Cyrillic",
     "\u0420\u0443\u0441\u0441\u043A\u0438\u0439",
     "\u0421\u044A\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451 \u044D\u0442\u0438\u0445 "
     "\u043C\u044F\u0433\u043A\u0438\u0445 \u0444\u0440\u0430\u043D\u0446\u0443\u0437\u0441\u043A"
     "\u0438\u0445 \u0431\u0443\u043B\u043E\u043A.\n\u0416\u0401\u041B\u0422\u042B\u0419\n",
     "\u0401\u0416\u0419\u041B\u0420\u0421\u0422\u042B\u0430\u0431\u0433\u0435\u0436\u0437\u0438"
     "\u0439\u043A\u043B\u043C\u043D\u043E\u0440\u0441\u0442\u0443\u0444\u0445\u0446\u0448\u0449"
     "\u044A\u044C\u044D\u044F\u0451",
     {{U'\u0401', U'\u0451'}, {U'\u0416', U'\u0436'}},
     {{U'\u0451', "\u0435"}, {U'\u0419', "\u0438"}},
     {}},
    {"Greek",
     "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC",
     "\u039E\u03B5\u03C3\u03BA\u03B5\u03C0\u03AC\u03B6\u03C9 \u03C4\u03B7\u03BD "
     "\u03C8\u03C5\u03C7\u03BF\u03C6\u03B8\u03CC\u03C1\u03B1. \u03A3\u039F\u03A6\u0399\u0391, "
     "\u03BB\u03CC\u03B3\u03BF\u03C2\n",
     "\u0391\u0395\u0399\u039E\u039F\u03AC\u03B3\u03B6\u03B7\u03B8\u03B9\u03BA\u03BB\u03BD"
     "\u03BF\u03C1\u03C2\u03C5\u03C7\u03C8\u03C9\u03CC",
     // Code page 437's own Greek letters pair with the table's; final sigma has no capital of
     // its own.
     {{U'\u0395', U'\u03B5'}, {U'\u03A3', U'\u03C3'}, {U'\u03C2', U'\u03C2'}},
     {{U'\u03AC', "\u03B1"}, {U'\u03CC', "\u03BF"}},
     {}},
    {"Polish",
     "Za\u017C\u00F3\u0142\u0107",
     "Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144\n"
     "ZA\u017B\u00D3\u0141\u0106 G\u0118\u015AL\u0104 JA\u0179\u0143\n",
     "\u00D3\u0104\u0105\u0106\u0107\u0118\u0119\u0141\u0142\u0143\u0144\u015A\u015B\u0179\u017A"
     "\u017B\u017C",
     {{U'\u0141', U'\u0142'}, {U'\u00D3', U'\u00F3'}},
     {{U'\u0142', "\u0142"}, {U'\u0105', "a"}, {U'\u017B', "z"}},
     {}},
    {"Czech",
     "P\u0159\u00EDli\u0161",
     "P\u0159\u00EDli\u0161 \u017Elu\u0165ou\u010Dk\u00FD k\u016F\u0148 \u00FAp\u011Bl "
     "\u010F\u00E1belsk\u00E9 \u00F3dy\n\u0158\u00CDZEN\u00CD \u016E\u0160\u017D\n",
     "\u00CD\u00FD\u010D\u010F\u011B\u0148\u0158\u0159\u0160\u0161\u0165\u016E\u016F\u017D\u017E",
     {{U'\u0158', U'\u0159'}, {U'\u00CD', U'\u00ED'}},
     {{U'\u016F', "u"}, {U'\u00FD', "y"}},
     {}},
    {"arrows and marks",
     "Signs \u2192",
     "\u2190 \u2192 \u2191 \u2193 \u2713 \u2717 \u2022 \u201Cquoted\u201D \u2018so\u2019 \u2013 "
     "\u2014 \u2026 \u20AC \u2122 \u00A9\n",
     "\u00A9\u2013\u2014\u2018\u2019\u201C\u201D\u2022\u2026\u20AC\u2122\u2190\u2191\u2192\u2193"
     "\u2713\u2717",
     {},
     {{U'\u2192', "\u2192"}, {U'\u20AC', "\u20AC"}},
     {}},
    // Wide characters take the narrow sign of the same meaning; variation selectors go.
    {"wide characters",
     "Status",
     "\u2705 done, \u274C failed, \u26A0\uFE0F careful\n",
     "\u26A0\u2713\u2717",
     {},
     {},
     "\u2713 done, \u2717 failed, \u26A0 careful\n"},
};

TEST(OwnCharacters, EachLanguageBuildsReadsBackAndRebuilds) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.name);
    std::string source =
        "@document " + language.title + "\n@topic " + language.title + " {print}\n" + language.text;
    Diagnostics warnings;
    CompiledDocument document = compileSource(source, "s", warnings);
    EXPECT_TRUE(warnings.empty());
    CharacterTable table;
    int record = findCharacterTable(document, table);
    ASSERT_EQ(record, 1);
    EXPECT_EQ(ownCharacters(table), language.own);
    std::string narrowed = language.shows.empty() ? language.text : language.shows;
    EXPECT_EQ(shown(document.texts[0], table), narrowed);
    EXPECT_EQ(shown(recordTitle(document.records[0]), table), language.title);
    EXPECT_EQ(shown(headerTitle(document.header), table), language.title);
    for (auto [c, other] : language.casePairs) {
      EXPECT_EQ(table.otherCase[byteOf(table, c)], byteOf(table, other)) << utf8(c);
      EXPECT_EQ(table.otherCase[byteOf(table, other)], byteOf(table, c)) << utf8(other);
    }
    for (const auto& [c, key] : language.keys) {
      int b = byteOf(table, c);
      EXPECT_EQ(std::string(table.searchKey[b], table.searchKeyLength[b]), key) << utf8(c);
    }

    std::string bytes = layOutDocument(document);
    Diagnostics extractWarnings;
    std::string extracted = extractSource(document, "d", extractWarnings);
    EXPECT_TRUE(extractWarnings.empty());
    EXPECT_NE(extracted.find(language.title + " {print}\n" + narrowed), std::string::npos)
        << extracted;
    EXPECT_EQ(layOutDocument(compileSource(extracted, "x", warnings)), bytes);

    std::string dump = dumpDocument(document);
    EXPECT_NE(dump.find("characterTable  2003\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"" + language.title + "\""), std::string::npos) << dump;
  }
}

// The table's record: the last, keyed as no entry is, holding nothing a menu or a search of a
// viewer that does not know it would show.
TEST(OwnCharacters, TheTableRecordIsListedNowhere) {
  Diagnostics warnings;
  CompiledDocument document = compileSource(
      "@document D {status=2003}\n@intro\nHi\n@status\n S\n@topic T {key=2004}\n\u00C1\n"
      "@menu M {submenu=2005}\n@end\n",
      "s", warnings);
  ASSERT_EQ(document.records.size(), 5u);
  const EntryRecord& r = document.records.back();
  EXPECT_EQ(document.header.characterTableKey, 2006);
  EXPECT_EQ(r.menuKey, 2006);
  EXPECT_EQ(r.submenuKey, 2006);
  EXPECT_EQ(recordTitle(r), "");
  EXPECT_EQ(r.flags, 0);
  EXPECT_EQ(r.width, 0);
  EXPECT_EQ(r.textLength, document.texts.back().size());
  CharacterTable table;
  EXPECT_EQ(findCharacterTable(document, table), 4);
}

// The assignment: the upper half's values the document's code page 437 characters and the
// viewer leave, in order, then the spare control values; each row's nearest byte.
TEST(OwnCharacters, FreeValuesInOrder) {
  UsedBytes used{};
  used[0x80] = used[0x82] = used[0x06] = true;
  std::vector<uint8_t> free = freeByteValues(used);
  ASSERT_EQ(free.size(), 106u - 2 + 16 - 1);
  EXPECT_EQ(free[0], 0x81);
  EXPECT_EQ(free[1], 0x83);
  for (uint8_t b : free) EXPECT_FALSE(viewerDrawsByte(b)) << int{b};
  EXPECT_EQ(free[free.size() - 16], 0xFF);
  EXPECT_EQ(free[free.size() - 15], 0x05);
  EXPECT_EQ(free[free.size() - 14], 0x07);
  EXPECT_EQ(free.back(), 0x7F);

  const char32_t characters[] = {U'\u00C1', U'\u0142', U'\u20AC', U'\u2192'};
  size_t fitted = 0;
  CharacterTable table = ownCharacterTable(characters, used, fitted);
  EXPECT_EQ(fitted, 4u);
  EXPECT_EQ(table.codePoint[0x81], U'\u00C1');
  EXPECT_EQ(table.codePoint[0x83], U'\u0142');
  EXPECT_EQ(table.codePoint[0x84], U'\u20AC');
  EXPECT_EQ(table.codePoint[0x85], U'\u2192');
  EXPECT_EQ(table.nearest[0x81], 'A');
  EXPECT_EQ(table.nearest[0x83], 'l');
  EXPECT_EQ(table.nearest[0x84], '?');
  EXPECT_EQ(table.nearest[0x82], 0x82);
  EXPECT_EQ(table.codePoint[0x82], cp437ToUnicode(0x82));
}

// Greek and Cyrillic together have more characters than any table holds (Greek's code page 437
// letters leave 94 values of the upper half free, and the control range adds 16).
TEST(OwnCharacters, MoreCharactersThanFitAreAnError) {
  std::string text;
  for (char32_t c = 0x391; c <= 0x3C9; ++c)
    if (c != 0x3A2) text += utf8(c);
  text += "\n";
  for (char32_t c = 0x400; c <= 0x45F; ++c) text += utf8(c) + (c == 0x42F ? "\n" : "");
  std::string source = "@document D\n@topic T\n" + text + "\n" + text + "\n";
  Diagnostics warnings;
  EXPECT_EQ(compileFault(source, warnings),
            "s:5:19: error: the document needs 140 characters that code page 437 lacks, and "
            "110 fit; the first that does not is '\u0442' (U+0442)");
  // With --transliterate, the rest take their nearest forms: none here, so '?'.
  warnings.clear();
  CompiledDocument document = compileSource(source, "s", warnings, {.transliterate = true});
  ASSERT_EQ(warnings.size(), 140u - 110u);
  EXPECT_EQ(formatDiagnostic(warnings[0]),
            "s:5:19: warning: '\u0442' (U+0442) has no room left in the document's character "
            "table; written as ? here and 1 more times");
  CharacterTable table;
  ASSERT_GE(findCharacterTable(document, table), 0);
  EXPECT_EQ(shown(document.texts[0], table).substr(0, 4), "\u0391\u0392");
}

// What no document holds: every kind reported, once at its first place with its count; the last
// error ends the build. With --transliterate: '?' for a wide character, nothing for one that
// takes no cell, warnings.
TEST(OwnCharacters, CharactersNoDocumentHoldsAreEachReported) {
  std::string source =
      "@document D\n@topic T\n"
      "ok \U0001F44D and \U0001F44D\n"
      "x\u0301 \u00AD \u4E2D\u0085\n"
      "\U0001F44D \u0378\n";
  Diagnostics warnings;
  EXPECT_EQ(compileFault(source, warnings),
            "s:5:3: error: U+0378 is no assigned Unicode character; --transliterate writes it "
            "as ?");
  std::vector<std::string> lines;
  for (const Diagnostic& d : warnings) lines.push_back(formatDiagnostic(d));
  const std::string two = " takes two cells, and a document's characters take one";
  const std::string none = " takes no cell of its own; --transliterate leaves it out";
  const std::string question = "; --transliterate writes it as ?";
  const std::vector<std::string> expected = {
      "s:3:4: error: '\U0001F44D' (U+1F44D)" + two + " here and 2 more times" + question,
      "s:4:2: error: character U+0301" + none,
      "s:4:4: error: character U+00AD" + none,
      "s:4:6: error: '\u4E2D' (U+4E2D)" + two + question,
      "s:4:7: error: control character U+0085" + question,
  };
  EXPECT_EQ(lines, expected);

  warnings.clear();
  CompiledDocument document = compileSource(source, "s", warnings, {.transliterate = true});
  EXPECT_EQ(document.texts[0], "ok ? and ?\nx  ??\n? ?\n");
  EXPECT_EQ(document.header.characterTableKey, 0);
  ASSERT_EQ(warnings.size(), 6u);
  EXPECT_EQ(formatDiagnostic(warnings[0]),
            "s:3:4: warning: '\U0001F44D' (U+1F44D) takes two cells, and a document's "
            "characters take one; written as ? here and 2 more times");
  EXPECT_EQ(formatDiagnostic(warnings[1]),
            "s:4:2: warning: character U+0301 takes no cell of its own; left out");
}

// A source whose characters code page 437 all has stays a classic document.
TEST(OwnCharacters, CodePage437SourcesHaveNoTable) {
  Diagnostics warnings;
  CompiledDocument document = compileSource(
      "@document Caf\u00E9\n@topic \u00C5 \u2500\n\u03B1\u03C0\u03A3 \u00BD \u2591\ne\u0301\n", "s",
      warnings);
  EXPECT_EQ(document.header.characterTableKey, 0);
  EXPECT_EQ(document.records.size(), 1u);
  EXPECT_EQ(document.texts[0], "\xE0\xE3\xE4 \xAB \xB0\n\x82\n");
}

}  // namespace
