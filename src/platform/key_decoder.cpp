#include "platform/key_decoder.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/key_words.h"

namespace {

struct Sequence {
  std::string_view bytes;
  KeyWord word;
};

// Every sequence the decoder knows, in its unmodified form. A modified form (CSI 1;5D,
// CSI 5;5~, rxvt's CSI 5^) is folded to the form here plus a modifier; see kModified.
constexpr Sequence kSequences[] = {
    // Cursor keys, Home and End: xterm normal and application mode.
    {"\x1B[A", KeyWordUp},
    {"\x1B[B", KeyWordDown},
    {"\x1B[C", KeyWordRight},
    {"\x1B[D", KeyWordLeft},
    {"\x1B[H", KeyWordHome},
    {"\x1B[F", KeyWordEnd},
    {"\x1BOA", KeyWordUp},
    {"\x1BOB", KeyWordDown},
    {"\x1BOC", KeyWordRight},
    {"\x1BOD", KeyWordLeft},
    {"\x1BOH", KeyWordHome},
    {"\x1BOF", KeyWordEnd},
    // The editing keys; 1~ 4~ are Home and End in tmux and the Linux console, 7~ 8~ in rxvt.
    {"\x1B[1~", KeyWordHome},
    {"\x1B[2~", KeyWordIns},
    {"\x1B[3~", KeyWordDel},
    {"\x1B[4~", KeyWordEnd},
    {"\x1B[5~", KeyWordPgUp},
    {"\x1B[6~", KeyWordPgDn},
    {"\x1B[7~", KeyWordHome},
    {"\x1B[8~", KeyWordEnd},
    // F1-F4 as SS3 P-S; CSI P-S is their base when a modifier makes them CSI 1;mP.
    {"\x1BOP", KeyWordF1},
    {"\x1BOQ", KeyWordF2},
    {"\x1BOR", KeyWordF3},
    {"\x1BOS", KeyWordF4},
    {"\x1B[P", KeyWordF1},
    {"\x1B[Q", KeyWordF2},
    {"\x1B[R", KeyWordF3},
    {"\x1B[S", KeyWordF4},
    // rxvt F1-F5, then F5-F12 as everyone sends them.
    {"\x1B[11~", KeyWordF1},
    {"\x1B[12~", KeyWordF2},
    {"\x1B[13~", KeyWordF3},
    {"\x1B[14~", KeyWordF4},
    {"\x1B[15~", KeyWordF5},
    {"\x1B[17~", KeyWordF6},
    {"\x1B[18~", KeyWordF7},
    {"\x1B[19~", KeyWordF8},
    {"\x1B[20~", KeyWordF9},
    {"\x1B[21~", KeyWordF10},
    {"\x1B[23~", KeyWordF11},
    {"\x1B[24~", KeyWordF12},
    // Linux console and rxvt: Shift-F3..F10 arrive as F13..F20 (Shift-F1/F2 are F11/F12).
    {"\x1B[25~", KeyWordShiftF3},
    {"\x1B[26~", KeyWordShiftF4},
    {"\x1B[28~", KeyWordShiftF5},
    {"\x1B[29~", KeyWordShiftF6},
    {"\x1B[31~", KeyWordShiftF7},
    {"\x1B[32~", KeyWordShiftF8},
    {"\x1B[33~", KeyWordShiftF9},
    {"\x1B[34~", KeyWordShiftF10},
    // Linux console F1-F5.
    {"\x1B[[A", KeyWordF1},
    {"\x1B[[B", KeyWordF2},
    {"\x1B[[C", KeyWordF3},
    {"\x1B[[D", KeyWordF4},
    {"\x1B[[E", KeyWordF5},
    // Shift-Tab.
    {"\x1B[Z", KeyWordShiftTab},
    // rxvt: Ctrl-arrows as SS3 a-d, Shift-arrows as CSI a-d.
    {"\x1BOa", KeyWordCtrlUp},
    {"\x1BOb", KeyWordCtrlDown},
    {"\x1BOc", KeyWordCtrlRight},
    {"\x1BOd", KeyWordCtrlLeft},
    {"\x1B[a", KeyWordUp},
    {"\x1B[b", KeyWordDown},
    {"\x1B[c", KeyWordRight},
    {"\x1B[d", KeyWordLeft},
    // Ctrl-Enter from terminals with modifyOtherKeys or CSI u.
    {"\x1B[27;5;13~", KeyWordCtrlEnter},
    {"\x1B[13;5u", KeyWordCtrlEnter},
    // The keypad in application mode.
    {"\x1BOM", KeyWordEnter},
    {"\x1BOj", KeyWordPadStar},
    {"\x1BOk", KeyWordPadPlus},
    {"\x1BOm", KeyWordPadMinus},
    {"\x1BOn", KeyWordPadDot},
    {"\x1BOo", KeyWordPadSlash},
    {"\x1BOp", KeyWordPad0},
    {"\x1BOq", KeyWordPad1},
    {"\x1BOr", KeyWordPad2},
    {"\x1BOs", KeyWordPad3},
    {"\x1BOt", KeyWordPad4},
    {"\x1BOu", KeyWordPad5},
    {"\x1BOv", KeyWordPad6},
    {"\x1BOw", KeyWordPad7},
    {"\x1BOx", KeyWordPad8},
    {"\x1BOy", KeyWordPad9},
};

// The key words of a key with Shift, Ctrl and Alt, as the PC keyboard BIOS gives them.
struct Modified {
  KeyWord plain, shift, ctrl, alt;
};

constexpr Modified kModified[] = {
    {KeyWordF1, KeyWordShiftF1, KeyWordCtrlF1, KeyWordAltF1},
    {KeyWordF2, KeyWordShiftF2, KeyWordCtrlF2, KeyWordAltF2},
    {KeyWordF3, KeyWordShiftF3, KeyWordCtrlF3, KeyWordAltF3},
    {KeyWordF4, KeyWordShiftF4, KeyWordCtrlF4, KeyWordAltF4},
    {KeyWordF5, KeyWordShiftF5, KeyWordCtrlF5, KeyWordAltF5},
    {KeyWordF6, KeyWordShiftF6, KeyWordCtrlF6, KeyWordAltF6},
    {KeyWordF7, KeyWordShiftF7, KeyWordCtrlF7, KeyWordAltF7},
    {KeyWordF8, KeyWordShiftF8, KeyWordCtrlF8, KeyWordAltF8},
    {KeyWordF9, KeyWordShiftF9, KeyWordCtrlF9, KeyWordAltF9},
    {KeyWordF10, KeyWordShiftF10, KeyWordCtrlF10, KeyWordAltF10},
    {KeyWordF11, KeyWordShiftF11, KeyWordCtrlF11, KeyWordAltF11},
    {KeyWordF12, KeyWordShiftF12, KeyWordCtrlF12, KeyWordAltF12},
    {KeyWordHome, KeyWordHome, KeyWordCtrlHome, KeyWordAltHome},
    {KeyWordUp, KeyWordUp, KeyWordCtrlUp, KeyWordAltUp},
    {KeyWordPgUp, KeyWordPgUp, KeyWordCtrlPgUp, KeyWordAltPgUp},
    {KeyWordLeft, KeyWordLeft, KeyWordCtrlLeft, KeyWordAltLeft},
    {KeyWordRight, KeyWordRight, KeyWordCtrlRight, KeyWordAltRight},
    {KeyWordEnd, KeyWordEnd, KeyWordCtrlEnd, KeyWordAltEnd},
    {KeyWordDown, KeyWordDown, KeyWordCtrlDown, KeyWordAltDown},
    {KeyWordPgDn, KeyWordPgDn, KeyWordCtrlPgDn, KeyWordAltPgDn},
    {KeyWordIns, KeyWordIns, KeyWordCtrlIns, KeyWordAltIns},
    {KeyWordDel, KeyWordDel, KeyWordCtrlDel, KeyWordAltDel},
};

// Rows of the PC keyboard: the characters of consecutive scan codes from firstScan.
struct KeyRow {
  std::string_view characters;
  uint8_t firstScan;
};

constexpr KeyRow kKeyRows[] = {
    {"1234567890-=", 0x02}, {"!@#$%^&*()_+", 0x02}, {"qwertyuiop[]", 0x10},
    {"QWERTYUIOP{}", 0x10}, {"asdfghjkl;'`", 0x1E}, {"ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", 0x2B}, {"|ZXCVBNM<>?", 0x2B},  {" ", 0x39},
};

uint8_t scanCodeOf(char c) {
  for (const KeyRow& row : kKeyRows) {
    size_t at = row.characters.find(c);
    if (at != std::string_view::npos) return static_cast<uint8_t>(row.firstScan + at);
  }
  return 0;
}

KeyWord word(uint8_t scan, uint8_t character) {
  return static_cast<KeyWord>(scan << 8 | character);
}

// A key that arrives as one byte below 0x80 (ESC aside).
KeyWord singleByteWord(uint8_t b) {
  switch (b) {
    case 0x00:
      return KeyWordCtrlSpace;
    case 0x08:
    case 0x7F:
      return KeyWordBackspace;
    case 0x09:
      return KeyWordTab;
    case 0x0A:
      return KeyWordCtrlEnter;  // Ctrl-J: the terminal's Ctrl-Enter
    case 0x0D:
      return KeyWordEnter;
    case 0x1C:
      return KeyWordCtrlBackslash;
    case 0x1D:
      return KeyWordCtrlRightBracket;
    case 0x1E:
      return KeyWordCtrlCaret;
    case 0x1F:
      return KeyWordCtrlUnderscore;
  }
  if (b < 0x20) return word(scanCodeOf(static_cast<char>('a' + b - 1)), b);
  return word(scanCodeOf(static_cast<char>(b)), b);
}

// ESC then a character: Alt with that key. Keys without an Alt code give 0.
KeyWord altWord(uint8_t b) {
  char c = static_cast<char>(b);
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') return word(scanCodeOf(c), 0);
  // Alt with the keys of the digit row has scan codes of its own, in the row's order.
  size_t digit = std::string_view("1234567890-=").find(c);
  if (digit != std::string_view::npos) return static_cast<KeyWord>(KeyWordAlt1 + (digit << 8));
  return 0;
}

KeyWord lookUp(std::string_view bytes) {
  for (const Sequence& s : kSequences) {
    if (s.bytes == bytes) return s.word;
  }
  return 0;
}

// modifier is xterm's parameter: 1 + Shift 1 + Alt 2 + Ctrl 4.
KeyWord withModifier(KeyWord plain, int modifier) {
  int bits = modifier - 1;
  if (bits == 0) return plain;
  if (bits < 0 || bits > 15) return 0;
  for (const Modified& m : kModified) {
    if (m.plain != plain) continue;
    if (bits & 2) return m.alt;
    if (bits & 4) return m.ctrl;
    return m.shift;
  }
  return 0;
}

bool isDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int numberOf(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

// Pre: bytes is a complete CSI sequence not in kSequences. Folds "CSI 1;m X" to "CSI X" and
// "CSI n;m ~" or rxvt's "CSI n $ ^ @" to "CSI n ~", and applies the modifier.
KeyWord modifiedCsiWord(std::string_view bytes) {
  std::string_view body = bytes.substr(2, bytes.size() - 3);
  char final = bytes.back();
  std::string base = "\x1B[";
  int modifier = 1;
  if (final == '$' || final == '^' || final == '@') {
    if (!isDigits(body)) return 0;
    modifier = final == '$' ? 2 : final == '^' ? 5 : 6;
    base.append(body).push_back('~');
  } else {
    size_t semicolon = body.find(';');
    if (semicolon == std::string_view::npos) return 0;
    std::string_view first = body.substr(0, semicolon);
    std::string_view second = body.substr(semicolon + 1);
    if (!isDigits(first) || !isDigits(second) || second.size() > 2) return 0;
    modifier = numberOf(second);
    if (final == '~') {
      base.append(first).push_back('~');
    } else if (first == "1" && final >= 'A' && final <= 'Z') {
      base.push_back(final);
    } else {
      return 0;
    }
  }
  KeyWord plain = lookUp(base);
  return plain ? withModifier(plain, modifier) : 0;
}

// The wheel scrolls three lines a notch, as it does in most terminal programs.
constexpr int kLinesPerNotch = 3;
// Button bits of a mouse report: Shift, Alt and Ctrl held (motion, 32, stays in the button).
constexpr int kMouseModifiers = 4 | 8 | 16;
constexpr int kWheelUp = 64;
constexpr int kWheelDown = 65;
// X10 reports offset every value by 32, so that each is a printable byte.
constexpr int kX10Offset = 32;

void emit(KeyDecoder& d, KeyWord keyWord);

// One report: button as both forms number it, the cell from 1, whether a button went down. A
// wheel notch up or down gives three wheel words (held modifiers do not change it), a press of
// the left button a click; other buttons, releases, motion and the sideways wheel give nothing.
void mouseReport(KeyDecoder& d, int button, int column, int row, bool press) {
  int plain = button & ~kMouseModifiers;
  if (press && (plain == kWheelUp || plain == kWheelDown)) {
    for (int i = 0; i < kLinesPerNotch; ++i)
      emit(d, plain == kWheelUp ? KeyWordWheelUp : KeyWordWheelDown);
  } else if (press && plain == 0) {
    emit(d, KeyWordClick);
    d.clicks.push_back({column, row});
  }
}

// Pre: bytes is a complete CSI sequence starting ESC [ <. An SGR mouse report is
// CSI < button ; column ; row, ending M for a press and m for a release.
void sgrMouseReport(KeyDecoder& d, std::string_view bytes) {
  std::string_view body = bytes.substr(3, bytes.size() - 4);
  size_t first = body.find(';');
  size_t second = body.rfind(';');
  if (first == second) return;
  std::string_view button = body.substr(0, first);
  std::string_view column = body.substr(first + 1, second - first - 1);
  std::string_view row = body.substr(second + 1);
  for (std::string_view number : {button, column, row})
    if (!isDigits(number) || number.size() > 4) return;
  if (button.size() > 3) return;
  mouseReport(d, numberOf(button), numberOf(column), numberOf(row), bytes.back() == 'M');
}

void emit(KeyDecoder& d, KeyWord keyWord) {
  if (keyWord) d.keys.push_back(keyWord);
}

// In a paste only text arrives: characters, Tab, and line ends as Enter (CR LF counts once).
void pasteByte(KeyDecoder& d, uint8_t b) {
  bool afterCr = d.pasteAfterCr;
  d.pasteAfterCr = b == 0x0D;
  if (b == 0x0D || (b == 0x0A && !afterCr)) {
    emit(d, KeyWordEnter);
  } else if (b == 0x09 || (b >= 0x20 && b < 0x7F)) {
    emit(d, singleByteWord(b));
  }
}

void resetSequence(KeyDecoder& d) {
  d.state = DecodeState::Ground;
  d.sequenceLength = 0;
  d.sequenceTooLong = false;
}

void appendToSequence(KeyDecoder& d, uint8_t b) {
  if (d.sequenceLength < static_cast<int>(sizeof d.sequence)) {
    d.sequence[d.sequenceLength++] = static_cast<char>(b);
  } else {
    d.sequenceTooLong = true;
  }
}

void startSequence(KeyDecoder& d) {
  resetSequence(d);
  d.state = DecodeState::Escape;
  appendToSequence(d, 0x1B);
}

void decodeSequence(KeyDecoder& d, std::string_view bytes) {
  if (bytes == "\x1B[200~") {
    d.pasting = true;
    d.pasteAfterCr = false;
    return;
  }
  if (bytes == "\x1B[201~") {
    d.pasting = false;
    return;
  }
  // A mode report, CSI ? mode ; state $ y: only the left/right margin mode is asked about.
  if (bytes.starts_with("\x1B[?") && bytes.ends_with("$y")) {
    std::string_view report = bytes.substr(3, bytes.size() - 5);
    if (report.size() == 4 && report.starts_with("69;") && isDigits(report.substr(3))) {
      d.marginModeReport = report[3] - '0';
    }
    return;
  }
  if (d.pasting) return;
  if (KeyWord w = lookUp(bytes)) return emit(d, w);
  if (bytes.substr(0, 3) == "\x1B[<") return sgrMouseReport(d, bytes);
  if (bytes[1] == '[') emit(d, modifiedCsiWord(bytes));
}

void finishSequence(KeyDecoder& d, uint8_t finalByte) {
  appendToSequence(d, finalByte);
  bool keep = !d.sequenceTooLong;
  std::string_view bytes(d.sequence, d.sequenceLength);
  resetSequence(d);
  if (keep) decodeSequence(d, bytes);
}

void startUtf8(KeyDecoder& d, uint8_t b, bool drop) {
  int missing = b >= 0xC2 && b <= 0xDF   ? 1
                : b >= 0xE0 && b <= 0xEF ? 2
                : b >= 0xF0 && b <= 0xF4 ? 3
                                         : 0;
  if (missing == 0) return;  // a stray continuation byte or an invalid lead byte
  d.state = DecodeState::Utf8;
  d.utf8Missing = static_cast<uint8_t>(missing);
  d.utf8Length = static_cast<uint8_t>(missing + 1);
  d.utf8Value = b & (0x3F >> missing);
  d.utf8Drop = drop;
}

void finishUtf8(KeyDecoder& d) {
  char32_t c = d.utf8Value;
  d.state = DecodeState::Ground;
  bool overlong = (d.utf8Length == 3 && c < 0x800) || (d.utf8Length == 4 && c < 0x10000);
  bool invalid = overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF;
  if (invalid || d.utf8Drop) return;
  // ASCII never arrives as more than one byte.
  int b = byteOfCharacter(c);
  if (b < 0) {
    ++d.refusedCharacters;
    return;
  }
  auto character = static_cast<uint8_t>(b);
  if (d.pasting) {
    d.pasteAfterCr = false;
  }
  bool controlValue = character < 0x20 || character == 0x7F;
  emit(d, word(controlValue ? kOwnCharacterScan : 0, character));
}

void groundByte(KeyDecoder& d, uint8_t b);

void utf8Byte(KeyDecoder& d, uint8_t b) {
  if ((b & 0xC0) != 0x80) {
    d.state = DecodeState::Ground;  // broken character: dropped, the byte starts afresh
    return groundByte(d, b);
  }
  d.utf8Value = d.utf8Value << 6 | (b & 0x3F);
  if (--d.utf8Missing == 0) finishUtf8(d);
}

void escapeByte(KeyDecoder& d, uint8_t b) {
  if (b == 'P') {
    appendToSequence(d, b);
    d.state = DecodeState::Dcs;
    return;
  }
  if (b == '[' || b == 'O') {
    appendToSequence(d, b);
    d.state = b == '[' ? DecodeState::Csi : DecodeState::Ss3;
    return;
  }
  resetSequence(d);
  if (b == 0x1B) {
    if (!d.pasting) emit(d, KeyWordEsc);
    return startSequence(d);
  }
  if (b >= 0x80) return startUtf8(d, b, true);
  if (!d.pasting) emit(d, altWord(b));
}

// A byte that cannot belong to a sequence breaks it: the sequence is dropped and the byte is
// taken on its own (ESC starts the next sequence).
void breakSequence(KeyDecoder& d, uint8_t b) {
  resetSequence(d);
  groundByte(d, b);
}

// Pre: ESC [ M has been read. The button, column and row follow as single bytes of any value,
// each offset by 32; a button of 3 is a release.
void x10MouseByte(KeyDecoder& d, uint8_t b) {
  appendToSequence(d, b);
  if (--d.mouseBytesMissing > 0) return;
  const auto* report = reinterpret_cast<const uint8_t*>(d.sequence + d.sequenceLength - 3);
  int button = report[0] - kX10Offset;
  resetSequence(d);
  if (button < 0) return;
  mouseReport(d, button, report[1] - kX10Offset, report[2] - kX10Offset, (button & 3) != 3);
}

// Pre: ESC [ has been read.
void csiByte(KeyDecoder& d, uint8_t b) {
  if (b == 'M' && d.sequenceLength == 2) {
    d.state = DecodeState::X10Mouse;
    d.mouseBytesMissing = 3;
    return;
  }
  if (b == '[' && d.sequenceLength == 2) {
    appendToSequence(d, b);
    d.state = DecodeState::ConsoleFunction;
    return;
  }
  bool rxvtFinal = b == '$' && isDigits(std::string_view(d.sequence + 2, d.sequenceLength - 2));
  if (b >= 0x40 && b <= 0x7E) return finishSequence(d, b);
  if (rxvtFinal) return finishSequence(d, b);
  if (b >= 0x20 && b <= 0x3F) return appendToSequence(d, b);
  breakSequence(d, b);
}

// Pre: ESC O has been read. Parameter bytes are taken (older forms such as ESC O 5 D) so that
// the whole sequence is swallowed.
void ss3Byte(KeyDecoder& d, uint8_t b) {
  if (b >= 0x40 && b <= 0x7E) return finishSequence(d, b);
  if (b >= 0x30 && b <= 0x3F) return appendToSequence(d, b);
  breakSequence(d, b);
}

// Pre: ESC [ [ has been read (Linux console F1-F5).
void consoleFunctionByte(KeyDecoder& d, uint8_t b) {
  if (b >= 0x40 && b <= 0x7E) return finishSequence(d, b);
  breakSequence(d, b);
}

// The answer to DECRQSS for the cursor shape: ESC P 1 $ r n SP q (0 $ r: not understood).
void decodeControlString(KeyDecoder& d, std::string_view bytes) {
  constexpr std::string_view kHead = "\x1BP1$r";
  constexpr std::string_view kTail = " q";
  if (bytes.size() < kHead.size() + kTail.size()) return;
  if (bytes.substr(0, kHead.size()) != kHead) return;
  if (bytes.substr(bytes.size() - kTail.size()) != kTail) return;
  std::string_view value = bytes.substr(kHead.size(), bytes.size() - kHead.size() - kTail.size());
  if (value.size() > 2 || (!value.empty() && !isDigits(value))) return;
  d.cursorStyleReport = numberOf(value);  // none is 0, the terminal's default
}

void finishControlString(KeyDecoder& d) {
  bool keep = !d.sequenceTooLong;
  std::string_view bytes(d.sequence, d.sequenceLength);
  resetSequence(d);
  if (keep) decodeControlString(d, bytes);
}

// Pre: ESC P has been read. Everything up to the string terminator belongs to the string;
// CAN and SUB cancel it.
void dcsByte(KeyDecoder& d, uint8_t b) {
  if (b == 0x1B) {
    d.state = DecodeState::DcsEscape;
  } else if (b == 0x18 || b == 0x1A) {
    resetSequence(d);
  } else if (b == 0x07) {
    finishControlString(d);
  } else {
    appendToSequence(d, b);
  }
}

// ESC backslash ends the string; ESC and anything else ends it unfinished and starts afresh.
void dcsEscapeByte(KeyDecoder& d, uint8_t b) {
  if (b == '\\') return finishControlString(d);
  startSequence(d);
  escapeByte(d, b);
}

void groundByte(KeyDecoder& d, uint8_t b) {
  if (b == 0x1B) return startSequence(d);
  if (b >= 0x80) return startUtf8(d, b, false);
  if (d.pasting) return pasteByte(d, b);
  emit(d, singleByteWord(b));
}

}  // namespace

void feedKeyDecoder(KeyDecoder& d, uint8_t byte) {
  switch (d.state) {
    case DecodeState::Ground:
      return groundByte(d, byte);
    case DecodeState::Escape:
      return escapeByte(d, byte);
    case DecodeState::Csi:
      return csiByte(d, byte);
    case DecodeState::Ss3:
      return ss3Byte(d, byte);
    case DecodeState::ConsoleFunction:
      return consoleFunctionByte(d, byte);
    case DecodeState::Utf8:
      return utf8Byte(d, byte);
    case DecodeState::Dcs:
      return dcsByte(d, byte);
    case DecodeState::DcsEscape:
      return dcsEscapeByte(d, byte);
    case DecodeState::X10Mouse:
      return x10MouseByte(d, byte);
  }
}

void timeOutKeyDecoder(KeyDecoder& d) {
  std::string_view bytes(d.sequence, d.sequenceLength);
  DecodeState state = d.state;
  resetSequence(d);
  if (d.pasting) return;
  // ESC alone is Esc; ESC [, ESC O and ESC P alone were Alt-[, Alt-O and Alt-P.
  if (state == DecodeState::Escape) emit(d, KeyWordEsc);
  if (state == DecodeState::Csi && bytes == "\x1B[") emit(d, KeyWordAltLeftBracket);
  if (state == DecodeState::Ss3 && bytes == "\x1BO") emit(d, KeyWordAltO);
  if (state == DecodeState::Dcs && bytes == "\x1BP") emit(d, KeyWordAltP);
}

bool keyDecoderMidSequence(const KeyDecoder& d) {
  return d.state != DecodeState::Ground;
}

int escapeTimeoutFor(const char* escDelay) {
  if (!escDelay || !*escDelay) return kDefaultEscapeTimeoutMs;
  int value = 0;
  for (const char* c = escDelay; *c; ++c) {
    if (*c < '0' || *c > '9') return kDefaultEscapeTimeoutMs;
    value = std::min(value * 10 + (*c - '0'), kMaxEscapeTimeoutMs);
  }
  return value;
}
