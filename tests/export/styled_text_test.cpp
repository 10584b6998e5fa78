#include "export/styled_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Runs = std::vector<std::pair<uint8_t, std::string>>;

Runs runsOf(std::string_view line, uint8_t start) {
  Runs runs;
  for (const StyledRun& run : styleLine(line, start)) runs.emplace_back(run.attribute, run.text);
  return runs;
}

TEST(StyleLine, MarksSplitALineIntoRunsOfOneAttribute) {
  using namespace std::string_view_literals;
  // In the entry window's light grey on blue (0x17).
  const struct {
    std::string_view in;
    Runs out;
  } cases[] = {
      {"plain", {{0x17, "plain"}}},
      {"\x01hot\x01 cold", {{0x1F, "hot"}, {0x17, " cold"}}},
      {"\x02swap\x02 back", {{0x71, "swap"}, {0x17, " back"}}},
      {"\x03"
       "Ablue \x03"
       "Ewhite \x03"
       "Obright",
       {{0x11, "blue "}, {0x15, "white "}, {0x1F, "bright"}}},
      {"\x03"
       "Gsame",
       {{0x17, "same"}}},                               // colour 7 is the window's own
      {"\x01\x02x\x03@y", {{0x79, "x"}, {0x17, "y"}}},  // @: the line's first attribute
      {"\x01"
       "a\x02"
       "b\x01"
       "c\x02"
       "d",
       {{0x1F, "a"}, {0x79, "b"}, {0x71, "c"}, {0x17, "d"}}},
      {"\x03px", {{0x30, "x"}}},  // past "O" the colour spills into the background bits
      {"\x01\x01twice", {{0x17, "twice"}}},
      {"end\x03", {{0x17, "end"}}},
      {"a\x03\0b"sv, {{0x17, "a"}}},
      {"a\0b"sv, {{0x17, "a"}}},  // a NUL ends the line
      {"caf\x82 \xC4\x10\tx", {{0x17, "caf\xC3\xA9 \xE2\x94\x80\xE2\x96\xBA\tx"}}},
      {"\x01", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in));
    EXPECT_EQ(runsOf(c.in, 0x17), c.out);
  }
  EXPECT_EQ(runsOf("\x01k\x03@", 0x70), (Runs{{0x78, "k"}}));  // a record's own colours
}

// Each line in reading form and a line feed after it; the line feeds at the text's end are one.
TEST(ReadingText, EveryLineEndsInALineFeed) {
  using namespace std::string_view_literals;
  const struct {
    std::string_view in;
    std::string out;
  } cases[] = {
      {"\x01hot\x01\ncold\n\n", "hot\ncold\n"},
      {"a\x03"
       "Eb\tc",
       "ab\tc\n"},
      {"hot\x01\n\x01\ncold", "hot\n\ncold\n"},
      {"caf\x82\0after\nmore"sv, "caf\xC3\xA9\n"},
      {"\n\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in));
    EXPECT_EQ(readingText(c.in), c.out);
  }
}

TEST(TextLines, SplitAtLineFeedsWithoutTheLastOnes) {
  using namespace std::string_view_literals;
  using Lines = std::vector<std::string_view>;
  const struct {
    std::string_view in;
    Lines out;
  } cases[] = {
      {"", {}},
      {"\n\n", {}},
      {"a\nb\n\n", {"a", "b"}},
      {"\na", {"", "a"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\0\nb"sv, {"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in));
    EXPECT_EQ(textLines(c.in), c.out);
  }
}

}  // namespace
