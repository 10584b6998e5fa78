// The streaming build: sources read in blocks, entries counted, texts written in place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/source.h"
#include "compiler/source_lines.h"
#include "files/document_writer.h"
#include "files/output_file.h"
#include "support/temp_directory.h"

namespace {

class StreamTest : public testing::Test {
 protected:
  // Each call overwrites the same file, so a test has one source at a time.
  std::string file(const std::string& bytes) {
    std::string path = dir + "/source";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  long entries() const { return std::distance(std::filesystem::directory_iterator(dir), {}); }

  TempDirectory temp;
  const std::string dir = temp.path();
};

// Copies each line, because the view that next hands out need not outlast the following call.
std::vector<std::string> allLines(SourceLines& lines) {
  std::vector<std::string> all;
  std::string_view line;
  while (lines.next(line)) all.emplace_back(line);
  return all;
}

// The smallest sizes split a carriage return from its line feed, and a byte order mark or UTF-8
// character between blocks. 64 is shorter than the 200-byte line in the cases, so one line spans
// several blocks.
constexpr size_t kBlockSizes[] = {1, 2, 3, 5, 64, SourceLines::kBlockSize};

TEST_F(StreamTest, LinesAreTheSameInMemoryAndInBlocksOfAnySize) {
  const std::string bom = "\xEF\xBB\xBF";
  // The rules shown: a final line feed adds no empty line, a carriage return is dropped before a
  // line feed or at the end of the source, and a byte order mark is skipped only at the very
  // start.
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a", {"a"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\nb\r\n\r\n", {"a", "b", ""}},
      {"a\rb\r", {"a\rb"}},
      {bom, {}},
      {bom + "@document D\n", {"@document D"}},
      {"x" + bom + "\n" + bom, {"x" + bom, bom}},
      {"\xC3\xA1rbol\xE2\x80\x9C\n\xF0\x9F\x98\x80",
       {"\xC3\xA1rbol\xE2\x80\x9C", "\xF0\x9F\x98\x80"}},
      {std::string(200, 'x') + "\n" + std::string(70, 'y'),
       {std::string(200, 'x'), std::string(70, 'y')}},
  };
  for (const Case& c : cases) {
    SourceLines memory(c.bytes);
    EXPECT_EQ(allLines(memory), c.lines) << c.bytes;
    // A second reading has to give the same lines, with the byte order mark skipped again.
    memory.rewind();
    EXPECT_EQ(allLines(memory), c.lines) << c.bytes;
    std::string path = file(c.bytes);
    for (size_t block : kBlockSizes) {
      SourceLines blocks = SourceLines::ofFile(path, block);
      EXPECT_EQ(allLines(blocks), c.lines) << c.bytes << " in blocks of " << block;
      blocks.rewind();
      EXPECT_EQ(allLines(blocks), c.lines) << c.bytes << " again, in blocks of " << block;
    }
  }
}

TEST_F(StreamTest, APipeIsReadWholeAndCanBeReadAgain) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string bytes = "one\ntwo\r\nthree";
  // The 14 bytes fit in the pipe's buffer, so this write does not wait for a reader.
  ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  // With the writing end closed, the reader sees the end of the data instead of waiting for more.
  close(ends[1]);
  SourceLines lines = SourceLines::ofFile("/dev/fd/" + std::to_string(ends[0]), 2);
  // The lines must not depend on the test's own descriptor, so it is closed before the first one
  // is read.
  close(ends[0]);
  std::vector<std::string> wanted = {"one", "two", "three"};
  EXPECT_EQ(allLines(lines), wanted);
  // A pipe cannot be moved back to its start, so the second reading has to come from bytes that
  // were kept.
  lines.rewind();
  EXPECT_EQ(allLines(lines), wanted);
}

