#include "platform/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/frame_diff.h"
#include "platform/key_decoder.h"
#include "platform/machine.h"
#include "platform/terminal_restore.h"

namespace {

constexpr char kResized = 'w';
constexpr char kContinued = 'c';

struct Terminal {
  bool active = false;
  bool overlay = false;
  int inFd = STDIN_FILENO;
  int outFd = STDOUT_FILENO;
  bool rawModes = false;  // inFd is a terminal in raw mode
  termios raw{};
  std::string enterBytes;  // the modes the session sets, sent again after a stop
  int wakePipe[2] = {-1, -1};
  KeyDecoder decoder;
  uint64_t lastByteAt = 0;
  int escapeTimeoutMs = kDefaultEscapeTimeoutMs;
  bool inputEnded = false;
  FrameRenderer renderer;
  int columns = kGridColumns;
  int rows = kGridRows;
  bool noticeShown = false;
  int cursorShapeUndo = -1;  // the undo that sets the cursor shape back
};

// The machine backend and the signal handlers reach the one session here.
Terminal term;

uint64_t nowMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
}

[[noreturn]] void endProgram() {
  endTerminalChanges();
  term.active = false;
  std::exit(0);
}

// Writes everything, waiting while the terminal is busy. A terminal that went away ends the
// program, its state restored as far as it can be.
void writeOut(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(term.outFd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      pollfd out{term.outFd, POLLOUT, 0};
      poll(&out, 1, 100);
    } else {
      endProgram();
    }
  }
}

void onResize(int) {
  int savedErrno = errno;
  [[maybe_unused]] ssize_t n = write(term.wakePipe[1], &kResized, 1);
  errno = savedErrno;
}

void onContinue(int) {
  int savedErrno = errno;
  [[maybe_unused]] ssize_t n = write(term.wakePipe[1], &kContinued, 1);
  errno = savedErrno;
}

void readTerminalSize() {
  winsize size{};
  bool known =
      ioctl(term.outFd, TIOCGWINSZ, &size) == 0 || ioctl(term.inFd, TIOCGWINSZ, &size) == 0;
  term.columns = known && size.ws_col ? size.ws_col : kGridColumns;
  term.rows = known && size.ws_row ? size.ws_row : kGridRows;
}

bool tooSmall() {
  return term.columns < gridColumns() || term.rows < gridRows();
}

