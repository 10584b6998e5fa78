/*
 * Turns cell attributes, cursor targets and characters into terminal escape sequences, appended to
 * AnsiWriter::out. chooseDisplay picks the colour mode, and styleOfAttribute maps an attribute to
 * a TermStyle for that mode. writeCursorMove, writeStyle and writeGlyph then compare the request
 * with the state held in the writer, emit the difference and update that state. The state must
 * match the real terminal: after output from elsewhere, positionKnown and styleKnown have to be
 * cleared, which forces an absolute move and a full reset.
 */
#include "platform/ansi_writer.h"

#include <array>
#include <initializer_list>

#include "platform/cp437.h"

namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) in ANSI numbers.
constexpr uint8_t kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA palette of the 16 text colours.
constexpr uint32_t kVgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The channel values of the 6x6x6 colour cube; the steps are uneven, so entries are compared by
// distance and not computed by division.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

constexpr int channel(uint32_t rgb, int shift) {
  return static_cast<int>((rgb >> shift) & 0xFF);
}

constexpr int distance(uint32_t a, int r, int g, int b) {
  int dr = channel(a, 16) - r;
  int dg = channel(a, 8) - g;
  int db = channel(a, 0) - b;
  return dr * dr + dg * dg + db * db;
}

// Entries 0-15 of the palette are the theme's: only the fixed cube (16-231) and grey ramp
// (232-255) keep light grey apart from white whatever the theme.
constexpr uint8_t nearestFixedEntry(uint32_t rgb) {
  int best = 16;
  // Above the greatest possible distance, 3 * 255 * 255 = 195075, so the first entry tried
  // replaces it.
  int bestDistance = 1 << 30;
  for (int i = 16; i < 256; ++i) {
    int r, g, b;
    // Cube entries are numbered 16 + 36r + 6g + b. VGA blue 0x0000AA (170) is nearest to level
    // 175, b = 3, giving entry 19. Light grey 0xAAAAAA is nearer to the ramp's 168 (entry 248,
    // distance 12) than to the cube's 175 (distance 75).
    if (i < 232) {
      r = kCubeLevels[(i - 16) / 36];
      g = kCubeLevels[(i - 16) / 6 % 6];
      b = kCubeLevels[(i - 16) % 6];
    } else {
      r = g = b = 8 + 10 * (i - 232);
    }
    int d = distance(rgb, r, g, b);
    // The strict comparison lets the lowest entry win a tie.
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return static_cast<uint8_t>(best);
}

constexpr std::array<uint8_t, 16> paletteOfVga() {
  std::array<uint8_t, 16> entries{};
  for (int c = 0; c < 16; ++c) entries[c] = nearestFixedEntry(kVgaRgb[c]);
  return entries;
}

constexpr std::array<uint8_t, 16> kPaletteOfPc = paletteOfVga();

// A shorter s needs no size check, because substr clamps the count; endsWith does need one, or its
// start offset would wrap round and substr would throw.
bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool startsWithAny(std::string_view s, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view p : prefixes) {
    if (startsWith(s, p)) return true;
  }
  return false;
}

// An unset variable matches nothing; the null test must come before the comparison.
bool is(const char* value, std::string_view wanted) {
  return value && value == wanted;
}

void appendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

// "ESC [ n final", with n left out when it is the default 1 (or 0 for absolute moves).
std::string csi(int n, int omitted, char final) {
  std::string s = "\x1B[";
  if (n != omitted) appendNumber(s, n);
  s.push_back(final);
  return s;
}

std::string absoluteMove(int row, int column) {
  std::string s = "\x1B[";
  // Parameters are 1-based and trailing defaults are left out: (0, 0) gives "ESC [ H", (4, 0) "ESC
  // [ 5 H" and (0, 9) "ESC [ 1 ; 10 H".
  if (row > 0 || column > 0) appendNumber(s, row + 1);
  if (column > 0) {
    s.push_back(';');
    appendNumber(s, column + 1);
  }
  s.push_back('H');
  return s;
}

// The rows must differ: a count of 0 would be written out, and terminals take it as 1. cursorMove
// deals with equal rows before it calls this.
std::string verticalMove(int from, int to) {
  return to > from ? csi(to - from, 1, 'B') : csi(from - to, 1, 'A');
}

void keepShorter(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

void addParameter(std::string& params, std::string_view p) {
  if (!params.empty()) params.push_back(';');
  params.append(p);
}

// After a reset (all) a flag needs setting only when it is on; otherwise only when it changed.
void addFlag(std::string& params, bool all, bool on, bool was, const char* onCode,
             const char* offCode) {
  if (all ? on : on != was) addParameter(params, on ? onCode : offCode);
}

}  // namespace

DisplayChoice chooseDisplay(const DisplayEnvironment& env) {
  std::string_view term = env.term ? env.term : "";
  if (term == "dumb") return {true, ColourMode::Monochrome};
  // An empty NO_COLOR counts as unset. An unrecognised SELFDOC_COLOURS matches none of the tests
  // below and leaves the choice to the terminal's variables.
  if (env.noColor && *env.noColor) return {false, ColourMode::Monochrome};
  if (is(env.colours, "16")) return {false, ColourMode::Ansi16};
  if (is(env.colours, "256")) return {false, ColourMode::Palette256};
  if (is(env.colours, "24bit")) return {false, ColourMode::TrueColour};
  // Before COLORTERM, which a terminal emulator leaves behind for whatever runs inside it.
  if (startsWithAny(term, {"vt52", "vt100", "vt102", "vt220"})) {
    return {false, ColourMode::Monochrome};
  }
  if (is(env.colorTerm, "truecolor") || is(env.colorTerm, "24bit") || endsWith(term, "-direct")) {
    return {false, ColourMode::TrueColour};
  }
  // xterm has had 256 colours for decades; the emulators that use these names have them too.
  if (term.find("256color") != std::string_view::npos ||
      startsWithAny(term, {"xterm", "screen", "tmux", "rxvt-unicode", "alacritty", "foot", "kitty",
                           "wezterm", "contour", "konsole", "gnome", "putty"})) {
    return {false, ColourMode::Palette256};
  }
  return {false, ColourMode::Ansi16};
}

