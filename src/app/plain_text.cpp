/*
 * Turns the open document into blocks of UTF-8 text and passes them to a sink. Title and intro go
 * first, then walkMenus calls back for entries and submenus; a single PlainWalk goes through all
 * of it, so the spacing between blocks carries over. Headings and bodies are both built on the
 * reading functions, which drop marks and convert bytes.
 */
#include "app/plain_text.h"

#include <cstdint>
#include <cstdlib>

#include "app/document.h"
#include "app/menu_walk.h"
#include "doc/display_marks.h"
#include "platform/cp437.h"

namespace {

constexpr char kDocumentRule = '=';
constexpr char kMenuRule = '=';
constexpr char kEntryRule = '-';

struct PlainWalk {
  PlainTextSink sink;
  bool anyBlock = false;
};

// One block of the output; blocks are kept apart by an empty line. Empty blocks are left out.
void putBlock(PlainWalk& walk, std::string_view block) {
  if (block.empty()) return;
  if (walk.anyBlock) walk.sink.put(walk.sink.context, "\n", 1);
  walk.sink.put(walk.sink.context, block.data(), block.size());
  walk.anyBlock = true;
}

// A title over a rule as wide as the title shows (one cell a character); empty for no title.
std::string heading(std::string_view title, char rule) {
  std::string out;
  appendReadingLine(out, title);
  size_t cells = 0;
  // Counts the bytes that start a UTF-8 character: of C3 A9 only C3 counts, giving one cell.
  for (unsigned char c : out) cells += (c & 0xC0) != 0x80;
  if (cells == 0) return {};
  out += '\n';
  out.append(cells, rule);
  out += '\n';
  return out;
}

// A text in reading form; empty when it has no line.
std::string readingBody(std::string_view text) {
  std::string out;
  appendReadingText(out, text);
  return out;
}

void putEntry(void* context, const EntryRecord& record, std::string_view text) {
  auto& walk = *static_cast<PlainWalk*>(context);
  std::string title = heading(recordTitle(record), kEntryRule);
  std::string body = readingBody(text);
  // The heading ends in its own line feed, so one more makes an empty line; with either part
  // missing none is added.
  putBlock(walk, title.empty() || body.empty() ? title + body : title + "\n" + body);
}

void putMenuTitle(void* context, const EntryRecord& record) {
  putBlock(*static_cast<PlainWalk*>(context), heading(recordTitle(record), kMenuRule));
}

}  // namespace

void appendReadingLine(std::string& out, std::string_view line) {
  for (size_t i = 0;;) {
    MarkStep step = markStep(line, i);
    if (step.kind == MarkKind::End) return;
    i += step.length;
    if (step.kind == MarkKind::Character)
      out += step.byte == '\t' ? std::string_view("\t") : byteUtf8(step.byte);
  }
}

void appendReadingText(std::string& out, std::string_view text) {
  text = text.substr(0, text.find('\0'));
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (text.empty()) return;
  for (size_t from = 0;;) {
    // After the last feed, feed is npos and substr cuts the huge count to what is left; the return
    // must come before npos + 1 wraps from to 0.
    size_t feed = text.find('\n', from);
    appendReadingLine(out, text.substr(from, feed - from));
    out += '\n';
    if (feed == std::string_view::npos) return;
    from = feed + 1;
  }
}

void writePlainText(PlainTextSink sink) {
  if (!documentFile) return;
  PlainWalk walk{sink};
  putBlock(walk, heading(headerTitle(documentHeader), kDocumentRule));
  EntryRecord intro;
  char* introText =
      documentHeader.introKey ? findEntryByKey(documentHeader.introKey, intro) : nullptr;
  if (introText) putBlock(walk, readingBody(introText));
  std::free(introText);
  // closeMenu stays null, as a submenu's end writes nothing.
  walkMenus({&walk, putEntry, putMenuTitle});
}
