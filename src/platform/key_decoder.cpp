#include "platform/key_decoder.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace {

constexpr uint16_t kEscWord = 0x011B;
constexpr uint16_t kEnterWord = 0x1C0D;
constexpr uint16_t kCtrlEnterWord = 0x1C0A;
constexpr uint16_t kTabWord = 0x0F09;
constexpr uint16_t kBackspaceWord = 0x0E08;

struct Sequence {
  std::string_view bytes;
  uint16_t word;
};

// Every sequence the decoder knows, in its unmodified form. A modified form (CSI 1;5D,
// CSI 5;5~, rxvt's CSI 5^) is folded to the form here plus a modifier; see kModified.
constexpr Sequence kSequences[] = {
    // Cursor keys, Home and End: xterm normal and application mode.
    {"\x1B[A", 0x4800},
    {"\x1B[B", 0x5000},
    {"\x1B[C", 0x4D00},
    {"\x1B[D", 0x4B00},
    {"\x1B[H", 0x4700},
    {"\x1B[F", 0x4F00},
    {"\x1BOA", 0x4800},
    {"\x1BOB", 0x5000},
    {"\x1BOC", 0x4D00},
    {"\x1BOD", 0x4B00},
    {"\x1BOH", 0x4700},
    {"\x1BOF", 0x4F00},
    // The editing keys; 1~ 4~ are Home and End in tmux and the Linux console, 7~ 8~ in rxvt.
    {"\x1B[1~", 0x4700},
    {"\x1B[2~", 0x5200},
    {"\x1B[3~", 0x5300},
    {"\x1B[4~", 0x4F00},
    {"\x1B[5~", 0x4900},
    {"\x1B[6~", 0x5100},
    {"\x1B[7~", 0x4700},
    {"\x1B[8~", 0x4F00},
    // F1-F4 as SS3 P-S; CSI P-S is their base when a modifier makes them CSI 1;mP.
    {"\x1BOP", 0x3B00},
    {"\x1BOQ", 0x3C00},
    {"\x1BOR", 0x3D00},
    {"\x1BOS", 0x3E00},
    {"\x1B[P", 0x3B00},
    {"\x1B[Q", 0x3C00},
    {"\x1B[R", 0x3D00},
    {"\x1B[S", 0x3E00},
    // rxvt F1-F5, then F5-F12 as everyone sends them.
    {"\x1B[11~", 0x3B00},
    {"\x1B[12~", 0x3C00},
    {"\x1B[13~", 0x3D00},
    {"\x1B[14~", 0x3E00},
    {"\x1B[15~", 0x3F00},
    {"\x1B[17~", 0x4000},
    {"\x1B[18~", 0x4100},
    {"\x1B[19~", 0x4200},
    {"\x1B[20~", 0x4300},
    {"\x1B[21~", 0x4400},
    {"\x1B[23~", 0x8500},
    {"\x1B[24~", 0x8600},
    // Linux console and rxvt: Shift-F3..F10 arrive as F13..F20 (Shift-F1/F2 are F11/F12).
    {"\x1B[25~", 0x5600},
    {"\x1B[26~", 0x5700},
    {"\x1B[28~", 0x5800},
    {"\x1B[29~", 0x5900},
    {"\x1B[31~", 0x5A00},
    {"\x1B[32~", 0x5B00},
    {"\x1B[33~", 0x5C00},
    {"\x1B[34~", 0x5D00},
    // Linux console F1-F5.
    {"\x1B[[A", 0x3B00},
    {"\x1B[[B", 0x3C00},
    {"\x1B[[C", 0x3D00},
    {"\x1B[[D", 0x3E00},
    {"\x1B[[E", 0x3F00},
    // Shift-Tab.
    {"\x1B[Z", 0x0F00},
    // rxvt: Ctrl-arrows as SS3 a-d, Shift-arrows as CSI a-d.
    {"\x1BOa", 0x8D00},
    {"\x1BOb", 0x9100},
    {"\x1BOc", 0x7400},
    {"\x1BOd", 0x7300},
    {"\x1B[a", 0x4800},
    {"\x1B[b", 0x5000},
    {"\x1B[c", 0x4D00},
    {"\x1B[d", 0x4B00},
    // Ctrl-Enter from terminals with modifyOtherKeys or CSI u.
    {"\x1B[27;5;13~", kCtrlEnterWord},
    {"\x1B[13;5u", kCtrlEnterWord},
    // The keypad in application mode.
    {"\x1BOM", kEnterWord},
    {"\x1BOj", 0x372A},
    {"\x1BOk", 0x4E2B},
    {"\x1BOm", 0x4A2D},
    {"\x1BOn", 0x532E},
    {"\x1BOo", 0x352F},
    {"\x1BOp", 0x5230},
    {"\x1BOq", 0x4F31},
    {"\x1BOr", 0x5032},
    {"\x1BOs", 0x5133},
    {"\x1BOt", 0x4B34},
    {"\x1BOu", 0x4C35},
    {"\x1BOv", 0x4D36},
    {"\x1BOw", 0x4737},
    {"\x1BOx", 0x4838},
    {"\x1BOy", 0x4939},
};

