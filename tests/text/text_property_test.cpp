// Random edit sequences against a plain model of the same text: after every step the line store
// keeps its invariants and holds exactly the model's lines, cursor included.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "input/keyboard.h"
#include "screen/video.h"
#include "text/search_keys.h"
#include "text_test_util.h"

namespace {

// Marks where wrapLine may split: the line is cut after such a character, which stays at the end
// of the upper line.
bool isBreak(char c) {
  return c == '\t' || c == ' ' || c == '-';
}
// The cast keeps bytes from 0x80 up from being passed as negative numbers. The line feed that
// charAt gives for a line end goes through this test too.
bool isBlank(char c) {
  return isBlankChar(static_cast<uint8_t>(c));
}
// The search's comparison: through the search keys.
char fold(char c) {
  // The index must be unsigned: as a signed char, 0x82 would be -126.
  return static_cast<char>(searchKeys[static_cast<uint8_t>(c)]);
}

// The text as a vector of lines and a cursor, edited by the rules the view follows.
struct Model {
  std::vector<std::string> lines;
  // Both are 0-based, while the view numbers its lines from 1; col may equal the line's length,
  // the place after its last character.
  size_t line = 0;
  size_t col = 0;
  bool insert = false;
  // Must be above 0 before type is called, since wrapLine counts down from wrap - 1, an unsigned
  // value.
  size_t wrap = 0;
  int height = 0;

  std::string& cur() { return lines[line]; }
  bool last() const { return line + 1 == lines.size(); }
  char charAt() { return col < cur().size() ? cur()[col] : '\n'; }

