#include "app/entry_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "app/document.h"
#include "app/prompt_text.h"
#include "app/reader_path.h"
#include "app/save_entry.h"
#include "app/search.h"
#include "app/status_note.h"
#include "doc/display_marks.h"
#include "doc/entry_width.h"
#include "platform/machine.h"
#include "print/print_job.h"
#include "screen/video.h"
#include "screen/writing.h"
#include "text/text_display.h"
#include "text/text_editing.h"
#include "text/text_navigation.h"
#include "text/text_search.h"
#include "text/text_view.h"
#include "ui/key_help.h"
#include "ui/message_box.h"

WindowSpec entryWindowSpec = {.column = 1,
                              .row = 2,
                              .width = 77,
                              .height = 22,
                              .flags = WinShadow | WinNoAnimation | kGreyOnBlack,
                              .textAttr = kGreyOnBlack,
                              .fillChar = ' ',
                              .style = FrameStyleSingle};

bool leavingViewer = false;
int linkDepth = 0;
SubmenuOpener submenuOpener = nullptr;

// The 001 bytes mark the hot letters.
const MenuItem optionItems[5] = {
    {.hotLetter = 'F', .value = 0, .text = "\001F\001ind text   <F7>"},
    {.hotLetter = 'A', .value = 1, .text = "find \001A\001gain  <F8>"},
    {.hotLetter = 'P', .value = 2, .text = "\001P\001rint entry     "},
    {.hotLetter = 'S', .value = 3, .text = "\001S\001ave entry      "},
    {.hotLetter = 'E', .value = 4, .text = "\001E\001dit entry      "},
};