// The key words of a key with Shift, Ctrl and Alt, as the PC keyboard BIOS gives them.
struct Modified {
  uint16_t plain, shift, ctrl, alt;
};

constexpr Modified kModified[] = {
    {0x3B00, 0x5400, 0x5E00, 0x6800}, {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00}, {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00}, {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00}, {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000}, {0x4400, 0x5D00, 0x6700, 0x7100},
    {0x8500, 0x8700, 0x8900, 0x8B00}, {0x8600, 0x8800, 0x8A00, 0x8C00},
    {0x4700, 0x4700, 0x7700, 0x9700}, {0x4800, 0x4800, 0x8D00, 0x9800},
    {0x4900, 0x4900, 0x8400, 0x9900}, {0x4B00, 0x4B00, 0x7300, 0x9B00},
    {0x4D00, 0x4D00, 0x7400, 0x9D00}, {0x4F00, 0x4F00, 0x7500, 0x9F00},
    {0x5000, 0x5000, 0x9100, 0xA000}, {0x5100, 0x5100, 0x7600, 0xA100},
    {0x5200, 0x5200, 0x9200, 0xA200}, {0x5300, 0x5300, 0x9300, 0xA300},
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

uint16_t word(uint8_t scan, uint8_t character) {
  return static_cast<uint16_t>(scan << 8 | character);
}

// A key that arrives as one byte below 0x80 (ESC aside).
uint16_t singleByteWord(uint8_t b) {
  switch (b) {
    case 0x00:
      return 0x0300;  // Ctrl-@, Ctrl-Space
    case 0x08:
    case 0x7F:
      return kBackspaceWord;
    case 0x09:
      return kTabWord;
    case 0x0A:
      return kCtrlEnterWord;  // Ctrl-J: the terminal's Ctrl-Enter
    case 0x0D:
      return kEnterWord;
    case 0x1C:
      return 0x2B1C;
    case 0x1D:
      return 0x1B1D;
    case 0x1E:
      return 0x071E;
    case 0x1F:
      return 0x0C1F;
  }
  if (b < 0x20) return word(scanCodeOf(static_cast<char>('a' + b - 1)), b);
  return word(scanCodeOf(static_cast<char>(b)), b);
}

// ESC then a character: Alt with that key. Keys without an Alt code give 0.
uint16_t altWord(uint8_t b) {
  char c = static_cast<char>(b);
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') return word(scanCodeOf(c), 0);
  size_t digit = std::string_view("1234567890-=").find(c);
  if (digit != std::string_view::npos) return word(static_cast<uint8_t>(0x78 + digit), 0);
  return 0;
}

uint16_t lookUp(std::string_view bytes) {
  for (const Sequence& s : kSequences) {
    if (s.bytes == bytes) return s.word;
  }
  return 0;
}

// modifier is xterm's parameter: 1 + Shift 1 + Alt 2 + Ctrl 4.
uint16_t withModifier(uint16_t plain, int modifier) {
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
uint16_t modifiedCsiWord(std::string_view bytes) {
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
  uint16_t plain = lookUp(base);
  return plain ? withModifier(plain, modifier) : 0;
}

// The wheel scrolls three lines a notch, as it does in most terminal programs.
constexpr int kLinesPerNotch = 3;
// Button bits of a mouse report: Shift, Alt and Ctrl held, the wheel.
constexpr int kMouseModifiers = 4 | 8 | 16;
constexpr int kWheelUp = 64;
constexpr int kWheelDown = 65;

// Pre: bytes is a complete CSI sequence starting ESC [ <. An SGR mouse report is
// CSI < button ; column ; row, ending M for a press and m for a release. Only a wheel notch
// up or down gives a key (held modifiers do not change it); clicks, releases, motion and the
// sideways wheel give none.
uint16_t mouseWord(std::string_view bytes) {
  std::string_view body = bytes.substr(3, bytes.size() - 4);
  size_t first = body.find(';');
  size_t second = body.rfind(';');
  if (first == second || bytes.back() != 'M') return 0;
  std::string_view button = body.substr(0, first);
  if (!isDigits(button) || button.size() > 3) return 0;
  if (!isDigits(body.substr(first + 1, second - first - 1)) || !isDigits(body.substr(second + 1))) {
    return 0;
  }
  int wheel = numberOf(button) & ~kMouseModifiers;
  return wheel == kWheelUp ? 0x4800 : wheel == kWheelDown ? 0x5000 : 0;
}

void emit(KeyDecoder& d, uint16_t keyWord) {
  if (keyWord) d.keys.push_back(keyWord);
}

// In a paste only text arrives: characters, Tab, and line ends as Enter (CR LF counts once).
void pasteByte(KeyDecoder& d, uint8_t b) {
  bool afterCr = d.pasteAfterCr;
  d.pasteAfterCr = b == 0x0D;
  if (b == 0x0D || (b == 0x0A && !afterCr)) {
    emit(d, kEnterWord);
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
  if (uint16_t w = lookUp(bytes)) return emit(d, w);
  if (bytes.substr(0, 3) == "\x1B[<") {
    uint16_t w = mouseWord(bytes);
    for (int i = 0; i < kLinesPerNotch; ++i) emit(d, w);
    return;
  }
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
  int b = cp437FromUnicode(c);
  if (b < 0x80) return;  // no CP437 letter for it (ASCII never arrives as more than one byte)
  uint8_t character = static_cast<uint8_t>(b);
  if (d.pasting) {
    d.pasteAfterCr = false;
  }
  emit(d, word(0, character));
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
    if (!d.pasting) emit(d, kEscWord);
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

// Pre: ESC [ M has been read. The button, column and row follow as single bytes of any value;
// none of them gives a key.
void x10MouseByte(KeyDecoder& d) {
  if (--d.mouseBytesMissing == 0) resetSequence(d);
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
      return x10MouseByte(d);
  }
}

void timeOutKeyDecoder(KeyDecoder& d) {
  std::string_view bytes(d.sequence, d.sequenceLength);
  DecodeState state = d.state;
  resetSequence(d);
  if (d.pasting) return;
  // ESC alone is Esc; ESC [, ESC O and ESC P alone were Alt-[, Alt-O and Alt-P.
  if (state == DecodeState::Escape) emit(d, kEscWord);
  if (state == DecodeState::Csi && bytes == "\x1B[") emit(d, 0x1A00);
  if (state == DecodeState::Ss3 && bytes == "\x1BO") emit(d, 0x1800);
  if (state == DecodeState::Dcs && bytes == "\x1BP") emit(d, altWord('P'));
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
