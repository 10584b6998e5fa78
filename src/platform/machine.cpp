#include "platform/machine.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

uint8_t videoBuffer[kMaxGridBytes];

namespace {

// The tick product outgrows 64 bits after about three years; __extension__ lets -Wpedantic
// accept the wider type.
__extension__ typedef unsigned __int128 Wide;

uint64_t noMicroseconds(void*) {
  return 0;
}
void noOp(void*) {}
// A wait finds an Esc (so every key loop ends), a poll finds nothing.
bool escOnWait(void*, int timeoutMs) {
  return timeoutMs < 0;
}
KeyWord escKey(void*) {
  return KeyWordEsc;
}
// Without a keyboard only the descriptor can become ready.
int pollDescriptor(void*, int fd, short events, int timeoutMs) {
  pollfd watch = {fd, events, 0};
  int ready;
  while ((ready = poll(&watch, 1, timeoutMs)) < 0 && errno == EINTR) {
  }
  return ready > 0 ? kWaitReady : kWaitTimedOut;
}
void noSleep(void*, uint32_t) {}
const char* noEnvironment(void*, const char*) {
  return nullptr;
}
GridSize classicSize(void*) {
  return {kGridColumns, kGridRows};
}
[[noreturn]] void stop(void*) {
  __builtin_trap();
}

// Until a backend is installed the machine has no display and no keyboard.
MachineBackend nullBackend() {
  MachineBackend b;
  b.present = noOp;
  b.keyWaiting = escOnWait;
  b.takeKey = escKey;
  b.microseconds = noMicroseconds;
  b.waitKeyOrReady = pollDescriptor;
  b.sleepMicroseconds = noSleep;
  b.bell = noOp;
  b.environment = noEnvironment;
  b.displaySize = classicSize;
  b.endOfInput = stop;
  return b;
}

MachineState makeState() {
  MachineState s;
  s.backend = nullBackend();
  return s;
}

MachineState state = makeState();
uint64_t epochMicroseconds = 0;

// Only the mode in use has been written to: the rest of the buffer is still zero, and its pages
// need not be touched.
void blankGrid() {
  std::memset(videoBuffer, 0, static_cast<size_t>(state.gridColumns) * state.gridRows * 2);
}

}  // namespace

MachineState& machine() {
  return state;
}

void installBackend(const MachineBackend& backend) {
  blankGrid();
  state = MachineState{};
  state.backend = backend;
  epochMicroseconds = backend.microseconds(backend.context);
}

uint16_t biosEquipmentWord() {
  return state.equipmentWord;
}
uint8_t biosVideoMode() {
  return state.videoMode;
}
uint16_t biosColumnsWord() {
  return state.columnsWord;
}
uint8_t biosLastRowByte() {
  return state.lastRowByte;
}

GridSize textModeSize(GridSize wanted) {
  return {std::clamp(wanted.columns, kGridColumns, kMaxGridColumns),
          std::clamp(wanted.rows, kGridRows, kMaxGridRows)};
}

void biosSetTextMode(int columns, int rows) {
  GridSize size = textModeSize({columns, rows});
  blankGrid();
  state.gridColumns = static_cast<uint16_t>(size.columns);
  state.gridRows = static_cast<uint16_t>(size.rows);
  state.columnsWord = static_cast<uint16_t>(size.columns);
  state.lastRowByte = static_cast<uint8_t>(size.rows - 1);
  state.cursorColumn = 0;
  state.cursorRow = 0;
}

GridSize displaySize() {
  if (!state.backend.displaySize) return {kGridColumns, kGridRows};
  return state.backend.displaySize(state.backend.context);
}

void biosSetCursorShape(uint16_t shape) {
  state.cursorShape = shape;
}
uint16_t biosCursorShape() {
  return state.cursorShape;
}

void biosSetCursorPosition(int column, int row) {
  state.cursorColumn = static_cast<uint8_t>(column);
  state.cursorRow = static_cast<uint8_t>(row);
}
int biosCursorColumn() {
  return state.cursorColumn;
}
int biosCursorRow() {
  return state.cursorRow;
}

uint32_t biosTickCount() {
  uint64_t elapsed = state.backend.microseconds(state.backend.context) - epochMicroseconds;
  // 18.2065 ticks a second = 182065 ticks in 10^10 microseconds.
  return static_cast<uint32_t>(static_cast<Wide>(elapsed) * 182065u / 10000000000u);
}

bool biosKeyWaiting() {
  return state.backend.keyWaiting(state.backend.context, 0);
}

namespace {

// A resize the screen takes: it follows the display, and the text mode would change.
bool resizeChangesMode() {
  GridSize size = textModeSize(displaySize());
  return state.followsDisplay && (size.columns != state.gridColumns || size.rows != state.gridRows);
}

// The next word from the backend, waiting for one; a resize taken (resizeTaken) is returned only
// when handResize is set, others are passed over.
KeyWord nextWord(bool handResize) {
  MachineBackend& b = state.backend;
  for (;;) {
    if (!state.resizeTaken) state.framesHeld = false;
    b.present(b.context);
    while (!b.keyWaiting(b.context, -1)) {
    }
    KeyWord word = biosTakeKeyWord();
    if (word != KeyWordResize || (handResize && state.resizeTaken)) return word;
  }
}

}  // namespace

KeyWord biosTakeKeyWord() {
  MachineBackend& b = state.backend;
  KeyWord word = b.takeKey(b.context);
  if (word == KeyWordEndOfInput) {
    b.endOfInput(b.context);
    __builtin_trap();  // a backend that returned here would hand its callers a key never typed
  }
  if (word == KeyWordResize && resizeChangesMode()) state.resizeTaken = state.framesHeld = true;
  return word;
}

KeyWord biosReadKey() {
  if (state.resizeTaken) return KeyWordResize;
  return nextWord(true);
}

KeyWord biosReadKeyHoldingResize() {
  return nextWord(false);
}

void clearResize() {
  state.resizeTaken = false;
}

int waitKeyOrReady(int fd, short events, int timeoutMs) {
  MachineBackend& b = state.backend;
  if (!b.waitKeyOrReady) return pollDescriptor(b.context, fd, events, timeoutMs);
  return b.waitKeyOrReady(b.context, fd, events, timeoutMs);
}

uint64_t clockMicroseconds() {
  return state.backend.microseconds(state.backend.context);
}

void biosBell() {
  state.backend.bell(state.backend.context);
}

void presentFrame() {
  if (state.framesHeld) return;
  state.backend.present(state.backend.context);
}

void sleepMicroseconds(uint32_t duration) {
  if (state.framesHeld) return;
  state.backend.present(state.backend.context);
  state.backend.sleepMicroseconds(state.backend.context, duration);
}

const char* environmentValue(const char* name) {
  return state.backend.environment(state.backend.context, name);
}