  bool down() {
    if (last()) return false;
    ++line;
    // A shorter line pulls the column in and the old one is not remembered: going from column 7
    // over a line of 3 characters to a long one leaves it at 3.
    col = std::min(col, cur().size());
    return true;
  }
  bool up() {
    if (line == 0) return false;
    --line;
    col = std::min(col, cur().size());
    return true;
  }
  bool left() {
    if (col > 0) {
      --col;
    } else if (up()) {
      col = cur().size();
    } else {
      return false;
    }
    return true;
  }
  bool right() {
    if (col < cur().size()) {
      ++col;
    } else if (down()) {
      col = 0;
    } else {
      return false;
    }
    return true;
  }
  // row is the view's row before the move, since the model keeps none. With height 5, row 1 goes 3
  // lines down to the bottom row, while row 4, already there, goes 4 lines. The last line ends the
  // move early.
  void pageDown(int row) {
    int moves = row == height - 1 ? height - 1 : height - 1 - row;
    for (int i = 0; i < moves && down(); ++i) {
    }
  }
  void pageUp(int row) {
    if (row == 0) {
      for (int i = 0; i < height - 1 && up(); ++i) {
      }
    } else {
      while (row > 0 && up()) --row;
    }
  }
  // The first step left makes a cursor on a word's first character reach the previous word. The
  // loops then pass the blanks and the word, and right() returns from the blank before it to its
  // start. At the start of the text the cursor stays without that last step.
  void wordLeft() {
    if (!left()) return;
    while (isBlank(charAt())) {
      if (!left()) return;
    }
    while (!isBlank(charAt())) {
      if (!left()) return;
    }
    right();
  }
  void wordRight() {
    while (!isBlank(charAt())) {
      if (!right()) return;
    }
    while (isBlank(charAt())) {
      if (!right()) return;
    }
  }
  // Cuts after the last break character among the first wrap characters and moves the rest down.
  // The line must hold at least wrap characters, as type ensures, or the index would leave it. A
  // break at column 0 does not count; with no other, nothing changes and the result is false.
  bool wrapLine() {
    size_t b = 0;
    for (size_t i = wrap - 1; i > 0; --i) {
      if (isBreak(cur()[i])) {
        b = i + 1;
        break;
      }
    }
    if (b == 0) return false;
    std::string tail = cur().substr(b);
    cur().resize(b);
    // The rest joins a non-empty next line only if both fit with a space between: with wrap 20 and
    // 12 characters below, at most 7 move there, 7 + 1 + 12 = 20. Comparing wrap with the next
    // length first keeps the unsigned subtraction from going below zero.
    if (!last() && !lines[line + 1].empty() && wrap > lines[line + 1].size() &&
        tail.size() < wrap - lines[line + 1].size()) {
      std::string& next = lines[line + 1];
      bool space = !tail.empty() && tail.back() != ' ' && next[0] != ' ';
      next = tail + (space ? " " : "") + next;
    } else {
      lines.insert(lines.begin() + static_cast<long>(line) + 1, tail);
    }
    // A cursor exactly at the cut goes down as well: with b = 15, column 15 becomes column 0 and
    // column 17 becomes column 2.
    if (col >= b) {
      col -= b;
      ++line;
    }
    return true;
  }
  // Wraps before looking at the mode, so overwriting in a full line wraps it too, and a full line
  // without a usable break refuses the character. A ch of 0 asks for the wrap alone.
  void type(char ch) {
    if (cur().size() >= wrap && !wrapLine()) return;
    if (ch == 0) return;
    if (col == cur().size()) {
      cur() += ch;
    } else if (insert) {
      cur().insert(col, 1, ch);
    } else {
      cur()[col] = ch;
    }
    ++col;
  }
  void deleteChar() {
    if (col < cur().size()) {
      cur().erase(col, 1);
    } else if (!last()) {
      col = cur().size();
      cur() += lines[line + 1];
      lines.erase(lines.begin() + static_cast<long>(line) + 1);
      // The joined line may have reached wrap; this cuts it once, and the cursor moves down if it
      // lies at or after the cut.
      type(0);
    }
  }
  void breakLine() {
    std::string tail = col < cur().size() ? cur().substr(col) : "";
    cur().resize(std::min(col, cur().size()));
    lines.insert(lines.begin() + static_cast<long>(line) + 1, tail);
    ++line;
    col = 0;
  }
  // The last line is only emptied, so that cur() still has a line to return. Removing another line
  // puts the one after it under the cursor.
  void deleteLine() {
    if (last()) {
      cur().clear();
    } else {
      lines.erase(lines.begin() + static_cast<long>(line));
    }
    col = 0;
  }
  // The first occurrence at or after the cursor in the text read as one stream.
  int find(std::string pattern, bool fromTop, bool ignoreCase) {
    // This moves the cursor even if the search then finds nothing.
    if (fromTop) line = col = 0;
    std::string stream;
    size_t start = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i == line) start = stream.size() + col;
      stream += lines[i];
      if (i + 1 < lines.size()) stream += '\n';
    }
    auto same = [&](char t, char p) { return ignoreCase ? fold(t) == fold(p) : t == p; };
    // An empty pattern matches at once and leaves the cursor at start, even at the end of the
    // stream.
    for (size_t p = start; p + pattern.size() <= stream.size(); ++p) {
      size_t i = 0;
      while (i < pattern.size() && same(stream[p + i], pattern[i])) ++i;
      if (i < pattern.size()) continue;
      size_t end = p + pattern.size();
      // Turns the stream offset back into line and column, counting one line feed per line passed.
      // For "ab", "cd" and the pattern "b\nc", end is 4; 4 > 2 leaves 1 on the second line. An end
      // equal to a line's length stays on that line.
      for (line = 0; end > lines[line].size(); ++line) end -= lines[line].size() + 1;
      col = end;
      return 1;
    }
    return 0;
  }
};