std::string absoluteCursor(int row, int column) {
  return "\x1B[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// Overlay: the last frame stays and the cursor goes to the line below it.
void setOverlayEnding() {
  if (!term.overlay) return;
  if (tooSmall()) return setRestorePrefix("\x1B[0m\x1B[2J\x1B[H");
  int below = term.renderer.originRow + gridRows();
  if (below < term.rows) return setRestorePrefix("\x1B[0m" + absoluteCursor(below, 0));
  setRestorePrefix("\x1B[0m" + absoluteCursor(term.rows - 1, 0) + "\r\n");
}

void applyTerminalSize() {
  readTerminalSize();
  term.noticeShown = false;
  // Too small, the grid is placed all the same: a notice is shown instead until the next resize
  // places it again.
  placeGrid(term.renderer, term.columns, term.rows, gridColumns(), gridRows());
  setOverlayEnding();
}

void showSizeNotice() {
  if (term.noticeShown) return;
  std::string text = "Please make the terminal at least " + std::to_string(gridColumns()) + "x" +
                     std::to_string(gridRows()) + " (it is " + std::to_string(term.columns) + "x" +
                     std::to_string(term.rows) + " now)";
  text.resize(std::min<size_t>(text.size(), static_cast<size_t>(term.columns)));
  writeOut("\x1B[?25l\x1B[0m\x1B[2J\x1B[H" + text);
  term.noticeShown = true;
}

// After a stop the shell may have changed the modes: set them again and repaint everything.
void reenterModes() {
  if (term.rawModes) tcsetattr(term.inFd, TCSANOW, &term.raw);
  writeOut(term.enterBytes);
}

void handleWakeups() {
  char notes[64];
  bool resized = false;
  bool continued = false;
  ssize_t n;
  while ((n = read(term.wakePipe[0], notes, sizeof notes)) > 0) {
    resized = true;
    continued = continued || std::memchr(notes, kContinued, static_cast<size_t>(n));
  }
  if (continued) reenterModes();
  if (!resized) return;
  applyTerminalSize();
  // Taken in turn with the keys; the machine passes it over when the screen keeps its size.
  auto& keys = term.decoder.keys;
  if (std::find(keys.begin(), keys.end(), KeyWordResize) == keys.end())
    keys.push_back(KeyWordResize);
}

// A text mode of another size was set: the grid is placed anew.
bool gridResized() {
  const FrameRenderer& r = term.renderer;
  return r.gridColumns != gridColumns() || r.gridRows != gridRows();
}

void presentNow() {
  if (!term.active) return;
  handleWakeups();
  if (gridResized()) applyTerminalSize();
  if (tooSmall()) return showSizeNotice();
  const MachineState& m = machine();
  FrameRenderer& r = term.renderer;
  renderFrame(r, videoCells(), m.cursorShape, m.cursorColumn, m.cursorRow);
  if (r.writer.out.empty()) return;
  writeOut(r.writer.out);  // the whole frame in one write
  r.writer.out.clear();
}

// The terminal told its cursor shape: that is the one to leave it with.
void takeCursorShapeReport() {
  int style = term.decoder.cursorStyleReport;
  if (style < 0) return;
  term.decoder.cursorStyleReport = -1;
  replaceUndoBytes(term.cursorShapeUndo, "\x1B[" + std::to_string(style) + " q");
}

// The terminal told whether it has left/right margins (mode set or reset) or not (unknown or
// always reset). Every frame that sets them resets them, but a signal can cut a frame short:
// the restore resets them too (DECSLRM with DECLRMM on; CSI s alone would save the cursor)
// and leaves the mode as it was.
void takeMarginModeReport() {
  int state = term.decoder.marginModeReport;
  if (state < 0) return;
  term.decoder.marginModeReport = -1;
  bool margins = state == 1 || state == 2;
  if (margins && !term.renderer.columnMargins) {
    pushUndoBytes(state == 1 ? "\x1B[?69h\x1B[s" : "\x1B[?69h\x1B[s\x1B[?69l");
  }
  term.renderer.columnMargins = margins;
}

void readInput() {
  uint8_t bytes[256];
  ssize_t n = read(term.inFd, bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    timeOutKeyDecoder(term.decoder);  // an ESC just before the end is the Esc key
    term.inputEnded = true;
    return;
  }
  for (ssize_t i = 0; i < n; ++i) feedKeyDecoder(term.decoder, bytes[i]);
  if (term.decoder.refusedCharacters > 0) {
    term.decoder.refusedCharacters = 0;
    writeOut("\a");  // a character the document cannot hold: refused, as a full field refuses
  }
  term.lastByteAt = nowMicroseconds();
  takeCursorShapeReport();
  takeMarginModeReport();
}

// When a pending ESC with nothing after it becomes the Esc key.
uint64_t escapeSettlesAt() {
  return term.lastByteAt + static_cast<uint64_t>(term.escapeTimeoutMs) * 1000u;
}

int millisecondsUntil(uint64_t when, uint64_t now) {
  return when <= now ? 0 : static_cast<int>((when - now + 999) / 1000);
}

// The poll timeout: until the caller's deadline, or sooner when a pending ESC is to be settled.
int pollTimeout(uint64_t deadline, bool limited, uint64_t now) {
  int wait = limited ? millisecondsUntil(deadline, now) : -1;
  if (keyDecoderMidSequence(term.decoder)) {
    int settle = millisecondsUntil(escapeSettlesAt(), now);
    wait = wait < 0 ? settle : std::min(wait, settle);
  }
  return wait;
}

bool keyReady() {
  return !term.decoder.keys.empty() || term.inputEnded;
}

// Waits for a key, or for fd (none when negative) to be ready for events.
int waitKeyOr(int fd, short events, int timeoutMs) {
  if (!term.active && fd < 0) return kWaitKey;
  if (!term.active) {
    pollfd watch = {fd, events, 0};
    return poll(&watch, 1, timeoutMs) > 0 ? kWaitReady : kWaitTimedOut;
  }
  uint64_t deadline =
      nowMicroseconds() + static_cast<uint64_t>(timeoutMs > 0 ? timeoutMs : 0) * 1000u;
  for (bool first = true;; first = false) {
    uint64_t now = nowMicroseconds();
    if (keyDecoderMidSequence(term.decoder) && now >= escapeSettlesAt()) {
      timeOutKeyDecoder(term.decoder);
    }
    if (keyReady()) return kWaitKey;
    if (!first && timeoutMs >= 0 && now >= deadline) return kWaitTimedOut;
    pollfd fds[3] = {{term.inFd, POLLIN, 0}, {term.wakePipe[0], POLLIN, 0}, {fd, events, 0}};
    int n = poll(fds, fd >= 0 ? 3 : 2, pollTimeout(deadline, timeoutMs >= 0, now));
    if (n < 0 && errno != EINTR) term.inputEnded = true;
    if (n <= 0) continue;
    if (fds[1].revents) presentNow();  // resized or continued: redraw while waiting
    if (fds[0].revents) readInput();
    if (fd >= 0 && fds[2].revents && !keyReady()) return kWaitReady;
  }
}

bool terminalKeyWaiting(void*, int timeoutMs) {
  return waitKeyOr(-1, 0, timeoutMs) == kWaitKey;
}

int terminalWaitKeyOrReady(void*, int fd, short events, int timeoutMs) {
  return waitKeyOr(fd, events, timeoutMs);
}

KeyWord terminalTakeKey(void* context) {
  if (!keyReady()) terminalKeyWaiting(context, -1);
  if (term.decoder.keys.empty()) return KeyWordEndOfInput;
  KeyWord word = term.decoder.keys.front();
  term.decoder.keys.pop_front();
  if (word == KeyWordClick && !term.decoder.clicks.empty()) {
    // The grid stands centred in a larger terminal.
    ReportedCell cell = term.decoder.clicks.front();
    term.decoder.clicks.pop_front();
    machine().click = {cell.column - 1 - term.renderer.originColumn,
                       cell.row - 1 - term.renderer.originRow};
  }
  return word;
}

void terminalPresent(void*) {
  presentNow();
}

uint64_t terminalMicroseconds(void*) {
  return nowMicroseconds();
}

void terminalSleep(void*, uint32_t duration) {
  timespec left{static_cast<time_t>(duration / 1000000u),
                static_cast<long>(duration % 1000000u) * 1000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void terminalBell(void*) {
  if (term.active) writeOut("\a");
}

GridSize terminalDisplaySize(void*) {
  return {term.columns, term.rows};
}

const char* terminalEnvironment(void*, const char* name) {
  return std::getenv(name);
}

[[noreturn]] void terminalEndOfInput(void*) {
  endProgram();
}

// Raw keys: no echo, no line editing, no signals from Ctrl-C/Ctrl-Z/Ctrl-\, no flow control
// from Ctrl-S/Ctrl-Q, CR not turned into LF (Enter and Ctrl-J differ), output bytes as sent.
void enterRawModes() {
  termios saved{};
  if (!isatty(term.inFd) || tcgetattr(term.inFd, &saved) != 0) return;
  termios raw = saved;
  raw.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | IXOFF);
  raw.c_oflag &= ~OPOST;
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(term.inFd, TCSANOW, &raw) != 0) return;
  pushUndoModes(saved);
  term.raw = raw;
  term.rawModes = true;
}

void change(const char* on, const char* off) {
  term.enterBytes += on;
  pushUndoBytes(off);
}

// Terminals known to answer DECRQSS, or to ignore it without showing anything.
bool asksCursorShape(const char* terminalName) {
  std::string_view name = terminalName ? terminalName : "";
  for (std::string_view known : {"xterm", "tmux", "foot", "kitty", "wezterm", "contour"}) {
    if (name.substr(0, known.size()) == known) return true;
  }
  return false;
}

void enterScreenModes(bool linuxConsole, bool askCursorShape, bool askMarginMode) {
  pushUndoBytes("\x1B[0m\x1B[?25h");
  // The terminal's default shape, unless it answers the question with the one it has.
  if (!linuxConsole) term.cursorShapeUndo = pushUndoBytes("\x1B[0 q");
  if (!term.overlay) change("\x1B[?1049h", "\x1B[?1049l");
  // The console has no alternate screen: clearing it is the next best thing.
  if (!term.overlay && linuxConsole) pushUndoBytes("\x1B[2J\x1B[H");
  change("\x1B[?7l", "\x1B[?7h");  // no autowrap: the last column never scrolls
  if (term.rawModes) change("\x1B[?2004h", "\x1B[?2004l");
  // Wheel notches as SGR reports (the decoder makes them Up and Down), in overlay mode too:
  // there the wheel would otherwise scroll the terminal away from the frame. Without raw modes
  // the reports would be echoed; the Linux console sends no wheel and would lose its selection.
  if (term.rawModes && !linuxConsole) change("\x1B[?1000h\x1B[?1006h", "\x1B[?1006l\x1B[?1000l");
  writeOut(term.enterBytes);
  // Asked once; the answers come with the keys and are never waited for. Without raw modes
  // they would be echoed.
  if (!term.rawModes || !isatty(term.outFd)) return;
  if (askCursorShape) writeOut("\x1BP$q q\x1B\\");
  if (askMarginMode) writeOut("\x1B[?69$p");  // DECRQM: has it left/right margins?
}

void restoreAtExit() {
  restoreTerminal();
}

MachineBackend terminalBackend() {
  MachineBackend b;
  b.present = terminalPresent;
  b.keyWaiting = terminalKeyWaiting;
  b.takeKey = terminalTakeKey;
  b.waitKeyOrReady = terminalWaitKeyOrReady;
  b.microseconds = terminalMicroseconds;
  b.sleepMicroseconds = terminalSleep;
  b.bell = terminalBell;
  b.environment = terminalEnvironment;
  b.displaySize = terminalDisplaySize;
  b.endOfInput = terminalEndOfInput;
  return b;
}

}  // namespace

