// The backend the tests drive: scripted keys, a fake clock, a settable environment, and a grid
// and cursor to inspect. Nothing reaches a terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_words.h"
#include "platform/machine.h"

struct HeadlessFrame {
  std::vector<uint8_t> cells;  // the grid's gridBytes()
  uint64_t time;               // fake microseconds when it was presented
};

struct Headless {
  std::deque<KeyWord> keys;      // taken from the front
  std::deque<GridCell> clicks;   // the cell of each KeyWordClick in keys, in order
  std::deque<GridSize> resizes;  // the display's size from each KeyWordResize in keys on
  uint64_t now = 0;              // the fake clock in microseconds; sleeping advances it
  std::map<std::string, std::string> env;
  GridSize display = {kGridColumns, kGridRows};  // the room the display has, as a terminal's size
  int presents = 0;
  int bells = 0;
  int keysRead = 0;
  bool recordFrames = false;  // keep a copy of the grid at every present
  std::vector<HeadlessFrame> frames;
  // Once the script is used up, this many Esc keys follow before the test is stopped: the code
  // under test should have left its loops by then.
  int escapesAfterScript = 200;
  // When set, a poll (biosKeyWaiting) finds no key: the scripted keys arrive only while the code
  // waits for one, so code that throws away keys typed ahead keeps the script's keys.
  bool pollsSeeNoKeys = false;
  // A wait for a key or a descriptor (waitKeyOrReady) watches the descriptor for real for up to
  // this long, so that real commands can take data or end; then it finds a key as a poll does,
  // or else moves the fake clock on by the whole time-out.
  int realWaitMs = 2000;
  std::vector<int> presentsAtWaits;  // presents so far at each such wait
};

// Installs h as the machine's backend (the machine state is reset: blank grid, colour adapter
// in mode 3, 80 columns).
void installHeadless(Headless& h);

// Queues a KeyCode as the key word that produces it (keyWordOf).
void pushKey(Headless& h, KeyCode keyCode);
void pushKeys(Headless& h, std::initializer_list<KeyCode> keyCodes);
// Queues a click of the mouse on the grid's cell at column and row (from 0).
void pushClick(Headless& h, int column, int row);
// Queues a resize of the display to columns x rows, which takes effect when its word is taken.
void pushResize(Headless& h, int columns, int rows);
// Queues the bytes of a CP437 string as typed characters.
void pushText(Headless& h, std::string_view cp437);
// Queues the keys a terminal's UTF-8 bytes give, as the key decoder reads them through the open
// document's characters; each character it refuses rings the bell, as the terminal rings it.
void pushTyped(Headless& h, std::string_view utf8);
