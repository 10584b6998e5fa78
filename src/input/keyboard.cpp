#include "input/keyboard.h"

#include <cstring>

#include "platform/machine.h"

const uint8_t accentLower[25] = {0x84, 0x82, 0x94, 0x81, 0x8A, 0xA4, 0x87, 0x8C, 0x86,
                                 0x85, 0xA0, 0x91, 0x88, 0x83, 0x89, 0x8B, 0x8D, 0x93,
                                 0x95, 0x96, 0x97, 0x98, 0xA1, 0xA2, 0xA3};
const uint8_t accentUpper[25] = {0x8E, 0x90, 0x99, 0x9A, 0x45, 0xA5, 0x80, 0x49, 0x8F,
                                 0x41, 0x41, 0x92, 0x45, 0x41, 0x45, 0x49, 0x49, 0x4F,
                                 0x4F, 0x55, 0x55, 0x59, 0x49, 0x4F, 0x55};

KeyCode readKey() {
  return keyCodeOf(biosReadKey());
}

KeyCode readKeyHoldingResize() {
  return keyCodeOf(biosReadKeyHoldingResize());
}

bool resizePending() {
  return machine().resizeTaken;
}

uint16_t pollKey() {
  return biosKeyWaiting() ? 1 : 0;
}

namespace {

std::array<uint8_t, 256> foldTable;
bool foldSet = false;

uint16_t cp437Upper(uint16_t code) {
  if (code >= 33 && code <= 127) return (code >= 'a' && code <= 'z') ? code - 0x20 : code;
  for (int i = 0; i < 25; ++i) {
    if (accentLower[i] == code) return accentUpper[i];
  }
  return code;
}

}  // namespace

uint16_t upperChar(uint16_t code) {
  return code >= 256 ? code : upperTable()[code];
}

// Built on first use: the viewer carries the two short accent tables, not this.
const std::array<uint8_t, 256>& upperTable() {
  if (!foldSet) setUpperCase(nullptr);
  return foldTable;
}

void setUpperCase(const uint8_t* upper) {
  for (int c = 0; c < 256; ++c) {
    foldTable[c] = upper ? upper[c] : static_cast<uint8_t>(cp437Upper(static_cast<uint16_t>(c)));
  }
  foldSet = true;
}

std::span<char> upperString(std::span<char> text) {
  for (char& c : text) c = static_cast<char>(upperChar(static_cast<uint8_t>(c)));
  return text;
}

char* upperString(char* text) {
  upperString(std::span<char>(text, std::strlen(text)));
  return text;
}

void beep() {
  biosBell();
}

// Two bursts on the PC speaker blend into one bell on a terminal; ringing it twice in a row
// only doubles the noise.
void warnBeep() {
  beep();
}
