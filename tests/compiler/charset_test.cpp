#include "compiler/charset.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "compiler/unicode.h"

namespace {

// Every Latin letter of Latin-1 and Latin Extended-A that code page 437 lacks has a form, made
// of ASCII letters (and the apostrophe of U+0149).
TEST(Transliteration, EveryLatinLetterCodePage437LacksHasAForm) {
  for (char32_t c = 0xC0; c < 0x180; ++c) {
    if (c == 0xD7 || c == 0xF7 || cp437Of(c) >= 0) continue;  // the signs for times and divide
    SCOPED_TRACE(static_cast<unsigned>(c));
    std::string form = transliterationOf(c);
    ASSERT_FALSE(form.empty());
    for (char b : form) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(b)) || b == '\'');
  }
}

TEST(Transliteration, NearestForms) {
  struct Case {
    char32_t character;
    std::string_view form;
  } cases[] = {
      {0xC1, "A"},
      {0xCD, "I"},
      {0xD3, "O"},
      {0xDA, "U"},
      {0xE3, "a"},
      {0xF5, "o"},
      {0xD8, "O"},
      {0xFE, "th"},
      {0x152, "OE"},
      {0x133, "ij"},
      {0x141, "L"},
      {0x17E, "z"},
      {0x219, "s"},
      {0x2013, "-"},
      {0x2014, "-"},
      {0x201C, "\""},
      {0x201E, "\""},
      {0x2019, "'"},
      {0x2026, "..."},
      {0x2009, " "},
      {0x202F, " "},
      {0x20AC, "EUR"},
      {0x2122, "TM"},
      {0x2022, "\xF9"},  // the bullet as code page
                         // 437's bullet operator
      {0x4E2D, ""},
      {0x1F600, ""},
      {0x2190, ""},
      {0xA4, ""},
      {0x2016, ""},
      {0x180, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.character));
    EXPECT_EQ(transliterationOf(c.character), c.form);
  }
}

// Which characters a document's byte can stand for: those of one cell.
TEST(CellFit, OfCharacters) {
  struct Case {
    char32_t character;
    CellFit fit;
  } cases[] = {
      {U'A', CellFit::One},          {0xC1, CellFit::One},
      {0x416, CellFit::One},         {0x2192, CellFit::One},
      {0x26A0, CellFit::One},        {0xE000, CellFit::One},
      {0x2705, CellFit::Wide},       {0x4E2D, CellFit::Wide},
      {0x1F600, CellFit::Wide},      {0x1F1E6, CellFit::Wide},
      {0xFE0F, CellFit::Dropped},    {0x200D, CellFit::Dropped},
      {0x301, CellFit::NoCell},      {0xAD, CellFit::NoCell},
      {0x200B, CellFit::NoCell},     {0x2028, CellFit::NoCell},
      {0x85, CellFit::Control},      {0x378, CellFit::Unassigned},
      {0xD800, CellFit::Unassigned}, {0x110000, CellFit::Unassigned},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cellFitOf(c.character), c.fit) << std::hex << static_cast<unsigned>(c.character);
  EXPECT_EQ(narrowSymbolOf(0x2705), 0x2713u);
  EXPECT_EQ(narrowSymbolOf(0x274C), 0x2717u);
  EXPECT_EQ(narrowSymbolOf(0x4E2D), 0u);
}

}  // namespace
