#include "input/keyboard.h"
#include "print/printer.h"
#include "screen/windows.h"
#include "screen/writing.h"

namespace {

// Frame attribute 0x0F, animated, no shadow.
constexpr uint16_t kErrorWindowFlags = 0x000F;

const char* reasonText(uint8_t status) {
  if (status & PrinterOffLine) return "off line";
  if (status & PrinterOutOfPaper) return "out of paper";
  return "confused";
}

}  // namespace

void printerError(int port, uint8_t status) {
  if (port < 0 || port >= kPrinterPortCount) return;
  openWindowDefault(20, 7, 40, 9, kErrorWindowFlags);
  drawTitle(" Printer error ");
  writeTextf(1, 2, normalAttr | AlignCentre, "The printer on LPT%d: is", port + 1);
  writeText(1, 3, brightAttr | AlignCentre, reasonText(status));
  writeText(1, 5, normalAttr | AlignCentre, "Correct then press a key");
  writeText(1, 6, normalAttr | AlignCentre, "or hit <ESC> to cancel print");
  while (pollKey()) readKey();
  if (readKey() == KeyEsc) printerPorts[port].cancelled = 1;
  closeWindow();
}
