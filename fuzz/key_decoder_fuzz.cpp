// Arbitrary terminal input through the key decoder. The input is the byte stream, with 0xFF as
// an escape: FF FF is the byte FF, FF and any other byte is a pause long enough to time out.
// Every key that comes out must be one the keyboard can give, and a time-out must leave the
// decoder ready for the next key. The decoder reads through a few characters of a document's own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/key_decoder.h"

namespace {

// The scan codes of keys without a character, as the PC keyboard BIOS gives them.
bool knownExtendedScan(uint8_t scan) {
  if (scan == 0x03 || scan == 0x0F) return true;  // Ctrl-@, Shift-Tab
  if (scan >= 0x10 && scan <= 0x19) return true;  // Alt Q-P
  if (scan == 0x1A) return true;                  // Alt-[
  if (scan >= 0x1E && scan <= 0x26) return true;  // Alt A-L
  if (scan >= 0x2C && scan <= 0x32) return true;  // Alt Z-M
  if (scan >= 0x3B && scan <= 0x44) return true;  // F1-F10
  if (scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4C && scan != 0x4E)
    return true;                                  // the editing keys
  if (scan >= 0x54 && scan <= 0x71) return true;  // Shift, Ctrl, Alt F1-F10
  if (scan >= 0x73 && scan <= 0x77) return true;  // Ctrl editing keys
  if (scan >= 0x78 && scan <= 0x83) return true;  // Alt 1-0 - =
  if (scan >= 0x84 && scan <= 0x8D) return true;  // Ctrl-PgUp, F11, F12, Ctrl-Up
  if (scan >= 0x91 && scan <= 0x93) return true;  // Ctrl-Down, Ins, Del
  if (scan == 0x97 || scan == 0x98 || scan == 0x99 || scan == 0x9B || scan == 0x9D) return true;
  if (scan >= 0x9F && scan <= 0xA3) return true;  // Alt editing keys
  if (scan >= 0xF0 && scan <= 0xF2) return true;  // the mouse: wheel up, down, a click
  return false;
}

// A character typed at a control value comes with the scan code of its own, for a byte that
// holds a character of the document's own.
bool knownOwnCharacter(uint16_t word) {
  return (word >> 8) != kOwnCharacterScan || byteIsOwnCharacter(static_cast<uint8_t>(word));
}

void takeKeys(KeyDecoder& d) {
  while (!d.keys.empty()) {
    uint16_t word = d.keys.front();
    d.keys.pop_front();
    bool extended = (word & 0xFF) == 0;
    if ((extended && !knownExtendedScan(static_cast<uint8_t>(word >> 8))) ||
        !knownOwnCharacter(word)) {
      std::fprintf(stderr, "key word %04X is no key\n", word);
      std::abort();
    }
    if (word == KeyWordClick) {
      if (d.clicks.empty()) {
        std::fputs("a click without its cell\n", stderr);
        std::abort();
      }
      d.clicks.pop_front();
    }
  }
}

// The decoder reads through a document's own characters, some of them at control values.
void useSomeOwnCharacters() {
  setOwnCharacter(0x80, U'\u0416', '?');
  setOwnCharacter(0x05, U'\u2192', '>');
  setOwnCharacter(0x1B, U'\u2713', '?');
  setOwnCharacter(0x7F, U'\u0436', '?');
}

void timeOut(KeyDecoder& d) {
  timeOutKeyDecoder(d);
  if (keyDecoderMidSequence(d)) {
    std::fputs("the decoder is still inside a sequence after a time-out\n", stderr);
    std::abort();
  }
  takeKeys(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (useSomeOwnCharacters(), true);
  (void)ready;
  KeyDecoder d;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && i + 1 < size) {
      ++i;
      if (data[i] != 0xFF) {
        timeOut(d);
        continue;
      }
    }
    feedKeyDecoder(d, data[i]);
    if (d.sequenceLength < 0 || d.sequenceLength > static_cast<int>(sizeof d.sequence))
      std::abort();
    takeKeys(d);
  }
  timeOut(d);
  if (!d.clicks.empty()) {
    std::fputs("a cell without its click\n", stderr);
    std::abort();
  }
  // Whatever came before, a plain letter after the pause is that letter.
  feedKeyDecoder(d, 'q');
  if (d.keys.size() != 1 || (d.keys.front() & 0xFF) != 'q') {
    std::fputs("a letter after a time-out did not come out as itself\n", stderr);
    std::abort();
  }
  return 0;
}
