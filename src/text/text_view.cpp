#include "text/text_view.h"

#include <cstdlib>
#include <cstring>

#include "text/text_display.h"

TextView textViewTemplate;

namespace {

// The loader stages each line in the edit buffer behind a zeroed line header, so the buffer's
// first bytes already are the new node's payload.
char* stagedText(TextView* view) {
  return view->editBuffer + kLineHeaderBytes;
}

// Room for a staged line of length characters and the NUL.
int reserveStaging(TextView* view, int32_t length) {
  return reserveEditBuffer(view, static_cast<int32_t>(kLineHeaderBytes) + length);
}

// Stages text[0, size) as a line, copying the runs between tabs whole and expanding each tab
// to the next tab stop. Returns the line's length, or -1 when the buffer cannot grow.
int32_t stageLine(TextView* view, const char* text, std::size_t size) {
  int32_t n = 0;
  const char* end = text + size;
  while (text < end) {
    const auto* tab =
        static_cast<const char*>(std::memchr(text, '\t', static_cast<size_t>(end - text)));
    auto run = static_cast<int32_t>((tab ? tab : end) - text);
    int32_t spaces = tab ? view->tabSize - (n + run) % view->tabSize : 0;
    if (!reserveStaging(view, n + run + spaces)) return -1;
    char* line = stagedText(view);
    std::memcpy(line + n, text, static_cast<size_t>(run));
    n += run;
    std::memset(line + n, ' ', static_cast<size_t>(spaces));
    n += spaces;
    text += run + (tab ? 1 : 0);
  }
  return n;
}

// Splits view->text into lines. 0 when memory ran out (error says why).
int loadLines(TextView* view) {
  const char* text = view->text;
  if (!text || !*text) return 1;
  for (;;) {
    const char* end = std::strchr(text, '\n');
    std::size_t size = end ? static_cast<std::size_t>(end - text) : std::strlen(text);
    int32_t length = stageLine(view, text, size);
    if (length < 0 || !appendLine(view, length)) return 0;
    if (!end) return 1;
    text = end + 1;
    // A final line feed still ends a line: the empty one after it.
    if (!*text) return appendLine(view, 0);
  }
}

void setLoadedState(TextView* view) {
  view->lineDirty = 0;
  view->hScroll = 0;
  view->row = 0;
  view->column = 0;
  view->error = 0;
  view->charCount = 0;
  view->lineCount = 0;
  view->markLine = 0;
  view->markColumn = 0;
  if (view->tabSize == 0) view->tabSize = 4;
  view->drawing = 1;
  view->width = static_cast<int16_t>(view->lastColumn + 1);
}

}  // namespace

int reserveEditBuffer(TextView* view, int32_t length) {
  // Far beyond any entry; keeps the growth below from overflowing.
  if (length < 0 || length >= (1 << 30)) return 0;
  if (view->editBuffer && length < view->editCapacity) return 1;
  int32_t capacity = view->editCapacity < kEditBufferSize ? kEditBufferSize : view->editCapacity;
  while (capacity <= length) capacity += capacity / 2;
  char* grown = static_cast<char*>(std::realloc(view->editBuffer, static_cast<size_t>(capacity)));
  if (!grown) return 0;
  if (!view->editBuffer) grown[0] = '\0';
  view->editBuffer = grown;
  view->editCapacity = capacity;
  return 1;
}

int32_t editLength(const TextView* view) {
  return view->editBuffer ? static_cast<int32_t>(std::strlen(view->editBuffer)) : 0;
}

int setCurrentLine(TextView* view, TextLine* line) {
  if (!line || !reserveEditBuffer(view, line->length)) return 0;
  std::memcpy(view->editBuffer, line->text, static_cast<size_t>(line->length) + 1);
  view->current = line;
  return 1;
}

int appendLine(TextView* view, int32_t length) {
  char* payload = view->editBuffer;
  std::memset(payload, 0, kLineHeaderBytes);
  std::memcpy(payload + offsetof(TextLine, length) - offsetof(TextLine, number), &length,
              sizeof length);
  payload[kLineHeaderBytes + static_cast<size_t>(length)] = '\0';
  if (!appendItemSized(&view->lines, payload, kLineHeaderBytes + static_cast<size_t>(length) + 1)) {
    view->error = listError;
    return 0;
  }
  if (length > view->longestLine) view->longestLine = length;
  view->charCount += length;
  ++view->lineCount;
  return 1;
}

void loadText(TextView* view) {
  // An all-empty text leaves longestLine at 0, so the lines themselves also say "loaded".
  if (view->longestLine != 0 || view->lines.count != 0) return;
  createList(&view->lines, 2, StoreInline, 0);
  bool draw = view->drawing != 0xFF;
  setLoadedState(view);
  if (!reserveStaging(view, 0)) {
    view->error = ListErrNoMemory;
    return;
  }
  if (!loadLines(view)) {
    if (view->error == 0) view->error = ListErrNoMemory;
    return;
  }
  if (view->lines.count == 0) {
    if (!appendLine(view, 0)) return;
    view->lineDirty = 1;
  }
  renumberLines(view);
  setCurrentLine(view, firstLine(view));
  if (draw) redraw(view, RedrawAll);
}

int releaseText(TextView* view) {
  clearList(&view->lines);
  std::free(view->editBuffer);
  view->editBuffer = nullptr;
  view->editCapacity = 0;
  view->current = nullptr;
  view->longestLine = 0;
  view->modified = 0;
  return 0;
}

void commitLine(TextView* view) {
  if (!view->lineDirty || !view->current) return;
  int32_t n = editLength(view);
  if (n > view->current->length) {
    // Without memory the line cannot grow: the edit stays in the buffer, still uncommitted.
    if (!resizeLine(view, view->current, n)) return;
  }
  std::memcpy(view->current->text, view->editBuffer, static_cast<size_t>(n) + 1);
  view->current->length = n;
  view->modified = 1;
  view->lineDirty = 0;
}

void renumberLines(TextView* view) {
  int32_t number = 0;
  int32_t chars = 0;
  for (TextLine* line = firstLine(view); line; line = line->next) {
    line->number = ++number;
    chars += line->length;
  }
  view->charCount = chars;
}

TextLine* resizeLine(TextView* view, TextLine* line, int32_t newLength) {
  if (!line || newLength < 0) return nullptr;
  std::size_t bytes = inlineNodeSize(kLineHeaderBytes + static_cast<size_t>(newLength) + 1);
  auto* node = static_cast<TextLine*>(std::malloc(bytes));
  if (!node) {
    listError = ListErrNoMemory;
    return nullptr;
  }
  node->next = line->next;
  node->prev = line->prev;
  node->number = line->number;
  node->length = 0;
  node->text[0] = '\0';
  ItemList& list = view->lines;
  if (node->prev) {
    node->prev->next = node;
  } else {
    list.head = reinterpret_cast<ItemNode*>(node);
  }
  if (node->next) {
    node->next->prev = node;
  } else {
    list.tail = reinterpret_cast<ItemNode*>(node);
  }
  if (view->current == line) view->current = node;
  std::free(line);
  return node;
}