std::string randomText(std::mt19937& rng) {
  const char* words[] = {"a", "bb", "ccc", "word", "long-word", "\x82t\x82", "x\ty", "CAF\x90"};
  std::string text;
  int lines = std::uniform_int_distribution<int>(0, 12)(rng);
  for (int l = 0; l < lines; ++l) {
    int count = std::uniform_int_distribution<int>(0, 9)(rng);
    for (int w = 0; w < count; ++w) text += std::string(words[rng() % 8]) + (rng() % 3 ? " " : "");
    // Longer than the wrap length of 20 and without a break, so that typing meets lines that
    // cannot be wrapped.
    if (rng() % 10 == 0) text += std::string(30, 'z');
    text += '\n';
  }
  // Dropping the last line feed half the time gives texts both with and without an empty last
  // line.
  if (rng() % 2 && !text.empty()) text.pop_back();
  return text;
}

std::vector<std::string> modelLines(const std::string& text, int tabSize) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c == '\t') {
      // Fills up to the next tab stop: with size 4, a tab after 3 characters gives 1 space and one
      // after 4 gives 4.
      lines.back() += std::string(tabSize - lines.back().size() % tabSize, ' ');
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// One random step on both; returns the letter of the operation for the trace.
char randomStep(std::mt19937& rng, TextView* view, Model* model) {
  // The literal is split because an E right after \x82 would be read as another hex digit.
  const char typed[] =
      "ab -\tx\x82"
      "E";
  // A repeated letter makes its operation likelier; sizeof less 1 leaves out the closing NUL.
  static const char ops[] = "ddduuullllrrrrNPTBHE<>XXXKKYIC++++++++++++++++gf";
  char op = ops[rng() % (sizeof ops - 1)];
  switch (op) {
    case 'N':
      // The row has to be read before runScript below moves the view.
      model->pageDown(view->row);
      break;
    case 'P':
      model->pageUp(view->row);
      break;
    case 'g': {
      // -1, 0 and lineCount + 1 name no line; for them the model keeps its cursor.
      int32_t n = std::uniform_int_distribution<int32_t>(-1, view->lineCount + 1)(rng);
      if (n >= 1 && n <= view->lineCount) {
        model->line = static_cast<size_t>(n - 1);
        model->col = std::min(model->col, model->cur().size());
      }
      gotoLine(view, n);
      return op;
    }
    case 'f': {
      const char* patterns[] = {"a", "bb ", "\x82T", "word\n", "e", "", "zz", "-w", "caf\x82"};
      std::string pattern = patterns[rng() % 9];
      bool top = rng() % 2, ignore = rng() % 2;
      // The model searches first, on its own copy, because findText upper-cases the pattern in
      // place when case is ignored. A differing result shows up in the cursor checks after the
      // step.
      model->find(pattern, top, ignore);
      uint16_t flags = (top ? FindFromTop : 0) | (ignore ? FindIgnoreCase : 0) | FindMark;
      findText(view, flags, pattern.data());
      redraw(view, RedrawAll);
      view->markLine = view->markColumn = 0;
      return op;
    }
    case '+': {
      char ch = typed[rng() % (sizeof typed - 1)];
      model->type(ch);
      insertChar(view, static_cast<uint8_t>(ch));
      return op;
    }
    case 'd':
      model->down();
      break;
    case 'u':
      model->up();
      break;
    case 'l':
      model->left();
      break;
    case 'r':
      model->right();
      break;
    case 'T':
      model->line = model->col = 0;
      break;
    case 'B':
      model->line = model->lines.size() - 1;
      model->col = model->cur().size();
      break;
    case 'H':
      model->col = 0;
      break;
    case 'E':
      model->col = model->cur().size();
      break;
    case '<':
      model->wordLeft();
      break;
    case '>':
      model->wordRight();
      break;
    case 'X':
      model->deleteChar();
      break;
    case 'K':
      model->breakLine();
      break;
    case 'Y':
      model->deleteLine();
      break;
    case 'I':
      model->insert = !model->insert;
      break;
    // A commit changes no text, so the model has nothing to do.
    case 'C':
      break;
  }
  runScript(view, std::string(1, op));
  return op;
}

TEST(TextProperty, RandomEditsMatchAPlainModel) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    std::mt19937 rng(seed);
    std::string text = randomText(rng);
    LoadedView v(text.c_str(), 12, 5);
    // Wider than the view's 12 columns, so lines can outgrow it; the model below must get the same
    // wrap length, height and tab size.
    v.view.wrapLength = 20;
    Model model{modelLines(text, 4), 0, 0, false, 20, 5};
    for (int step = 0; step < 3000; ++step) {
      int32_t linesBefore = v.view.lineCount;
      char op = randomStep(rng, &v.view, &model);
      SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step << " op " << op);
      expectInvariants(v.view);
      ASSERT_EQ(textLines(v.view), model.lines);
      ASSERT_EQ(v.view.current->number, static_cast<int32_t>(model.line + 1));
      ASSERT_EQ(v.view.column, static_cast<int32_t>(model.col));
      EXPECT_GE(v.view.row, 0);
      EXPECT_LT(v.view.row, v.view.height);
      // committedChars sums the stored lines and misses typing still in the edit buffer, so the
      // count is compared only after steps that break, delete, add or remove a line.
      if (op == 'K' || op == 'Y' || v.view.lineCount != linesBefore) {
        EXPECT_EQ(v.view.charCount, committedChars(v.view));
      }
      // Stops at the first difference, since view and model would stay apart in the steps after
      // it.
      if (testing::Test::HasFailure()) return;
    }
  }
}

