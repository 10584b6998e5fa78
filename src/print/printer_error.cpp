#include "print/printer_error.h"

#include <algorithm>
#include <string>

#include "input/keyboard.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/printer_port.h"
#include "screen/windows.h"
#include "screen/writing.h"

namespace {

// Animated, no shadow.
constexpr uint16_t kErrorWindowFlags = kWhiteOnBlack;
constexpr int kErrorWindowWidth = 40;
constexpr int kErrorWindowHeight = 10;
// The frame and a space on either side of the widest line.
constexpr int kLineMargin = 4;
constexpr char kEllipsis[] = "...";

const char* reasonText(uint8_t status) {
  if (status & PrinterOffLine) return "off line";
  if (status & PrinterOutOfPaper) return "out of paper";
  return "confused";
}

// The widest line the box can take on this screen.
size_t widestLine() {
  return static_cast<size_t>(screenColumns - kLineMargin);
}

// "LPT1 = |lp -d office: exit status 1", or the cause alone for a port with no destination;
// a destination too long for the screen loses its start.
std::string problemLine(int port) {
  size_t widest = widestLine();
  std::string cause = screenText(printerFailureCause(port), widest);
  std::string destination = screenText(printerDestination(port), std::string::npos);
  if (cause.empty() || destination.empty()) return cause;
  std::string head = "LPT" + std::to_string(port + 1) + " = ";
  std::string tail = ": " + cause;
  size_t room = widest - std::min(widest, head.size() + tail.size());
  if (destination.size() > room) {
    size_t kept = room > sizeof kEllipsis - 1 ? room - (sizeof kEllipsis - 1) : 0;
    destination = kEllipsis + destination.substr(destination.size() - kept);
  }
  return (head + destination + tail).substr(0, widest);
}

}  // namespace

std::string screenText(std::string_view utf8, size_t cells) {
  std::string out;
  for (size_t i = 0; i < utf8.size() && out.size() < cells;) {
    uint8_t lead = static_cast<uint8_t>(utf8[i]);
    size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (i + n > utf8.size()) break;
    char32_t c = n == 1 ? lead : lead & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    i += n;
    if (c < 0x20 || c == 0x7F) continue;
    int b = c < 0x7F ? static_cast<int>(c) : byteOfCharacter(c);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

int printerError(int port, uint8_t status) {
  if (port < 0 || port >= kPrinterPortCount) return 0;
  std::string problem = problemLine(port);
  // Wider than the usual box only when the problem line needs it, and centred still.
  int width = std::max(kErrorWindowWidth, static_cast<int>(problem.size()) + kLineMargin);
  openWindowDefault((screenColumns - width) / 2, 7, width, kErrorWindowHeight, kErrorWindowFlags);
  drawTitle(" Printer error ");
  writeTextf(1, 2, normalAttr | AlignCentre, "The printer on LPT%d: is", port + 1);
  writeText(1, 3, brightAttr | AlignCentre, reasonText(status));
  if (!problem.empty()) writeText(1, 4, normalAttr | AlignCentre, problem.c_str());
  writeText(1, 6, normalAttr | AlignCentre, "Correct then press a key");
  writeText(1, 7, normalAttr | AlignCentre, "or hit <ESC> to cancel print");
  // Kept at its size until the reader answers: Esc here gives up the whole job.
  while (pollKey()) biosTakeKeyWord();
  bool cancelled = readKeyHoldingResize() == KeyEsc;
  closeWindow();
  return cancelled ? 1 : 0;
}
