// Keys as KeyCodes, accent-aware upper-casing, and the warning sound.
#pragma once

#include <cstdint>
#include <span>

// The character code when the key has one, else scan code * 256 + 0x20.
using KeyCode = uint16_t;

inline constexpr KeyCode KeyCtrlC = 0x03;
inline constexpr KeyCode KeyBackspace = 0x08;
inline constexpr KeyCode KeyTab = 0x09;
inline constexpr KeyCode KeyCtrlEnter = 0x0A;
inline constexpr KeyCode KeyEnter = 0x0D;
inline constexpr KeyCode KeyCtrlP = 0x10;
inline constexpr KeyCode KeyCtrlR = 0x12;
inline constexpr KeyCode KeyCtrlT = 0x14;
inline constexpr KeyCode KeyCtrlW = 0x17;
inline constexpr KeyCode KeyCtrlY = 0x19;
inline constexpr KeyCode KeyCtrlZ = 0x1A;
inline constexpr KeyCode KeyEsc = 0x1B;
inline constexpr KeyCode KeySpace = 0x20;
inline constexpr KeyCode KeyF1 = 0x3B20;
inline constexpr KeyCode KeyF2 = 0x3C20;
inline constexpr KeyCode KeyF3 = 0x3D20;
inline constexpr KeyCode KeyF4 = 0x3E20;
inline constexpr KeyCode KeyF5 = 0x3F20;
inline constexpr KeyCode KeyF6 = 0x4020;
inline constexpr KeyCode KeyF7 = 0x4120;
inline constexpr KeyCode KeyF8 = 0x4220;
inline constexpr KeyCode KeyF9 = 0x4320;
inline constexpr KeyCode KeyF10 = 0x4420;
inline constexpr KeyCode KeyF11 = 0x8520;
inline constexpr KeyCode KeyF12 = 0x8620;
inline constexpr KeyCode KeyHome = 0x4720;
inline constexpr KeyCode KeyUp = 0x4820;
inline constexpr KeyCode KeyPgUp = 0x4920;
inline constexpr KeyCode KeyLeft = 0x4B20;
inline constexpr KeyCode KeyRight = 0x4D20;
inline constexpr KeyCode KeyEnd = 0x4F20;
inline constexpr KeyCode KeyDown = 0x5020;
inline constexpr KeyCode KeyPgDn = 0x5120;
inline constexpr KeyCode KeyIns = 0x5220;
inline constexpr KeyCode KeyDel = 0x5320;
inline constexpr KeyCode KeyCtrlLeft = 0x7320;
inline constexpr KeyCode KeyCtrlRight = 0x7420;
inline constexpr KeyCode KeyCtrlEnd = 0x7520;
inline constexpr KeyCode KeyCtrlPgDn = 0x7620;
inline constexpr KeyCode KeyCtrlHome = 0x7720;
inline constexpr KeyCode KeyCtrlPgUp = 0x8420;

// The letters that answer yes/no questions, compared after upperChar.
inline constexpr uint16_t yesKey = 0x59;
inline constexpr uint16_t noKey = 0x4E;

// Paired by position: upperChar maps accentLower[i] to accentUpper[i].
extern const uint8_t accentLower[25];
extern const uint8_t accentUpper[25];

// The KeyCode of a BIOS key word.
inline KeyCode keyCodeOf(uint16_t keyWord) {
  return (keyWord & 0xFF) ? static_cast<KeyCode>(keyWord & 0xFF)
                          : static_cast<KeyCode>((keyWord & 0xFF00) | 0x20);
}

// Waits for the next key (the frame is shown first; no CPU is used while waiting).
KeyCode readKey();
// 0 when no key is waiting, otherwise not 0; the key stays waiting.
uint16_t pollKey();

uint16_t upperChar(uint16_t code);
// Upper-cases every byte in place with upperChar; returns the same bytes.
std::span<char> upperString(std::span<char> text);
char* upperString(char* text);

// A short tone. A terminal has one sound, the bell; cycles and halfPeriod only set its place.
void beep(uint16_t cycles, uint16_t halfPeriod);
// The input field's refusal: one short warning sound.
void warnBeep();
