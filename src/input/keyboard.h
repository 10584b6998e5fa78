// Keys as KeyCodes, accent-aware upper-casing, and the warning sound.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/key_words.h"

// The KeyCodes the key loops act on, each made from its key word.
inline constexpr KeyCode KeyCtrlC = keyCodeOf(KeyWordCtrlC);
inline constexpr KeyCode KeyBackspace = keyCodeOf(KeyWordBackspace);
inline constexpr KeyCode KeyTab = keyCodeOf(KeyWordTab);
inline constexpr KeyCode KeyCtrlEnter = keyCodeOf(KeyWordCtrlEnter);
inline constexpr KeyCode KeyEnter = keyCodeOf(KeyWordEnter);
inline constexpr KeyCode KeyCtrlP = keyCodeOf(KeyWordCtrlP);
inline constexpr KeyCode KeyCtrlR = keyCodeOf(KeyWordCtrlR);
inline constexpr KeyCode KeyCtrlT = keyCodeOf(KeyWordCtrlT);
inline constexpr KeyCode KeyCtrlW = keyCodeOf(KeyWordCtrlW);
inline constexpr KeyCode KeyCtrlY = keyCodeOf(KeyWordCtrlY);
inline constexpr KeyCode KeyCtrlZ = keyCodeOf(KeyWordCtrlZ);
inline constexpr KeyCode KeyEsc = keyCodeOf(KeyWordEsc);
inline constexpr KeyCode KeySpace = keyCodeOf(KeyWordSpace);
inline constexpr KeyCode KeyF1 = keyCodeOf(KeyWordF1);
inline constexpr KeyCode KeyF2 = keyCodeOf(KeyWordF2);
inline constexpr KeyCode KeyF3 = keyCodeOf(KeyWordF3);
inline constexpr KeyCode KeyF4 = keyCodeOf(KeyWordF4);
inline constexpr KeyCode KeyF5 = keyCodeOf(KeyWordF5);
inline constexpr KeyCode KeyF6 = keyCodeOf(KeyWordF6);
inline constexpr KeyCode KeyF7 = keyCodeOf(KeyWordF7);
inline constexpr KeyCode KeyF8 = keyCodeOf(KeyWordF8);
inline constexpr KeyCode KeyF9 = keyCodeOf(KeyWordF9);
inline constexpr KeyCode KeyF10 = keyCodeOf(KeyWordF10);
inline constexpr KeyCode KeyF11 = keyCodeOf(KeyWordF11);
inline constexpr KeyCode KeyF12 = keyCodeOf(KeyWordF12);
inline constexpr KeyCode KeyHome = keyCodeOf(KeyWordHome);
inline constexpr KeyCode KeyUp = keyCodeOf(KeyWordUp);
inline constexpr KeyCode KeyPgUp = keyCodeOf(KeyWordPgUp);
inline constexpr KeyCode KeyLeft = keyCodeOf(KeyWordLeft);
inline constexpr KeyCode KeyRight = keyCodeOf(KeyWordRight);
inline constexpr KeyCode KeyEnd = keyCodeOf(KeyWordEnd);
inline constexpr KeyCode KeyDown = keyCodeOf(KeyWordDown);
inline constexpr KeyCode KeyPgDn = keyCodeOf(KeyWordPgDn);
inline constexpr KeyCode KeyIns = keyCodeOf(KeyWordIns);
inline constexpr KeyCode KeyDel = keyCodeOf(KeyWordDel);
inline constexpr KeyCode KeyCtrlLeft = keyCodeOf(KeyWordCtrlLeft);
inline constexpr KeyCode KeyCtrlRight = keyCodeOf(KeyWordCtrlRight);
inline constexpr KeyCode KeyCtrlEnd = keyCodeOf(KeyWordCtrlEnd);
inline constexpr KeyCode KeyCtrlPgDn = keyCodeOf(KeyWordCtrlPgDn);
inline constexpr KeyCode KeyCtrlHome = keyCodeOf(KeyWordCtrlHome);
inline constexpr KeyCode KeyCtrlPgUp = keyCodeOf(KeyWordCtrlPgUp);
inline constexpr KeyCode KeyShiftF8 = keyCodeOf(KeyWordShiftF8);
inline constexpr KeyCode KeyAltLeft = keyCodeOf(KeyWordAltLeft);
// The mouse: a wheel word for each row a notch moves; a click, its cell in machine().click.
inline constexpr KeyCode KeyWheelUp = keyCodeOf(KeyWordWheelUp);
inline constexpr KeyCode KeyWheelDown = keyCodeOf(KeyWordWheelDown);
inline constexpr KeyCode KeyClick = keyCodeOf(KeyWordClick);
// The screen is to be laid out for the display's new size: every key loop closes (a window that
// keeps the reader's place records it first), and readKey gives it again until clearResize.
inline constexpr KeyCode KeyResize = keyCodeOf(KeyWordResize);

// The letters that answer yes/no questions, compared after upperChar.
inline constexpr uint16_t yesKey = 0x59;
inline constexpr uint16_t noKey = 0x4E;

// Paired by position: upperChar maps accentLower[i] to accentUpper[i].
extern const uint8_t accentLower[25];
extern const uint8_t accentUpper[25];

// Waits for the next key (the frame is shown first; no CPU is used while waiting).
KeyCode readKey();
// The same, a resize left pending: for a window kept at its size until the reader answers it.
KeyCode readKeyHoldingResize();
// A resize has been taken and the screen is not laid out anew yet.
bool resizePending();
// 0 when no key is waiting, otherwise not 0; the key stays waiting.
uint16_t pollKey();

// upperChar of every byte: the one fold table, so a scan folds a character with one load. It is
// code page 437's (the accent tables above) until a document with its own characters gives its
// case pairs (setUpperCase).
const std::array<uint8_t, 256>& upperTable();
uint16_t upperChar(uint16_t code);
// The fold of the open document: upper[b] is what byte b folds to (the byte itself when it has
// no other case). Null: code page 437's again.
void setUpperCase(const uint8_t* upper);
// Upper-cases every byte in place with upperChar; returns the same bytes.
std::span<char> upperString(std::span<char> text);
char* upperString(char* text);

// The byte a key types into a text: its character from 0x20 up, the document's own character at
// a control value (kOwnCharacterScan), or -1 for a key that types nothing.
constexpr int typedByte(KeyCode key) {
  if (key >= 0x20 && key <= 0xFF) return key;
  return (key >> 8) == kOwnCharacterScan ? key & 0xFF : -1;
}

// A short tone: a terminal has one sound, the bell.
void beep();
// The input field's refusal: one short warning sound.
void warnBeep();