uint32_t vgaRgbOf(uint8_t pcColour) {
  return kVgaRgb[pcColour & 0x0F];
}

uint8_t paletteIndexOf(uint8_t pcColour) {
  return kPaletteOfPc[pcColour & 0x0F];
}

TermStyle styleOfAttribute(uint8_t attribute, ColourMode mode) {
  TermStyle s;
  s.blink = (attribute & 0x80) != 0;
  if (mode == ColourMode::Monochrome) {
    s.reverse = (attribute & 0x70) != 0;
    s.bold = (attribute & 0x08) != 0;
    // The mask leaves out intensity and blink, so 0x01, 0x09 and 0x81 are all underlined, while
    // 0x11 has a background and is inverse instead.
    s.underline = (attribute & 0x77) == 0x01;
    return s;
  }
  s.foreground = attribute & 0x0F;
  s.background = (attribute >> 4) & 0x07;
  return s;
}

std::string colourParameter(uint8_t pcColour, bool background, ColourMode mode) {
  // Must come before the masking below, which would turn 0xFF into 15, white.
  if (pcColour == kTerminalColour) return background ? "49" : "39";
  std::string p;
  if (mode == ColourMode::TrueColour) {
    uint32_t rgb = kVgaRgb[pcColour & 0x0F];
    p = background ? "48;2;" : "38;2;";
    appendNumber(p, static_cast<int>(rgb >> 16));
    p.push_back(';');
    appendNumber(p, static_cast<int>((rgb >> 8) & 0xFF));
    p.push_back(';');
    appendNumber(p, static_cast<int>(rgb & 0xFF));
    return p;
  }
  if (mode == ColourMode::Palette256) {
    p = background ? "48;5;" : "38;5;";
    appendNumber(p, paletteIndexOf(pcColour));
    return p;
  }
  // PC light red 12 as foreground gives 30 + 60 + 1 = 91; PC light blue 9 as background gives 40 +
  // 60 + 4 = 104.
  int base = background ? 40 : 30;
  if (pcColour & 0x08) base += 60;  // the bright colours: 90-97, 100-107
  appendNumber(p, base + kAnsiOfPc[pcColour & 0x07]);
  return p;
}

std::string cursorMove(const AnsiWriter& w, int row, int column) {
  if (w.positionKnown && w.row == row && w.column == column) return {};
  std::string best = absoluteMove(row, column);
  // Relative moves need a known start, so only the absolute one will do here.
  if (!w.positionKnown) return best;
  if (row == w.row) {
    if (column > w.column) keepShorter(best, csi(column - w.column, 1, 'C'));
    if (column < w.column) keepShorter(best, csi(w.column - column, 1, 'D'));
    keepShorter(best, csi(column + 1, 1, 'G'));
    if (column == 0) keepShorter(best, "\r");
    return best;
  }
  if (column == w.column) {
    keepShorter(best, verticalMove(w.row, row));
    keepShorter(best, csi(row + 1, 1, 'd'));
  }
  // Going from (9, 30) to (10, 0), "\r" and "ESC [ B" take 4 bytes against 5 for "ESC [ 11 H". On
  // equal length keepShorter stays with the earlier candidate.
  if (column == 0) keepShorter(best, "\r" + verticalMove(w.row, row));
  return best;
}

void writeCursorMove(AnsiWriter& w, int row, int column) {
  w.out += cursorMove(w, row, column);
  w.row = row;
  w.column = column;
  w.positionKnown = true;
}

void writeStyle(AnsiWriter& w, const TermStyle& style) {
  if (w.styleKnown && w.style == style) return;
  std::string params;
  bool all = !w.styleKnown;
  // The reset has to be the first parameter, since it would undo those before it. With the style
  // unknown, grey on black in Ansi16 gives "0;37;40"; going on to white on blue then gives
  // "97;44".
  if (all) addParameter(params, "0");
  if (w.mode != ColourMode::Monochrome) {
    // The reset gives the terminal's own colours: they need no parameter after it.
    if (all ? style.foreground != kTerminalColour : style.foreground != w.style.foreground) {
      addParameter(params, colourParameter(style.foreground, false, w.mode));
    }
    if (all ? style.background != kTerminalColour : style.background != w.style.background) {
      addParameter(params, colourParameter(style.background, true, w.mode));
    }
  }
  addFlag(params, all, style.bold, w.style.bold, "1", "22");
  addFlag(params, all, style.underline, w.style.underline, "4", "24");
  addFlag(params, all, style.reverse, w.style.reverse, "7", "27");
  addFlag(params, all, style.blink, w.style.blink, "5", "25");
  // An empty list would make "ESC [ m", a full reset. Monochrome styles from styleOfAttribute all
  // keep the default colours, so two that differ do so in a flag, and the list has an entry.
  w.out += "\x1B[" + params + "m";
  w.style = style;
  w.styleKnown = true;
}

void writeGlyph(AnsiWriter& w, uint8_t character) {
  w.out += byteUtf8(character);
  ++w.column;
  // At the last column the cursor stays put (or waits to wrap): better not rely on it.
  if (w.column >= w.terminalColumns) w.positionKnown = false;
}