namespace {

// The rows of the screen a full window's text leaves: the title row, the window's frame, its
// shadow and the status line (20 text rows on 25).
constexpr int kRowsBesideView = 5;
constexpr int kMaxBorderCells = 256;
constexpr int kCounterFromRight = 18;  // the counter's column, counted from the window's width
constexpr char kHintWithOptions[] = "\x18\x19 PgUp/Dn: \001<F10>\001 options";
constexpr char kHintPlain[] = "\x18\x19 PgUp/Dn";
constexpr char kFollowHint[] = " Enter follows ";
constexpr char kWrappedNote[] = "search went on from the top";

// Outside edit mode the keys every pager shares do what their twins of this window do.
constexpr KeyTwin kPagerTwins[] = {
    {' ', KeyPgDn},     {'f', KeyPgDn},
    {'b', KeyPgUp},     {'j', KeyCtrlZ},
    {'k', KeyCtrlW},    {'g', KeyCtrlPgUp},
    {'G', KeyCtrlPgDn}, {'/', KeyF7},
    {'n', KeyF8},       {'q', KeyEsc},
    {'N', KeyShiftF8},  {'h', KeyF1},
    {'?', KeyF1},       {KeyAltLeft, KeyBackspace},
};

// One open entry window.
struct EntryWindow {
  TextView* view;
  EntryRecord record;  // a copy: nested windows reuse the shared record buffer
  char* searchText;
  bool options;
  int32_t index = -1;     // the record's, -1 when not known
  bool followed = false;  // opened by a link: Backspace and Alt+Left go back, F7 and F8 too
  bool editMode = false;
  bool matchShown = false;
  bool loadedEmpty = false;   // the text was empty: the loader staged its one line as changed
  char* text = nullptr;       // the text the window owns (showText), null when the caller does
  bool keptOnResize = false;  // a resize records it in the reader's path (else it closes)
  bool kept = false;          // it did: the path owns the view and the text now
  bool reopened = false;      // opened again from the path: the view is loaded and placed
  KeyCode reask = 0;          // the key to take first
  int32_t openedLines = 0;    // the text's lines when it was loaded, which size the window
  int width = 0;              // the window's, frame included
  int height = 0;
  uint16_t flags = 0;
  // The bottom border between the corners as it was before the first counter, so that a
  // shorter counter does not leave the end of a longer one on it.
  uint8_t borderCells[2 * kMaxBorderCells] = {};
  int borderCount = 0;
  // What the bottom border says until the next key ("Not found"), and the status line.
  char note[96] = {};
  StatusNote statusNote{};
};

// Result of one key: keep running, or close the window and return the key code.
struct KeyResult {
  bool close = false;
  KeyCode result = 0;
};
constexpr KeyResult kKeepRunning{};
constexpr KeyResult closeWith(KeyCode result) {
  return {true, result};
}

int frameStyleFor(uint16_t entryFlags, int style) {
  if (entryFlags & EntryFrameBlank) style = FrameStyleBlank;
  if (entryFlags & EntryFrameDouble) style = FrameStyleDouble;
  if (entryFlags & EntryFrameBlock) style = FrameStyleBlock;
  return style;
}

// Fits the window and the view to the entry's lines and width. An entry too long or too wide
// for the screen gets the full window at the template's place: on the 80 x 25 screen the
// template's own size, on a larger one as much more as the screen has.
void sizeWindow(WindowSpec& layout, TextView* view, const EntryRecord& record, int lines) {
  int mostRows = screenRows - kRowsBesideView;
  if (lines < mostRows) {
    layout.height = static_cast<uint8_t>(lines + 2);
    layout.row = static_cast<uint8_t>((screenRows - (lines + 2)) / 2 + 1);
    view->height = static_cast<int16_t>(lines);
  } else {
    layout.height = static_cast<uint8_t>(mostRows + 2);
    view->height = static_cast<int16_t>(mostRows);
  }
  EntryWindowWidth fit = entryWindowWidth(record.width, screenColumns);
  layout.width = static_cast<uint8_t>(fit.width);
  view->lastColumn = static_cast<int16_t>(fit.lastColumn);
  if (fit.fitted) layout.column = static_cast<uint8_t>((screenColumns - fit.width) / 2 + 1);
  if (layout.width < kLeastEntryWindowWidth) layout.width = kLeastEntryWindowWidth;
  view->width = static_cast<uint8_t>(view->lastColumn + 1);
}

// A view reopened in a window of another size (oldHeight and oldWidth before). In another height
// the cursor's row is as keptRow gives it, the rows below the text staying filled; in the same
// height the rows are as they were, the text scrolled past its end too. In another width the
// horizontal scroll starts anew from the cursor.
void keepCursorRow(TextView* view, int oldHeight, int oldWidth) {
  if (view->height != oldHeight) {
    int32_t number = view->current->number;
    int row = keptRow(number - 1, view->row, oldHeight, view->height);
    int32_t lowestTop = std::max<int32_t>(1, view->lineCount - view->height + 1);
    view->row = static_cast<int16_t>(number - std::min<int32_t>(number - row, lowestTop));
  }
  if (view->width != oldWidth) view->hScroll = 0;
}

// The longest start of text that takes at most cells cells. The border texts are cut to the
// border: a text running past the window would stay on the screen after the window closed.
std::string_view fitCells(std::string_view text, int cells) {
  while (!text.empty() && visibleLength(text) > cells) text.remove_suffix(1);
  return text;
}

// The frame's attribute with its KeepBackground bit (WinFullRight), so the title takes the
// frame's colours; WinAtCursor shares its bit with AlignRight and would undo the centring.
uint16_t titleAttribute(uint16_t windowFlags) {
  return static_cast<uint16_t>((windowFlags & ~AlignRight) | AlignCentre);
}

void writeTitle(const EntryWindow& w) {
  char title[kEntryTitleSize + 2];
  std::string_view stored = recordTitle(w.record);
  snprintf(title, sizeof title, " %.*s ", static_cast<int>(stored.size()), stored.data());
  writeText(0, 0, titleAttribute(w.flags), fitCells(title, w.width - 2));
}

// Absolute: left and top of an open window are its first interior cell.
int bottomRow(const EntryWindow& w) {
  return currentWindow->top + w.height - 2;
}

void saveBottomBorder(EntryWindow& w) {
  int count = w.width - 2;
  w.borderCount = count < 0 ? 0 : (count > kMaxBorderCells ? kMaxBorderCells : count);
  for (int i = 0; i < w.borderCount; ++i) {
    w.borderCells[2 * i] = cellCharacter(currentWindow->left + i, bottomRow(w));
    w.borderCells[2 * i + 1] = cellAttribute(currentWindow->left + i, bottomRow(w));
  }
}

void restoreBottomBorder(const EntryWindow& w) {
  for (int i = 0; i < w.borderCount; ++i)
    putCell(currentWindow->left + i, bottomRow(w), w.borderCells[2 * i + 1], w.borderCells[2 * i]);
}

// The mark of a link around index at of line: a "[" at or before it, the "]" after that at or
// after it, on the line; the name between them when it names an entry. Returns the entry's
// index, or -1.
int32_t linkAt(std::string_view line, int32_t at) {
  if (at < 0 || line.empty()) return -1;
  int32_t open = std::min<int32_t>(at, static_cast<int32_t>(line.size()) - 1);
  while (open >= 0 && line[static_cast<size_t>(open)] != '[') {
    if (line[static_cast<size_t>(open)] == ']' && open < at) return -1;
    --open;
  }
  if (open < 0) return -1;
  size_t close = line.find(']', static_cast<size_t>(open) + 1);
  if (close == std::string_view::npos || static_cast<size_t>(at) > close) return -1;
  std::string_view name = line.substr(static_cast<size_t>(open) + 1, close - open - 1);
  if (name.size() > static_cast<size_t>(kMaxEntryTitleLength)) return -1;
  return findEntryByTitle(name);
}

// The entry the link under the cursor names, -1 when the cursor is on none (or edits).
int32_t linkAtCursor(const EntryWindow& w) {
  if (w.editMode) return -1;
  const TextView* view = w.view;
  return linkAt({view->editBuffer, static_cast<size_t>(editLength(view))}, view->column);
}

// The counter stands at its column; one too long to end before the corner there (4-digit line
// numbers) moves left instead of losing its last digits. Left of it the border says when Enter
// follows a link; a note the search left covers both until the next key.
void writeBottomBorder(const EntryWindow& w) {
  uint16_t column = cursorColumn();
  uint16_t row = cursorRow();
  char counter[48];
  snprintf(counter, sizeof counter, " Line %d of %d ", static_cast<int>(w.view->current->number),
           static_cast<int>(w.view->lineCount));
  int length = static_cast<int>(strlen(counter));
  int x = w.width - kCounterFromRight;
  if (x + length > w.width - 1) x = w.width - 1 - length;
  if (x < 1) x = 1;
  restoreBottomBorder(w);
  writeText(x, w.height - 1, normalAttr, fitCells(counter, w.width - 1 - x));
  if (linkAtCursor(w) >= 0) {
    int hint = std::max(1, x - static_cast<int>(strlen(kFollowHint)));
    writeText(hint, w.height - 1, normalAttr, fitCells(kFollowHint, x - hint));
  }
  if (*w.note) {
    // The note stands in the keys hint's stead: what it leaves of the hint becomes frame again.
    writeText(1, w.height - 1, normalAttr, fitCells(w.note, w.width - 2));
    int frame = w.borderCount - 1;
    for (int i = static_cast<int>(strlen(w.note)); frame > 0 && i < frame; ++i) {
      if (w.borderCells[2 * i] == w.borderCells[2 * frame]) break;
      putCell(currentWindow->left + i, bottomRow(w), w.borderCells[2 * frame + 1],
              w.borderCells[2 * frame]);
    }
  }
  setCursorAt(column, row);
}

// The hint ends before the counter's column: in a narrow window the counter would cover its
// middle and leave its end standing beside it.
void writeHint(const EntryWindow& w) {
  int cells = w.width - kCounterFromRight - 2;
  if (cells > w.width - 3) cells = w.width - 3;
  writeText(2, w.height - 1, normalAttr,
            fitCells(w.options ? kHintWithOptions : kHintPlain, cells));
}

KeyResult closeEntry(EntryWindow& w, KeyCode result) {
  releaseText(w.view);
  closeWindow();
  return closeWith(result);
}

// Edits that would be lost with the window: a commit marks the view modified, an edit not yet
// committed leaves the line dirty. A view loaded from an empty text starts dirty, so for it only
// text that is there now counts.
bool hasChanges(const EntryWindow& w) {
  const TextView* view = w.view;
  if (!view->modified && !view->lineDirty) return false;
  if (!w.loadedEmpty) return true;
  return view->lineCount > 1 || editLength(view) > 0 || view->current->length > 0;
}

// Esc while editing: a changed view closes only once the reader agrees to lose the changes. A
// question a resize closed unanswered is asked again in the new layout.
bool mayClose(EntryWindow& w) {
  if (!w.editMode || !hasChanges(w)) return true;
  ItemList message;
  newMessage(&message);
  addMessageLine(&message, brightAttr | AlignCentre, "Discard your changes? (Y/N) ");
  if (showMessage(&message, "Entry changed", MsgAskYesNo | MsgRed, 4) == 1) return true;
  if (resizePending()) w.reask = KeyEsc;
  return false;
}

// A resize: the window records its place in the reader's path and closes, its view and text
// kept for the window reopened in the new layout.
KeyResult keepEntry(EntryWindow& w) {
  KeptWindow* kept = w.keptOnResize && w.text ? keepWindow() : nullptr;
  if (!kept) return closeEntry(w, KeyResize);
  kept->record = w.record;
  kept->view = w.view;
  kept->text = w.text;
  kept->searchText = w.searchText;
  kept->index = w.index;
  kept->openedLines = w.openedLines;
  kept->options = w.options;
  kept->followed = w.followed;
  kept->editMode = w.editMode;
  kept->matchShown = w.matchShown;
  kept->loadedEmpty = w.loadedEmpty;
  kept->reask = w.reask;
  w.kept = true;
  closeWindow();
  return closeWith(KeyResize);
}

void sayNotFound(EntryWindow& w, const char* word) {
  warnBeep();
  snprintf(w.note, sizeof w.note, " Not found: %s ", word);
}

void showHit(EntryWindow& w) {
  redraw(w.view, RedrawAll);
  w.matchShown = true;
}

KeyResult findNext(EntryWindow& w) {
  if (!w.searchText || !*w.searchText) return kKeepRunning;
  if (findText(w.view, FindIgnoreCase | FindMark, w.searchText) == 0) return closeWith(KeyF8);
  showHit(w);
  return kKeepRunning;
}

// N and Shift+F8: the occurrence before, in this entry only.
void findPrevious(EntryWindow& w) {
  if (!w.searchText || !*w.searchText) return;
  if (findText(w.view, FindIgnoreCase | FindMark | FindBackward, w.searchText) > 0)
    showHit(w);
  else
    sayNotFound(w, w.searchText);
}

// F7 where the reader is: a new text, searched from the cursor on, then in the entries after
// this one and on from the first, and last in this entry before the cursor.
KeyResult searchFromWindow(EntryWindow& w) {
  if (!promptText(searchText, " Search for ", 0, 64, 0) || !*searchText) return kKeepRunning;
  char typed[sizeof searchText];
  snprintf(typed, sizeof typed, "%s", searchText);  // as typed: the search upper-cases it
  w.searchText = searchText;
  if (findText(w.view, FindIgnoreCase | FindMark, searchText) > 0) {
    lastMatchIndex = w.index;
    showHit(w);
    return kKeepRunning;
  }
  EntryRecord found;
  if (searchEntriesFrom(searchText, &found, w.index + 1, w.index)) return closeWith(KeyOpenMatch);
  // Only when there is one before the cursor: a search from the top that finds nothing leaves
  // the cursor at the top.
  if (findText(w.view, FindIgnoreCase | FindBackward, searchText) > 0 &&
      findText(w.view, FindFromTop | FindIgnoreCase | FindMark, searchText) > 0) {
    lastMatchIndex = w.index;
    showStatusNote(w.statusNote, kWrappedNote);
    showHit(w);
    return kKeepRunning;
  }
  sayNotFound(w, typed);
  return kKeepRunning;
}

void nextMarker(TextView* view) {
  char marker[] = "[";
  if (findText(view, 0, marker) == 0) findText(view, FindFromTop, marker);
  redraw(view, RedrawAll);
}

// Makes line the current one, keeping the cursor's column where the line allows.
void moveToLine(TextView* view, TextLine* line) {
  commitLine(view);
  if (!setCurrentLine(view, line)) return;
  if (view->column > line->length) view->column = line->length;
  redraw(view, RedrawAll);
}

// Ctrl+W: the text moves down one row under the cursor.
void scrollTextDown(TextView* view) {
  if (view->row < view->height - 1) {
    ++view->row;
    redraw(view, RedrawAll);
  } else if (view->current->prev) {
    moveToLine(view, view->current->prev);
  }
}

// Ctrl+Z: the text moves up one row.
void scrollTextUp(TextView* view) {
  if (view->row > 0) {
    --view->row;
    redraw(view, RedrawAll);
    return;
  }
  TextLine* next = view->current->next;
  if (!next) return;
  if (next->next) {
    moveToLine(view, next);
  } else {
    redraw(view, RedrawAll);
  }
}

// Ctrl+T: deletes the blanks or the word characters from the cursor on.
void deleteWord(TextView* view) {
  bool blanks = isBlankChar(charAtCursor(view));
  while (isBlankChar(charAtCursor(view)) == blanks && deleteChar(view)) {
  }
}

void deleteToLineEnd(TextView* view) {
  setRedraw(view, 0);
  while (charAtCursor(view) != '\n' && deleteChar(view)) {
  }
  setRedraw(view, 1);
  redraw(view, RedrawLine);
}

// Print entry: the line under the cursor is committed first, so edits are printed too.
void printFromEntryWindow(TextView* view) {
  commitLine(view);
  printEntry(view);
}

void writeEditMark(const EntryWindow& w) {
  writeText(w.width - 6, 0, kWhiteOnBlack, "EDIT");
}

void toggleEdit(EntryWindow& w) {
  if (!w.editMode) {
    showEntryByKey(documentHeader.editHelpKey);
    writeEditMark(w);
  } else {
    drawTitle(" ");
    writeTitle(w);
  }
  redraw(w.view, RedrawCursor);
  w.editMode = !w.editMode;
}

KeyResult searchKey(EntryWindow& w, KeyCode key);

KeyResult optionsMenu(EntryWindow& w) {
  MenuItem items[5];
  int count = 0;
  items[count++] = optionItems[0];
  items[count++] = optionItems[1];
  if (w.record.flags & EntryPrint) items[count++] = optionItems[2];
  if (w.record.flags & EntrySave) items[count++] = optionItems[3];
  if (w.record.flags & EntryEdit) items[count++] = optionItems[4];
  OptionMenuSpec header = entryMenuSpec;
  header.count = static_cast<int16_t>(count);
  if (runOptionMenu(0, 0, optionMenuStyle, &header, items) == KeyEsc) return kKeepRunning;
  switch (header.resultValue) {
    case 0:
      return searchKey(w, KeyF7);
    case 1:
      return searchKey(w, KeyF8);
    case 2:
      printFromEntryWindow(w.view);
      break;
    case 3:
      commitLine(w.view);
      saveEntry(w.view);
      break;
    case 4:
      toggleEdit(w);
      break;
  }
  return kKeepRunning;
}

// The keys that work in edit mode only. Returns false for keys it does not know.
bool editKey(EntryWindow& w, KeyCode key) {
  TextView* view = w.view;
  switch (key) {
    case KeyBackspace:
      if (charLeft(view)) deleteChar(view);
      return true;
    case KeyCtrlP:
      if (KeyCode literal = readKey(); literal != KeyResize)
        insertChar(view, static_cast<uint8_t>(literal & 0xFF));
      return true;
    case KeyCtrlT:
      deleteWord(view);
      return true;
    case KeyCtrlY:
      deleteLine(view);
      return true;
    case KeyIns:
      view->insertMode = !view->insertMode;
      return true;
    case KeyDel:
      deleteChar(view);
      return true;
    case KeyCtrlEnd:
      deleteToLineEnd(view);
      return true;
    case KeyEnter:
      breakLine(view);
      return true;
  }
  int typed = typedByte(key);
  if (typed >= 0) insertChar(view, static_cast<uint8_t>(typed));
  return typed >= 0;
}

// The keys that move through the text, in both modes. Returns false for keys it does not know.
bool moveKey(TextView* view, KeyCode key) {
  switch (key) {
    case KeyCtrlC:
    case KeyPgDn:
      pageDown(view);
      return true;
    case KeyCtrlR:
    case KeyPgUp:
      pageUp(view);
      return true;
    case KeyTab:
      nextMarker(view);
      return true;
    case KeyCtrlW:
      scrollTextDown(view);
      return true;
    case KeyCtrlZ:
      scrollTextUp(view);
      return true;
    case KeyHome:
      lineStart(view);
      return true;
    case KeyUp:
      lineUp(view);
      return true;
    case KeyLeft:
      charLeft(view);
      return true;
    case KeyRight:
      charRight(view);
      return true;
    case KeyEnd:
      lineEnd(view);
      return true;
    case KeyDown:
      lineDown(view);
      return true;
    case KeyCtrlLeft:
      wordLeft(view);
      return true;
    case KeyCtrlRight:
      wordRight(view);
      return true;
    case KeyCtrlPgDn:
      goBottom(view);
      return true;
    case KeyCtrlPgUp:
      goTop(view);
      return true;
  }
  return false;
}

KeyResult handleKey(EntryWindow& w, KeyCode key);
KeyCode showText(const EntryRecord* record, char* text, char* marked, bool options, int32_t index,
                 bool followed, bool keptOnResize = true);

// What the window does once a window that a link opened over it has closed.
KeyResult afterFollowed(EntryWindow& w, KeyCode result) {
  if (leavingViewer) return closeEntry(w, 0);
  if (result == KeyF7 || result == KeyF8) return handleKey(w, result);
  return kKeepRunning;
}

// Opens the entry a link names over the window (or its submenu), and comes back to the window
// as it was. F7 and F8 there come back to act here.
KeyResult followLink(EntryWindow& w, int32_t index) {
  EntryRecord target;
  if (linkDepth >= kMaxLinkDepth || !readEntryRecord(index, target)) {
    warnBeep();
    return kKeepRunning;
  }
  KeyCode result = 0;
  ++linkDepth;
  if (target.submenuKey != 0) {
    if (submenuOpener) submenuOpener(target);
  } else if (char* text = readEntryText(target)) {
    result = showText(&target, text, nullptr, w.options, index, true);
  }
  --linkDepth;
  return afterFollowed(w, result);
}

// The window or submenu a link had opened over the window, reopened from the reader's path.
KeyResult reopenFollowed(EntryWindow& w, const KeptWindow& next) {
  KeyCode result = 0;
  ++linkDepth;
  if (next.menu) {
    EntryRecord opener = next.record;  // the path's record is reused once the submenu takes it
    if (submenuOpener) submenuOpener(opener);
  } else {
    result = reopenEntry();
  }
  --linkDepth;
  return afterFollowed(w, result);
}

// The link at a clicked cell of the text, -1 for none.
int32_t linkAtClick(const EntryWindow& w) {
  const TextView* view = w.view;
  GridCell cell = machine().click;
  int r = cell.row - (currentWindow->top + view->top - 1);
  int c = cell.column - (currentWindow->left + view->left - 1);
  if (r < 0 || r >= view->height || c < 0 || c >= view->width) return -1;
  const TextLine* line = view->current;
  for (int i = view->row; i > r && line; --i) line = line->prev;
  for (int i = view->row; i < r && line; ++i) line = line->next;
  if (!line) return -1;
  std::string_view text(line->text, static_cast<size_t>(line->length));
  int cells = 0;
  for (size_t at = static_cast<size_t>(std::max<int32_t>(view->hScroll, 0)); at < text.size();) {
    MarkStep step = markStep(text, at);
    if (step.kind == MarkKind::End) break;
    if (step.kind == MarkKind::Character && cells++ == c)
      return linkAt(text, static_cast<int32_t>(at));
    at += step.length;
  }
  return -1;
}

// F7 and F8 in the window; in one a link opened, they first go back.
KeyResult searchKey(EntryWindow& w, KeyCode key) {
  if (w.followed) return closeEntry(w, key);
  if (key == KeyF7) {
    if (!w.options) return closeEntry(w, KeyF7);
    KeyResult result = searchFromWindow(w);
    return result.close ? closeEntry(w, result.result) : result;
  }
  KeyResult result = findNext(w);
  return result.close ? closeEntry(w, result.result) : result;
}

// The keys of a pager and of links, outside edit mode; false for the others.
bool readerKey(EntryWindow& w, KeyCode key, KeyResult& result) {
  result = kKeepRunning;
  switch (key) {
    case 'Q':
      leavingViewer = true;
      result = closeEntry(w, 0);
      return true;
    case KeyBackspace:
      if (w.followed) result = closeEntry(w, 0);
      return true;
    case KeyShiftF8:
      findPrevious(w);
      return true;
    case KeyEnter: {
      int32_t link = linkAtCursor(w);
      result = link >= 0 ? followLink(w, link) : closeEntry(w, 0);
      return true;
    }
    case KeyClick:
      if (int32_t link = linkAtClick(w); link >= 0) result = followLink(w, link);
      return true;
  }
  return false;
}

KeyResult handleKey(EntryWindow& w, KeyCode key) {
  if (!w.editMode) {
    for (const KeyTwin& twin : kPagerTwins)
      if (key == twin.key) key = twin.twin;
  }
  if (key == KeyWheelUp) key = KeyCtrlW;
  if (key == KeyWheelDown) key = KeyCtrlZ;
  KeyResult result;
  if (!w.editMode && readerKey(w, key, result)) return result;
  switch (key) {
    case KeyEsc:
      return mayClose(w) ? closeEntry(w, 0) : kKeepRunning;
    case KeyF1:
      showKeyHelp(w.editMode ? KeyPlace::Edit : KeyPlace::Window);
      return kKeepRunning;
    case KeyF7:
    case KeyF8:
      return searchKey(w, key);
    case KeyF10:
      return w.options ? optionsMenu(w) : kKeepRunning;
  }
  if (moveKey(w.view, key)) return kKeepRunning;
  if (w.editMode) editKey(w, key);
  return kKeepRunning;
}

// Opens the window and shows the text; false when the text could not be loaded.
bool openEntryWindow(EntryWindow& w) {
  TextView* view = w.view;
  WindowSpec layout = entryWindowSpec;
  if (w.record.frameAttribute != 0)
    layout.flags = static_cast<uint16_t>((layout.flags & 0xFF00) | w.record.frameAttribute);
  view->attribute = layout.textAttr;
  if (w.record.textAttribute != 0) {
    layout.textAttr = static_cast<uint8_t>(w.record.textAttribute & 0xFF);
    view->attribute = layout.textAttr;
  }
  if (!w.reopened) {
    view->drawing = 0xFF;
    loadText(view);
    if (view->error != 0) {
      releaseText(view);
      return false;
    }
    w.loadedEmpty = view->lineDirty != 0;
    w.openedLines = view->lineCount;
  }
  int oldHeight = view->height;
  int oldWidth = view->width;
  sizeWindow(layout, view, w.record, w.openedLines);
  if (w.reopened) keepCursorRow(view, oldHeight, oldWidth);
  layout.style = static_cast<uint8_t>(frameStyleFor(w.record.flags, layout.style));
  if (!openWindow(&layout)) {
    releaseText(view);
    return false;
  }
  w.width = currentWindow->width;
  w.height = currentWindow->height;
  w.flags = layout.flags;
  if (!w.reopened && w.searchText &&
      findText(view, FindFromTop | FindIgnoreCase | FindMark, w.searchText) > 0)
    w.matchShown = true;
  redraw(view, RedrawAll);
  writeTitle(w);
  if (w.editMode) writeEditMark(w);
  writeHint(w);
  saveBottomBorder(w);
  if (!w.reopened && w.searchText && searchWrapped) showStatusNote(w.statusNote, kWrappedNote);
  searchWrapped = false;
  redraw(view, RedrawCursor);
  return true;
}

KeyCode runWindow(EntryWindow& w) {
  if (!openEntryWindow(w)) return 0;
  TextView* view = w.view;
  if (const KeptWindow* next = w.reopened ? nextToReopen() : nullptr) {
    writeBottomBorder(w);
    KeyResult result = reopenFollowed(w, *next);
    if (result.close) return result.result;
  }
  for (;;) {
    writeBottomBorder(w);
    KeyCode key = w.reask && !resizePending() ? w.reask : readKey();
    if (key == KeyResize) return keepEntry(w).result;
    w.reask = 0;
    w.note[0] = '\0';
    clearStatusNote(w.statusNote);
    if (w.matchShown) {
      w.matchShown = false;
      view->markLine = 0;
      view->markColumn = 0;
      redraw(view, RedrawLine);
    }
    KeyResult result = handleKey(w, key);
    if (result.close) return result.result;
  }
}

// Runs a window that owns its view and text, then frees both unless the reader's path keeps them.
KeyCode runOwnedWindow(EntryWindow& w) {
  KeyCode result = runWindow(w);
  if (w.kept) return result;
  releaseText(w.view);
  delete w.view;
  free(w.text);
  return result;
}

// The steps every shown entry takes: a view made from the template over text (the caller's heap
// copy, which the window then owns), the window run on it.
KeyCode showText(const EntryRecord* record, char* text, char* marked, bool options, int32_t index,
                 bool followed, bool keptOnResize) {
  auto* view = new (std::nothrow) TextView(textViewTemplate);
  if (!view) {
    free(text);
    return 0;
  }
  view->text = text;
  EntryWindow w{view, *record, marked, options, index, followed};
  w.text = text;
  w.keptOnResize = keptOnResize;
  return runOwnedWindow(w);
}

}  // namespace

KeyCode runEntryWindow(TextView* view, const EntryRecord* record, char* marked, bool options,
                       int32_t index) {
  EntryWindow w{view, *record, marked, options, index};
  return runWindow(w);
}

KeyCode showEntry(const EntryRecord* record, char* marked, bool options, int32_t index) {
  char* text = readEntryText(*record);
  return text ? showText(record, text, marked, options, index, false) : 0;
}

void showEntryByKey(int16_t key, bool keptOnResize) {
  if (key == 0) return;
  if (char* text = findEntryByKey(key, entryBuffer))
    showText(&entryBuffer, text, nullptr, false, -1, false, keptOnResize);
}

KeyCode reopenEntry() {
  KeptWindow* kept = takeReopen();
  if (!kept || kept->menu) return 0;
  EntryWindow w{kept->view,    kept->record, kept->searchText,
                kept->options, kept->index,  kept->followed};
  w.editMode = kept->editMode;
  w.matchShown = kept->matchShown;
  w.loadedEmpty = kept->loadedEmpty;
  w.text = kept->text;
  w.keptOnResize = w.reopened = true;
  w.reask = kept->reask;
  w.openedLines = kept->openedLines;
  return runOwnedWindow(w);
}
