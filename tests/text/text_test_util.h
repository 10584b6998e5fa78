// Shared helpers of the text engine tests: a loaded view on the root window of a headless
// screen, a tiny script language for operations, and a check of the line store's invariants.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless.h"
#include "support/screen_text.h"
#include "text/text_display.h"
#include "text/text_editing.h"
#include "text/text_navigation.h"
#include "text/text_search.h"
#include "text/text_view.h"

// A view of width x height cells at the top-left of the root window, loaded with text.
struct LoadedView {
  Headless machine;
  TextView view = textViewTemplate;

  LoadedView(const char* text, int width = 10, int height = 4) {
    startHeadlessScreen(machine);
    view.text = text;
    view.left = 1;
    view.top = 1;
    view.lastColumn = static_cast<int16_t>(width - 1);
    view.height = static_cast<int16_t>(height);
    view.drawing = 0xFF;
    loadText(&view);
    redraw(&view, RedrawAll);
  }
  ~LoadedView() { releaseText(&view); }
  LoadedView(const LoadedView&) = delete;
  LoadedView& operator=(const LoadedView&) = delete;

  // The view's rows as shown on the screen.
  std::vector<std::string> rows() const {
    return screenLines(0, view.height, 0, view.lastColumn + 1);
  }
};

// The committed lines, with the current one read from the edit buffer.
inline std::vector<std::string> textLines(const TextView& view) {
  std::vector<std::string> out;
  for (TextLine* line = firstLine(&view); line; line = line->next) {
    out.push_back(line == view.current ? std::string(view.editBuffer)
                                       : std::string(line->text, line->length));
  }
  return out;
}

// Operations by letter: d/u line down/up, l/r char left/right, N/P page down/up, T/B top and
// bottom, H/E line start and end, </> word left and right, X deleteChar, K breakLine,
// Y deleteLine, I toggles insert mode, C commits, "+c" types c.
inline void runScript(TextView* view, std::string_view script) {
  for (std::size_t i = 0; i < script.size(); ++i) {
    switch (script[i]) {
      case 'd':
        lineDown(view);
        break;
      case 'u':
        lineUp(view);
        break;
      case 'l':
        charLeft(view);
        break;
      case 'r':
        charRight(view);
        break;
      case 'N':
        pageDown(view);
        break;
      case 'P':
        pageUp(view);
        break;
      case 'T':
        goTop(view);
        break;
      case 'B':
        goBottom(view);
        break;
      case 'H':
        lineStart(view);
        break;
      case 'E':
        lineEnd(view);
        break;
      case '<':
        wordLeft(view);
        break;
      case '>':
        wordRight(view);
        break;
      case 'X':
        deleteChar(view);
        break;
      case 'K':
        breakLine(view);
        break;
      case 'Y':
        deleteLine(view);
        break;
      case 'I':
        view->insertMode ^= 1;
        break;
      case 'C':
        commitLine(view);
        break;
      case '+':
        insertChar(view, static_cast<uint8_t>(script[++i]));
        break;
      default:
        ADD_FAILURE() << "unknown script letter " << script[i];
    }
  }
}

// The invariants of a loaded view: links agree, numbers run 1 to N, counts match, current is a
// line of the list and the edit buffer holds a NUL-terminated text.
inline void expectInvariants(const TextView& view) {
  int32_t n = 0;
  bool currentFound = false;
  TextLine* prev = nullptr;
  for (TextLine* line = firstLine(&view); line; line = line->next) {
    ++n;
    EXPECT_EQ(line->prev, prev);
    EXPECT_EQ(line->number, n);
    EXPECT_EQ(static_cast<int32_t>(std::strlen(line->text)), line->length);
    if (line == view.current) currentFound = true;
    prev = line;
  }
  EXPECT_EQ(lastLine(&view), prev);
  EXPECT_EQ(view.lines.count, n);
  EXPECT_EQ(view.lineCount, n);
  EXPECT_TRUE(currentFound);
  ASSERT_NE(view.editBuffer, nullptr);
  EXPECT_LT(editLength(&view), view.editCapacity);
  EXPECT_GE(view.column, 0);
  EXPECT_LE(view.column, editLength(&view));
}

inline int32_t committedChars(const TextView& view) {
  int32_t sum = 0;
  for (TextLine* line = firstLine(&view); line; line = line->next) sum += line->length;
  return sum;
}
