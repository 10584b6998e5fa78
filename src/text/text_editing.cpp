#include "text/text_editing.h"

#include <cstring>
#include <string_view>

#include "text/text_display.h"
#include "text/text_navigation.h"

namespace {

ItemNode* asNode(TextLine* line) {
  return reinterpret_cast<ItemNode*>(line);
}
TextLine* asLine(ItemNode* node) {
  return reinterpret_cast<TextLine*>(node);
}

bool isBreakChar(char c) {
  return c == '\t' || c == ' ' || c == '-';
}

// A new line holding text, before `before` or, when that is null, at the end; lineCount counts
// it. Null, with error set and the list unchanged, when there is no memory.
TextLine* makeLine(TextView* view, TextLine* before, std::string_view text) {
  const char empty[kLineHeaderBytes + 1] = {};
  ItemNode* node = nullptr;
  if (before) {
    node = insertItemSized(&view->lines, asNode(before), empty, sizeof empty);
  } else if (appendItemSized(&view->lines, empty, sizeof empty)) {
    node = view->lines.tail;
  }
  if (!node) {
    view->error = listError;
    return nullptr;
  }
  TextLine* line = asLine(node);
  auto length = static_cast<int32_t>(text.size());
  if (length > 0) {
    TextLine* grown = resizeLine(view, line, length);
    if (!grown) {
      view->error = listError;
      removeItem(&view->lines, node);
      return nullptr;
    }
    line = grown;
    std::memcpy(line->text, text.data(), text.size());
  }
  line->length = length;
  line->text[length] = '\0';
  ++view->lineCount;
  return line;
}

// Puts the tail (edit buffer bytes b to n) in front of the next line's text, with one space
// between them unless one side already has it. The joined text is assembled in the edit buffer
// behind the current text, since the next line's node is replaced. 0 when there is no memory.
int joinIntoNext(TextView* view, TextLine* next, int32_t b, int32_t n) {
  int32_t tail = n - b;
  bool space = tail > 0 && view->editBuffer[n - 1] != ' ' && next->text[0] != ' ';
  int32_t length = tail + (space ? 1 : 0) + next->length;
  if (!reserveEditBuffer(view, n + 1 + length)) {
    view->error = ListErrNoMemory;
    return 0;
  }
  char* joined = view->editBuffer + n + 1;
  std::memcpy(joined, view->editBuffer + b, static_cast<size_t>(tail));
  if (space) joined[tail] = ' ';
  std::memcpy(joined + tail + (space ? 1 : 0), next->text, static_cast<size_t>(next->length));
  TextLine* line = resizeLine(view, next, length);
  if (!line) {
    view->error = listError;
    return 0;
  }
  std::memcpy(line->text, joined, static_cast<size_t>(length));
  line->text[length] = '\0';
  line->length = length;
  return 1;
}

// Moves the edit buffer's bytes from b to n to the next line and cuts the current line at b.
// The tail is placed before the cut, so a failure (no memory) leaves the line whole.
int placeTail(TextView* view, int32_t b, int32_t n) {
  std::string_view tail(view->editBuffer + b, static_cast<std::size_t>(n - b));
  TextLine* next = view->current->next;
  int placed = 0;
  if (next && next->length > 0 && view->wrapLength - next->length > n - b) {
    placed = joinIntoNext(view, next, b, n);
  } else {
    placed = makeLine(view, next, tail) != nullptr;
  }
  if (!placed) return 0;
  view->editBuffer[b] = '\0';
  view->lineDirty = 1;
  commitLine(view);
  return 1;
}

// The break of a full line: the index after its last tab, space or hyphen at indexes 1 to
// wrapLength - 1; 0 when there is none.
int32_t findBreak(const TextView* view) {
  for (int32_t i = view->wrapLength - 1; i > 0; --i) {
    if (isBreakChar(view->editBuffer[i])) return i + 1;
  }
  return 0;
}

// Wraps the full current line; a cursor in the moved text follows it. 0 when the line cannot be
// wrapped (no break, or no memory): then nothing changed.
int wrapLine(TextView* view, int32_t n) {
  int32_t b = findBreak(view);
  if (b == 0 || !placeTail(view, b, n)) return 0;
  renumberLines(view);
  if (view->column >= b) {
    int32_t column = view->column;
    lineDown(view);
    view->column = column - b;
  }
  redraw(view, RedrawAll);
  return 1;
}

// Appends, inserts or overwrites ch at the cursor of a line of n characters.
void putChar(TextView* view, uint8_t ch, int32_t n) {
  if (view->column > n) view->column = n;
  if (view->column == n || view->insertMode) {
    if (!reserveEditBuffer(view, n + 1)) return;
    char* at = view->editBuffer + view->column;
    std::memmove(at + 1, at, static_cast<size_t>(n - view->column) + 1);
  }
  view->editBuffer[view->column] = static_cast<char>(ch);
  ++view->column;
  view->lineDirty = 1;
}

// Appends the next line to the edit buffer and removes it. 0 when there is no next line or the
// buffer cannot grow to hold both (then nothing changed).
int joinNextLine(TextView* view, int32_t n) {
  TextLine* next = view->current->next;
  if (!next || !reserveEditBuffer(view, n + next->length)) return 0;
  std::memcpy(view->editBuffer + n, next->text, static_cast<size_t>(next->length) + 1);
  removeItem(&view->lines, asNode(next));
  --view->lineCount;
  view->column = n;
  view->lineDirty = 1;
  renumberLines(view);
  return 1;
}

}  // namespace

