// The PC that the viewer was written for, as a small set of calls over a replaceable backend.
//
// The screen code writes cells straight into videoCells(); the BIOS stand-ins below read and set
// the cursor, the clock, the keyboard and the speaker. A backend (the real terminal, or the
// headless one the tests drive) decides how a frame reaches a display and where keys come from.
#pragma once

#include <cstdint>

#include "platform/key_words.h"

// The PC's text screen, the size the grid has until a text mode of another size is set.
inline constexpr int kGridColumns = 80;
inline constexpr int kGridRows = 25;
inline constexpr int kGridBytes = kGridColumns * kGridRows * 2;
// The largest text mode: window and field positions and sizes are 8-bit numbers.
inline constexpr int kMaxGridColumns = 255;
inline constexpr int kMaxGridRows = 255;
inline constexpr int kMaxGridBytes = kMaxGridColumns * kMaxGridRows * 2;

// A size in cells.
struct GridSize {
  int columns;
  int rows;
};

// BIOS equipment word bits 4-5 = 11: the initial video mode is 80x25 monochrome.
inline constexpr uint16_t kEquipmentMonochrome = 0x0030;
inline constexpr uint16_t kEquipmentColour80 = 0x0020;

// What waitKeyOrReady found.
inline constexpr int kWaitTimedOut = 0;
inline constexpr int kWaitKey = 1;
inline constexpr int kWaitReady = 2;

// What a backend provides. Every call gets the backend's own context.
struct MachineBackend {
  void* context = nullptr;
  // Shows the current cells and cursor on the display.
  void (*present)(void* context) = nullptr;
  // Waits up to timeoutMs (negative: without limit) for a key; true when one is waiting.
  bool (*keyWaiting)(void* context, int timeoutMs) = nullptr;
  // Removes and returns the waiting key as a BIOS key word (scan code << 8 | character), or
  // KeyWordEndOfInput when the input has ended (end of file, hang-up).
  KeyWord (*takeKey)(void* context) = nullptr;
  // Monotonic time in microseconds.
  uint64_t (*microseconds)(void* context) = nullptr;
  // Waits up to timeoutMs for a key or for fd (none when negative) to be ready for events
  // (poll() bits): kWaitKey, kWaitReady, or kWaitTimedOut. Null: the descriptor alone is polled.
  int (*waitKeyOrReady)(void* context, int fd, short events, int timeoutMs) = nullptr;
  // Sleeps; the terminal shows the current frame first.
  void (*sleepMicroseconds)(void* context, uint32_t duration) = nullptr;
  // The warning sound.
  void (*bell)(void* context) = nullptr;
  // The cells the display has room for (a terminal's size). Null: 80 x 25.
  GridSize (*displaySize)(void* context) = nullptr;
  // An environment variable, or null.
  const char* (*environment)(void* context, const char* name) = nullptr;
  // Input has ended: restore the display and end the program (exit code 0). Never returns; the
  // functions are [[noreturn]], but a pointer cannot carry the attribute.
  void (*endOfInput)(void* context) = nullptr;
};

// A cell of the grid, column and row from 0; -1 where there is none.
struct GridCell {
  int column = -1;
  int row = -1;
};

// The state a real PC keeps in its video buffer, BIOS data area and adapter.
struct MachineState {
  uint16_t gridColumns = kGridColumns;  // the text mode's size: the cells in use, row by row
  uint16_t gridRows = kGridRows;
  uint16_t equipmentWord = kEquipmentColour80;
  uint8_t videoMode = 3;
  uint16_t columnsWord = kGridColumns;
  uint8_t lastRowByte = kGridRows - 1;
  uint16_t cursorShape = 0x0607;
  uint8_t cursorColumn = 0;  // 0-based
  uint8_t cursorRow = 0;     // 0-based
  // The cell of the last KeyWordClick taken, set by the backend that hands it out (a cell
  // outside the grid when the terminal around it was clicked).
  GridCell click;
  // The screen takes the display's size: a resize of the display is handed out as
  // KeyWordResize. Off for a size of the reader's choice and in overlay mode.
  bool followsDisplay = false;
  // A KeyWordResize was taken and the screen is not laid out anew yet: every key read returns
  // it again, so that each key loop in turn closes.
  bool resizeTaken = false;
  // Set with resizeTaken, cleared at the next key wait after clearResize: the frames between
  // are not shown, so closing and reopening windows is neither seen nor animated.
  bool framesHeld = false;
  MachineBackend backend;
};

