// The PC that the viewer was written for, as a small set of calls over a replaceable backend.
//
// The screen code writes cells straight into videoCells(); the BIOS stand-ins below read and set
// the cursor, the clock, the keyboard and the speaker. A backend (the real terminal, or the
// headless one the tests drive) decides how a frame reaches a display and where keys come from.
#pragma once

#include <cstdint>

#include "platform/key_words.h"

inline constexpr int kGridColumns = 80;
inline constexpr int kGridRows = 25;
inline constexpr int kGridBytes = kGridColumns * kGridRows * 2;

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
  uint8_t cells[kGridBytes] = {};
  uint16_t equipmentWord = kEquipmentColour80;
  uint8_t videoMode = 3;
  uint16_t columnsWord = 80;
  uint16_t cursorShape = 0x0607;
  uint8_t cursorColumn = 0;  // 0-based
  uint8_t cursorRow = 0;     // 0-based
  // The cell of the last KeyWordClick taken, set by the backend that hands it out (a cell
  // outside the grid when the terminal around it was clicked).
  GridCell click;
  MachineBackend backend;
};

// The one machine the program runs on. Installing a backend resets the state.
MachineState& machine();
void installBackend(const MachineBackend& backend);

// The text video buffer: 80 x 25 cells of (character, attribute), row-major. Colour (B800h) and
// monochrome (B000h) segments both address this grid.
inline uint8_t* videoCells() {
  return machine().cells;
}

// Interrupt 11h and 10h/0Fh, and the columns word at 0040:004A.
uint16_t biosEquipmentWord();
uint8_t biosVideoMode();
uint16_t biosColumnsWord();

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
// arrives and returns its key word. When input has ended the program ends here, cleanly.
KeyWord biosReadKey();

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