TEST_F(StreamTest, UnreadableSourcesNameTheirPath) {
  // Opening a directory for reading can succeed and fail only at the first read, which is why the
  // lines are read inside the try as well.
  for (const std::string& path : {dir + "/missing", dir}) {
    try {
      SourceLines lines = SourceLines::ofFile(path);
      allLines(lines);
      ADD_FAILURE() << path << " was read";
    } catch (const ToolError& error) {
      EXPECT_EQ(error.diagnostic().file, path);
    }
  }
}

// A directive counts when it starts its line, is in lower case and is a whole word: @topic{print}
// counts, @topics and @Topic do not. The menu option adds one only inside the braces of @document,
// so the last case counts just its @topic.
TEST(CountEntries, CountsTheDirectivesThatBeginAnEntry) {
  struct Case {
    std::string source;
    int entries;
  } cases[] = {
      {"", 0},
      {"@document D\n@colour 0x1F\ntext\n", 0},
      {"@topic A\n@menu B\n@end\n@intro\n@status {text=7}\n@edithelp H\n", 5},
      {"@topic\r\n@topic{print}\n@topic\t\n", 3},
      {"\xEF\xBB\xBF@intro I\n", 1},
      {"@@topic\n@#topic\n @topic\n@topics\n@Topic\ntopic\n", 0},
      {"@document D {menu=Topics}\n@topic A\n", 2},  // and the record that names the menu
      {"@document D {intro=2, menu=T}\n", 1},
      {"@document D menu=T\n@document {menus=T}\n@topic {menu=T}\n", 1},
  };
  for (const Case& c : cases) {
    SourceLines lines(c.source);
    EXPECT_EQ(countEntries(lines), c.entries) << c.source;
  }
}

// What the guide compiles to: its character table's key (0: classic) and the hash of its bytes.
constexpr int16_t kGuideTableKey = 2003;
// Has to be replaced whenever the guide or the bytes it compiles to change on purpose; the failing
// test prints the new value in hexadecimal.
constexpr uint64_t kGuideHash = 0x3ADF7AD194A8113B;

