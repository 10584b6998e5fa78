#include "text/text_search.h"

#include <array>
#include <cstring>
#include <string>

#include "input/keyboard.h"
#include "text/search_keys.h"
#include "text/text_display.h"
#include "text/text_navigation.h"

namespace {

// The search cursor: the line being read and the index in its text.
TextLine* searchLine = nullptr;
int32_t searchColumn = 0;

using FoldTable = std::array<uint8_t, 256>;

const FoldTable& identityTable() {
  static const FoldTable table = [] {
    FoldTable t{};
    for (int b = 0; b < 256; ++b) t[b] = static_cast<uint8_t>(b);
    return t;
  }();
  return table;
}

// Moves the search cursor to the next position from which the pattern's first (folded)
// character `first` can match; 0 when the end of the text comes first. Positions skipped could
// not begin an occurrence, so counting is unchanged.
int skipToCandidate(uint8_t first, const FoldTable& fold) {
  for (;;) {
    const auto* text = reinterpret_cast<const uint8_t*>(searchLine->text);
    int32_t col = searchColumn;
    int32_t length = searchLine->length;
    while (col < length && fold[text[col]] != first) ++col;
    searchColumn = col;
    if (col < length) return 1;
    if (!searchLine->next) return 0;
    if (first == fold['\n']) return 1;
    searchLine = searchLine->next;
    searchColumn = 0;
  }
}

// Puts the view's cursor after the occurrence that ends at the search cursor and began at
// (startLine, startColumn); s is the number of the line the search started on.
void placeResult(TextView* view, uint16_t flags, int32_t s, int32_t startLine,
                 int32_t startColumn) {
  gotoLine(view, searchLine->number);
  view->column = searchColumn;
  int32_t d = view->current->number - s;
  if (view->height - view->row >= d) {
    view->row = static_cast<int16_t>(view->row + d);
  } else {
    view->row = static_cast<int16_t>(view->height - 2);
  }
  if (flags & FindMark) {
    view->markLine = startLine;
    view->markColumn = startColumn;
  }
}

}  // namespace

uint8_t searchChar() {
  if (!searchLine) return 0;
  if (searchColumn < searchLine->length) {
    return static_cast<uint8_t>(searchLine->text[searchColumn]);
  }
  return searchLine->next ? '\n' : 0;
}

int searchAdvance() {
  if (!searchLine) return 0;
  if (searchColumn < searchLine->length) {
    ++searchColumn;
  } else if (searchLine->next) {
    searchLine = searchLine->next;
    searchColumn = 0;
  } else {
    return 0;
  }
  return 1;
}

void searchSeek(int32_t number, int32_t col) {
  if (!searchLine) return;
  while (searchLine->number < number && searchLine->next) searchLine = searchLine->next;
  while (searchLine->number > number && searchLine->prev) searchLine = searchLine->prev;
  searchColumn = col > searchLine->length ? searchLine->length : col;
}

namespace {

// The pattern compared from the search cursor, both sides through fold; as matchPlain.
int matchFolded(const char* pattern, const FoldTable& fold) {
  for (const char* p = pattern; *p; ++p) {
    if (fold[searchChar()] != fold[static_cast<uint8_t>(*p)] || !searchAdvance()) return 0;
  }
  return 1;
}

// A place in the text: the line's number and the index in it.
struct TextPlace {
  int32_t line;
  int32_t column;
  bool operator<(const TextPlace& other) const {
    return line < other.line || (line == other.line && column < other.column);
  }
};

// The last occurrence of pattern that ends before the cursor, read from the top. Leaves the
// search cursor after it; false when there is none.
bool findBackward(TextView* view, const char* pattern, const FoldTable& fold, TextPlace& start) {
  TextPlace cursor{view->current->number, view->column};
  TextLine* endLine = nullptr;
  int32_t endColumn = 0;
  auto first = fold[static_cast<uint8_t>(pattern[0])];
  searchLine = firstLine(view);
  searchColumn = 0;
  while (skipToCandidate(first, fold)) {
    TextLine* line = searchLine;
    int32_t column = searchColumn;
    if (!(TextPlace{line->number, column} < cursor)) break;
    if (matchFolded(pattern, fold) && TextPlace{searchLine->number, searchColumn} < cursor) {
      start = {line->number, column};
      endLine = searchLine;
      endColumn = searchColumn;
    }
    searchLine = line;
    searchColumn = column;
    if (!searchAdvance()) break;
  }
  searchLine = endLine;
  searchColumn = endColumn;
  return endLine != nullptr;
}

}  // namespace

int matchPlain(const char* pattern, bool ignoreCase) {
  return matchFolded(pattern, ignoreCase ? searchKeys : identityTable());
}

int findText(TextView* view, uint16_t flags, char* pattern) {
  if (!view->current || !pattern) return 0;
  int found = 0;
  commitLine(view);
  setRedraw(view, 0);
  if ((flags & FindFromTop) && !(flags & FindBackward)) goTop(view);
  searchLine = view->current;
  searchColumn = view->column > view->current->length ? view->current->length : view->column;
  bool ignoreCase = (flags & FindIgnoreCase) != 0;
  if (ignoreCase) upperString(pattern);
  const FoldTable& fold = ignoreCase ? searchKeys : identityTable();
  int32_t s = searchLine->number;
  if (flags & FindBackward) {
    TextPlace start{};
    if (*pattern && findBackward(view, pattern, fold, start)) {
      found = 1;
      placeResult(view, flags, s, start.line, start.column);
    }
  } else {
    auto first = fold[static_cast<uint8_t>(pattern[0])];
    int wanted = flags & FindCount;
    // An empty pattern matches at every position, so only a non-empty one skips ahead.
    while (*pattern == 0 || skipToCandidate(first, fold)) {
      TextLine* startLine = searchLine;
      int32_t startColumn = searchColumn;
      if (matchFolded(pattern, fold) && ++found >= wanted) {
        placeResult(view, flags, s, startLine->number, startColumn);
        break;
      }
      // Back to the attempt's start, by its node rather than its number: the same place.
      searchLine = startLine;
      searchColumn = startColumn;
      if (!searchAdvance()) break;
    }
  }
  // The lines may be freed before the next search: the cursor must not outlive this one.
  searchLine = nullptr;
  setRedraw(view, 1);
  return found;
}

int findText(TextView* view, uint16_t flags, const char* pattern) {
  if (!pattern) return 0;
  std::string copy(pattern);
  return findText(view, flags, copy.data());
}
