#include "app/plain_text.h"

#include <cstdint>
#include <cstdlib>

#include "app/document.h"
#include "app/menu_walk.h"
#include "platform/cp437.h"

namespace {

constexpr uint8_t kHighlightMark = 0x01;
constexpr uint8_t kSwapMark = 0x02;
constexpr uint8_t kColourMark = 0x03;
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
  appendReadingText(out, title);
  size_t cells = 0;
  for (unsigned char c : out) cells += (c & 0xC0) != 0x80;
  if (cells == 0) return {};
  out += '\n';
  out.append(cells, rule);
  out += '\n';
  return out;
}

// A text in reading form, without the line feeds at its end and with one line feed after it;
// empty when there is no text.
std::string readingBody(std::string_view text) {
  std::string out;
  appendReadingText(out, text);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  if (!out.empty()) out += '\n';
  return out;
}

void putEntry(void* context, const EntryRecord& record, std::string_view text) {
  auto& walk = *static_cast<PlainWalk*>(context);
  std::string title = heading(recordTitle(record), kEntryRule);
  std::string body = readingBody(text);
  putBlock(walk, title.empty() || body.empty() ? title + body : title + "\n" + body);
}

void putMenuTitle(void* context, const EntryRecord& record) {
  putBlock(*static_cast<PlainWalk*>(context), heading(recordTitle(record), kMenuRule));
}

}  // namespace

void appendReadingText(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    auto c = static_cast<uint8_t>(text[i]);
    if (c == kHighlightMark || c == kSwapMark) continue;
    if (c == kColourMark) {
      ++i;  // the colour's byte
      continue;
    }
    if (c == '\t' || c == '\n')
      out += static_cast<char>(c);
    else
      out += cp437Utf8(c);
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
  walkMenus({&walk, putEntry, putMenuTitle});
}