std::string guideSource() {
  std::ifstream in(SELFDOC_SOURCE_DIR "/examples/guide.sdoc", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The document compiled from path in blocks of block bytes, laid out by the writer behind stub.
std::string streamed(const std::string& path, size_t block, const std::string& out,
                     std::string_view stub, Diagnostics& warnings) {
  SourceLines lines = SourceLines::ofFile(path, block);
  // The first pass only counts, since the writer is given the number of records before any text
  // arrives. The rewind then lets the same lines be compiled.
  int count = countEntries(lines);
  lines.rewind();
  OutputFile output(out, 0644);
  DocumentWriter writer(&output, stub, count);
  // The two callbacks connect compiler and writer: one passes on each text, the other starts the
  // output again with a new number of records.
  CompiledDocument document = compileLines(lines, "guide.sdoc", warnings, {},
                                           {[&](std::string_view text) { writer.addText(text); },
                                            [&](int records) { writer.restart(records); }});
  // A table of the document's own takes one record beyond the entries counted in the source.
  EXPECT_EQ(document.records.size(),
            static_cast<size_t>(count) + (document.header.characterTableKey ? 1 : 0));
  // The header and records are complete only after compiling, so they go in last, before the
  // commit puts the file in place.
  writer.finish(document.header, document.records);
  output.commit();
  return readWholeFile(out);
}

// Also for a source whose characters need the document's own table, found after more than a
// block of texts went out: they are written again.
TEST_F(StreamTest, AStreamedBuildWritesTheBytesOfTheDocumentInMemory) {
  std::string guide = guideSource();
  // A file that cannot be opened gives an empty string, which would make the comparison
  // meaningless.
  ASSERT_FALSE(guide.empty());
  // Lines long enough to warn about, in entries written after the first block of texts.
  for (int i = 0; i < 40; ++i)
    guide += "@topic Wide " + std::to_string(i) + "\n" + std::string(40000, 'w') + "\n" +
             std::string(100, 'x') + "\\\n" + std::string(10, 'y') + "\n";
  for (const std::string& source : {guide, guide + "@topic \u00C1rbol\n\u2192 \u0416\n"}) {
    Diagnostics inMemory;
    std::string wanted = layOutDocument(compileSource(source, "guide.sdoc", inMemory));
    // Makes sure the document is larger than one block; a smaller one would not show texts going
    // out early.
    ASSERT_GT(wanted.size(), SourceLines::kBlockSize);
    std::string path = file(source);
    for (size_t block : {size_t{7}, SourceLines::kBlockSize}) {
      Diagnostics warnings;
      EXPECT_EQ(streamed(path, block, dir + "/out", "STUB", warnings), "STUB" + wanted);
      // The number is checked first because the loop below uses the same index in both lists.
      ASSERT_EQ(warnings.size(), inMemory.size());
      for (size_t i = 0; i < warnings.size(); ++i)
        EXPECT_EQ(formatDiagnostic(warnings[i]), formatDiagnostic(inMemory[i]));
    }
  }
}

// The guide's document, byte for byte (FNV-1a of its bytes): a change to the compiler that
// changes it shows here.
TEST(Guide, ItsDocumentIsPinned) {
  Diagnostics warnings;
  CompiledDocument document = compileSource(guideSource(), "guide.sdoc", warnings);
  EXPECT_TRUE(warnings.empty());
  uint64_t hash = 0xCBF29CE484222325;
  // The cast matters where char is signed: a byte such as 0xC3 would otherwise be widened with its
  // sign and change the upper bits of the hash.
  for (char b : layOutDocument(document)) hash = (hash ^ static_cast<uint8_t>(b)) * 0x100000001B3;
  EXPECT_EQ(document.header.characterTableKey, kGuideTableKey);
  EXPECT_EQ(hash, kGuideHash) << std::hex << hash;
}

TEST_F(StreamTest, FaultsFarIntoTheSourceHaveTheirPlace) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "l\xC3\xADnea " + std::to_string(i) + "\n";
  std::string source = "@document D\n@topic T\n" + text + "@topic U\n" + text + "caf\xC3\xA9 \\q\n";
  std::string path = file(source);
  for (size_t block : kBlockSizes) {
    SourceLines lines = SourceLines::ofFile(path, block);
    Diagnostics warnings;
    try {
      // Both callbacks do nothing, since only the place of the fault matters here.
      compileLines(lines, "s", warnings, {}, {[](std::string_view) {}, [](int) {}});
      ADD_FAILURE() << "compiled";
    } catch (const ToolError& error) {
      EXPECT_EQ(formatDiagnostic(error.diagnostic()), "s:604:6: error: unknown escape \\q")
          << block;
    }
  }
}

TEST_F(StreamTest, AnOutputNotCommittedLeavesNothing) {
  std::string out = dir + "/out";
  std::ofstream(out) << "old";
  {
    OutputFile output(out, 0644);
    DocumentWriter writer(&output, "STUB", 1);
    // Three mebibytes are handed over before the scope ends without a commit. The old file must
    // still be whole, with nothing beside it.
    writer.addText(std::string(3 << 20, 't'));
  }
  EXPECT_EQ(readWholeFile(out), "old");
  EXPECT_EQ(entries(), 1);
}

TEST(DocumentWriter, AFaultOfTheOutputComesAtTheEnd) {
  // Writes to /dev/full fail with "no space left", which gives a fault without filling a disk.
  OutputFile output("/dev/full", 0644);
  DocumentWriter writer(&output, "STUB", 1);
  EntryRecord record;
  // Matches the four bytes of the text added next.
  record.textLength = 4;
  writer.addText("text");
  writer.finish({}, {&record, 1});
  try {
    // Neither addText nor finish is expected to throw; the write fault is held until the commit
    // reports it.
    output.commit();
    ADD_FAILURE() << "/dev/full took the document";
  } catch (const ToolError& error) {
    EXPECT_EQ(formatDiagnostic(error.diagnostic()), "/dev/full: error: No space left on device");
  }
}

}  // namespace
