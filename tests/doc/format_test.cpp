/*
 * Pins the binary layout of a document and the measuring of its texts. The layout test writes a
 * small document with writeDocument, then reads it back twice: through wordAt and longAt at fixed
 * offsets, which do not depend on the decoder, and through decodeRecord. The other tests feed
 * hand-made bytes to the decoders and short texts to the width and line counters.
 */
#include "doc/format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads a little-endian word. Each char goes through uint8_t first, because a negative char would
// otherwise be sign-extended and set the high bits of the result.
uint16_t wordAt(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1])
                                                                     << 8);
}
uint32_t longAt(const std::string& bytes, size_t at) {
  // The shift binds tighter than the OR, so the second word becomes the high half.
  return wordAt(bytes, at) | uint32_t{wordAt(bytes, at + 2)} << 16;
}

// Leaves the text offset and length alone: writeDocument gets the texts separately and the file
// must still hold the right values.
EntryRecord makeRecord(uint16_t flags, int16_t menuKey, int16_t width, uint16_t lines,
                       uint16_t textAttribute, const char* title) {
  EntryRecord r;
  r.flags = flags;
  r.menuKey = menuKey;
  r.width = width;
  r.lineCount = lines;
  r.textAttribute = textAttribute;
  setTitle(r.title, kEntryTitleSize, title);
  return r;
}

// A document of the sample's shape: intro, status line and two topics.
TEST(DocumentWriter, LaysOutTheSampleShapeByteForByte) {
  DocumentHeader header;
  setTitle(header.title, kDocumentTitleSize, "Sample");
  header.introKey = 2000;
  header.statusKey = 2001;
  const EntryRecord records[] = {
      makeRecord(0x08, 2000, 27, 5, 0, "Intro"), makeRecord(0x00, 2001, 57, 1, 2, "Status"),
      makeRecord(0x02, 0, 73, 9, 0, "First topic"), makeRecord(0x02, 0, 53, 7, 0, "Second topic")};
  const std::string texts[] = {std::string(74, 'a'), std::string(57, 'b'), std::string(555, 'c'),
                               std::string(182, 'd')};
  std::string bytes = writeDocument(header, records, texts);

  // The 132-byte header and four 76-byte records end at 436; the texts add 74 + 57 + 555 + 182
  // bytes, which gives 1304.
  ASSERT_EQ(bytes.size(), 1304u);
  EXPECT_EQ(std::string_view(bytes).substr(0, 30), kDocumentSignature);
  EXPECT_EQ(bytes.substr(30, 30), std::string(30, '\0'));
  EXPECT_STREQ(bytes.c_str() + 60, "Sample");
  EXPECT_EQ(wordAt(bytes, 120), 0);
  EXPECT_EQ(wordAt(bytes, 122), 4);
  EXPECT_EQ(wordAt(bytes, 124), 0);
  EXPECT_EQ(wordAt(bytes, 126), 2000);
  EXPECT_EQ(wordAt(bytes, 128), 2001);
  EXPECT_EQ(wordAt(bytes, 130), 0);

  struct Expected {
    uint32_t offset;
    uint16_t length, flags, menuKey, width, lines, textAttribute;
  };
  // Each offset is the one before plus its length, as the texts lie back to back: 436 + 74 = 510,
  // 510 + 57 = 567, 567 + 555 = 1122.
  const Expected expected[] = {{436, 74, 0x08, 2000, 27, 5, 0},
                               {510, 57, 0x00, 2001, 57, 1, 2},
                               {567, 555, 0x02, 0, 73, 9, 0},
                               {1122, 182, 0x02, 0, 53, 7, 0}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    size_t at = 132 + 76 * i;
    const Expected& e = expected[i];
    EXPECT_EQ(longAt(bytes, at), e.offset);
    EXPECT_EQ(wordAt(bytes, at + 4), e.length);
    EXPECT_EQ(wordAt(bytes, at + 6), e.flags);
    EXPECT_EQ(wordAt(bytes, at + 8), e.menuKey);
    EXPECT_EQ(wordAt(bytes, at + 10), 0);
    EXPECT_EQ(wordAt(bytes, at + 12), e.width);
    EXPECT_EQ(wordAt(bytes, at + 14), e.lines);
    EXPECT_EQ(wordAt(bytes, at + 16), 0);
    EXPECT_EQ(wordAt(bytes, at + 18), e.textAttribute);
    EXPECT_EQ(wordAt(bytes, at + 20), 0);
    // The title fills the record from byte 22 to its end at 76, so it has 54 bytes including the
    // NUL.
    EXPECT_STREQ(bytes.c_str() + at + 22, recordTitle(records[i]).data());
    EXPECT_EQ(bytes.substr(e.offset, e.length), texts[i]);

    EntryRecord back = decodeRecord(
        std::span<const uint8_t, kRecordSize>(reinterpret_cast<const uint8_t*>(&bytes[at]), 76));
    EXPECT_EQ(back.textOffset, e.offset);
    EXPECT_EQ(back.menuKey, static_cast<int16_t>(e.menuKey));
    EXPECT_EQ(recordTitle(back), recordTitle(records[i]));
  }
}

TEST(DocumentFormat, SignedFieldsAndFullTitlesDecodeSafely) {
  uint8_t bytes[kRecordSize];
  std::memset(bytes, 'x', sizeof bytes);  // a title field with no NUL in it
  bytes[8] = 0xFE;                        // menuKey -2
  bytes[9] = 0xFF;
  EntryRecord r = decodeRecord(bytes);
  EXPECT_EQ(r.menuKey, -2);
  EXPECT_EQ(recordTitle(r), std::string(53, 'x'));
  // The last byte of the field gives way to the terminator, so 53 of the 54 characters remain.
  EXPECT_EQ(r.title[53], '\0');

  uint8_t header[kHeaderSize];
  std::memset(header, 'y', sizeof header);
  header[122] = 0x00;  // entryCount -32768
  header[123] = 0x80;
  DocumentHeader h = decodeHeader(header);
  EXPECT_EQ(h.entryCount, -32768);
  EXPECT_EQ(headerTitle(h), std::string(59, 'y'));

  // Encoding the negative count again must give the same two bytes, low byte first.
  uint8_t again[kHeaderSize];
  encodeHeader(h, again);
  EXPECT_EQ(again[122], 0x00);
  EXPECT_EQ(again[123], 0x80);
}

TEST(DocumentFormat, WidthIsTheWidestLineInCellsPlusOne) {
  struct Case {
    const char* text;
    int width;
  } cases[] = {
      {"", 1},
      {"abc", 4},
      {"abc\n", 4},
      {"a\nlonger line\nb", 12},
      {"\x01"
       "Esc\x01 quits",
       10},  // highlight marks take no cell
      {"\x03"
       "Dred\x03@",
       4},         // nor colour marks with their byte
      {"\tx", 6},  // a tab reaches the next stop of 4
      {"abc\tx", 6},
      {"abcd\tx", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // In "abcd\tx" the tab moves from cell 4 to cell 8, x makes 9 cells, and the extra one gives
    // 10. A closing line feed adds nothing, and an empty text still has width 1.
    EXPECT_EQ(computeTextWidth(c.text), c.width);
  }
  EXPECT_EQ(countLineFeeds("a\nb\n\n"), 3);
}

}  // namespace