// Partial redraws draw what a full repaint draws: after every random step (marked block, markup
// bytes and sideways scrolling included) a full repaint changes no cell, scroll or cursor.
TEST(TextProperty, PartialRedrawsMatchAFullRepaint) {
  const char letters[] = "ab -\x01xyz";
  static const char ops[] = "ddduuullllrrrrNPTBHE<>XXXKKYI++++++++";
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    std::mt19937 rng(seed);
    std::string text;
    int lines = std::uniform_int_distribution<int>(1, 12)(rng);
    for (int l = 0; l < lines; ++l) {
      int count = std::uniform_int_distribution<int>(0, 30)(rng);
      for (int i = 0; i < count; ++i) text += letters[rng() % (sizeof letters - 1)];
      if (l + 1 < lines) text += '\n';
    }
    LoadedView v(text.c_str(), 12, 5);
    v.view.wrapLength = 20;
    // The block reaches from the mark to the cursor, so with a mark even plain cursor moves change
    // the colours of cells.
    if (seed % 2 == 0) {
      v.view.markLine = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(lines));
      v.view.markColumn = static_cast<int32_t>(rng() % 10);
      redraw(&v.view, RedrawAll);
    }
    std::string trace;
    for (int step = 0; step < 1000; ++step) {
      char op = ops[rng() % (sizeof ops - 1)];
      // The trace is a valid runScript script, '+' with its character included, so a failing
      // sequence can be replayed.
      trace += op;
      if (op == '+') {
        char ch = letters[rng() % 4];
        trace += ch;
        insertChar(&v.view, static_cast<uint8_t>(ch));
      } else {
        runScript(&v.view, std::string(1, op));
      }
      // The cells, scroll and cursor must be taken before the full repaint, which would hide what
      // the partial redraw left wrong.
      std::vector<uint8_t> drawn = gridSnapshot();
      int16_t row = v.view.row;
      int32_t hScroll = v.view.hScroll;
      int x = cursorColumn();
      int y = cursorRow();
      redraw(&v.view, RedrawAll);
      SCOPED_TRACE(testing::Message() << "seed " << seed << " steps " << trace);
      ASSERT_EQ(gridSnapshot(), drawn);
      ASSERT_EQ(v.view.row, row);
      ASSERT_EQ(v.view.hScroll, hScroll);
      ASSERT_EQ(cursorColumn(), x);
      ASSERT_EQ(cursorRow(), y);
    }
  }
}

}  // namespace