DisplayChoice displayChoice() {
  return chooseDisplay({std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("NO_COLOR"),
                        std::getenv("SELFDOC_COLOURS")});
}

TerminalSession::TerminalSession(bool overlay) {
  term = Terminal{};
  term.active = true;
  term.overlay = overlay;
  if (pipe2(term.wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) term.wakePipe[0] = term.wakePipe[1] = -1;
  const char* terminalName = std::getenv("TERM");
  bool linuxConsole = terminalName && std::strcmp(terminalName, "linux") == 0;

  beginTerminalChanges(term.inFd, term.outFd);
  static bool atExitRegistered = false;
  if (!atExitRegistered) atExitRegistered = std::atexit(restoreAtExit) == 0;
  catchEndingSignals();
  enterRawModes();
  bool asks = !linuxConsole && asksCursorShape(terminalName);
  ScrollRegions scrolls = scrollRegionsFor(terminalName);
  // Margins only narrow a scroll by SU/SD, which overlay mode never uses.
  enterScreenModes(linuxConsole, asks, asks && !overlay && scrolls == ScrollRegions::ScrollUpDown);
  catchSignal(SIGWINCH, onResize);
  catchSignal(SIGCONT, onContinue);

  FrameRenderer& r = term.renderer;
  r.overlay = overlay;
  r.cursorShapes = !linuxConsole;
  r.cursorColours = asks;
  if (r.cursorColours) pushUndoBytes("\x1B]112\x1B\\");
  r.scrollRegions = scrolls;
  // Every frame that sets a scroll region resets it, but a signal can cut a frame short.
  if (!overlay && scrolls != ScrollRegions::None) pushUndoBytes("\x1B[r");
  term.escapeTimeoutMs = escapeTimeoutFor(std::getenv("ESCDELAY"));
  // TERM=dumb asks for plain text, chosen before a session starts; here it is monochrome.
  r.writer.mode = displayChoice().mode;
  applyTerminalSize();

  installBackend(terminalBackend());
  // A display without colours reads video mode 2, so the screen is set up as monochrome.
  if (r.writer.mode == ColourMode::Monochrome) machine().videoMode = 2;
}

TerminalSession::~TerminalSession() {
  if (!term.active) return;
  if (term.overlay) presentNow();
  endTerminalChanges();
  term.active = false;
  for (int& fd : term.wakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int keysFromTerminal() {
  if (isatty(STDIN_FILENO)) return 1;
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return 0;
  // The session reads and sets modes on standard input, so the terminal takes its place.
  bool moved = dup2(fd, STDIN_FILENO) == STDIN_FILENO;
  close(fd);
  return moved && isatty(STDIN_FILENO) ? 1 : 0;
}