// The one machine the program runs on. Installing a backend resets the state and blanks the
// grid.
MachineState& machine();
void installBackend(const MachineBackend& backend);

// The text video buffer, room for the largest mode. It stays out of MachineState, whose start
// values the compiler may store in the program's file: the buffer's are all zeros, which take
// no room there.
extern uint8_t videoBuffer[kMaxGridBytes];

// The text video buffer: gridColumns x gridRows cells of (character, attribute), row-major.
// Colour (B800h) and monochrome (B000h) segments both address this grid.
inline uint8_t* videoCells() {
  return videoBuffer;
}
inline int gridColumns() {
  return machine().gridColumns;
}
inline int gridRows() {
  return machine().gridRows;
}
inline int gridBytes() {
  return gridColumns() * gridRows() * 2;
}

// Interrupt 11h and 10h/0Fh, the columns word at 0040:004A and the byte at 0040:0084 that holds
// the number of rows less one.
uint16_t biosEquipmentWord();
uint8_t biosVideoMode();
uint16_t biosColumnsWord();
uint8_t biosLastRowByte();

// The text mode nearest to the size asked for: at least 80 x 25, at most the largest mode.
GridSize textModeSize(GridSize wanted);
// Interrupt 10h's mode set, for the text mode textModeSize gives for columns x rows: the grid
// blank, the cursor at the top left, and the BIOS words telling the size.
void biosSetTextMode(int columns, int rows);

// The cells the display has room for, from the backend.
GridSize displaySize();

// Interrupt 10h, services 01h, 02h, 03h (page 0; columns and rows from 0).
void biosSetCursorShape(uint16_t shape);
uint16_t biosCursorShape();
void biosSetCursorPosition(int column, int row);
int biosCursorColumn();
int biosCursorRow();

// The tick count at 0040:006C: 18.2065 ticks a second since the backend was installed.
uint32_t biosTickCount();

// Interrupt 16h service 01h: is a key waiting? Never blocks.
bool biosKeyWaiting();
// Interrupt 16h service 00h: shows the frame, then blocks without using the CPU until a key
// arrives and returns its key word. When input has ended the program ends here, cleanly. While a
// resize is taken (resizeTaken) it returns KeyWordResize at once; a resize word that would not
// change the text mode's size is passed over.
KeyWord biosReadKey();
// The same, except that a resize is left pending for a later biosReadKey: it waits for a real
// key (a window kept at its size until the reader answers it).
KeyWord biosReadKeyHoldingResize();
// Takes the key waiting (as waitKeyOrReady found it) without showing the frame; a resize the
// screen takes is noted as biosReadKey notes it.
KeyWord biosTakeKeyWord();
// The screen has been laid out for the display's new size: keys are read again.
void clearResize();

// Waits up to timeoutMs for a key or for fd to be ready for events, whichever comes first,
// without showing the frame; a key stays waiting. Returns kWaitKey, kWaitReady or kWaitTimedOut.
int waitKeyOrReady(int fd, short events, int timeoutMs);

// The backend's monotonic clock in microseconds (the headless one is fake).
uint64_t clockMicroseconds();

// The speaker: one short warning sound.
void biosBell();

// Shows the frame now (between animation steps).
void presentFrame();
// Shows the frame, then sleeps.
void sleepMicroseconds(uint32_t duration);

// The environment, through the backend so tests can set it.
const char* environmentValue(const char* name);