void insertChar(TextView* view, uint8_t ch) {
  if (!view->current) return;
  int32_t n = editLength(view);
  if (n >= view->wrapLength) {
    if (!wrapLine(view, n)) return;
    n = editLength(view);
  }
  if (ch != 0) putChar(view, ch, n);
  redraw(view, RedrawLine);
}

int deleteChar(TextView* view) {
  if (!view->current) return 0;
  int32_t n = editLength(view);
  int level = RedrawLine;
  if (view->column < n) {
    char* at = view->editBuffer + view->column;
    std::memmove(at, at + 1, static_cast<size_t>(n - view->column));
  } else {
    if (!joinNextLine(view, n)) return 0;
    insertChar(view, 0);
    level = RedrawAll;
  }
  view->lineDirty = 1;
  redraw(view, level);
  return 1;
}

void breakLine(TextView* view) {
  if (!view->current) return;
  int32_t c = view->column;
  TextLine* line = nullptr;
  // lineDown commits, which may replace the line to split: find it afterwards.
  bool moved = lineDown(view);
  TextLine* split = moved ? view->current->prev : view->current;
  if (moved) {
    line = makeLine(view, view->current, {});
  } else if (!view->current->next) {
    line = makeLine(view, nullptr, {});
    if (line) ++view->row;
  }
  if (!line || !reserveEditBuffer(view, split->length)) return;
  view->current = line;
  view->editBuffer[0] = '\0';
  if (split->length > c) {
    std::memcpy(view->editBuffer, split->text + c, static_cast<size_t>(split->length - c) + 1);
    split->text[c] = '\0';
    split->length = c;
  }
  renumberLines(view);
  view->column = 0;
  view->lineDirty = 1;
  redraw(view, RedrawAll);
}

void deleteLine(TextView* view) {
  if (!view->current) return;
  TextLine* line = view->current;
  TextLine* next = line->next;
  if (next && !reserveEditBuffer(view, next->length)) return;
  view->editBuffer[0] = '\0';
  if (!next) {
    line->length = 0;
    line->text[0] = '\0';
  } else {
    removeItem(&view->lines, asNode(line));
    --view->lineCount;
    setCurrentLine(view, next);
  }
  view->lineDirty = 1;
  view->modified = 1;
  renumberLines(view);
  view->column = 0;
  redraw(view, RedrawAll);
}
