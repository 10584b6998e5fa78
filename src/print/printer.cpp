/*
 * Turns characters into printer bytes, adding margins, line ends and page ends, with each port's
 * settings and position kept between calls. A job runs from exchangePrinterSettings through
 * startJob and printChar or printString to endJob. Formatted characters pass through printOrdinary
 * and, at a page end, endPage; raw ones go straight to sendByte. A cancel after a timeout sets a
 * flag that drops later bytes until startJob clears it.
 */
#include "print/printer.h"

#include <cstdarg>
#include <cstring>

#include "print/printer_error.h"

PrinterSettings printerPorts[kPrinterPortCount];

namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kCarriageReturn = 13;

// The port's settings, or null for a port outside 0 to 2.
PrinterSettings* settingsOf(int port) {
  if (port < 0 || port >= kPrinterPortCount) return nullptr;
  return &printerPorts[port];
}

// Sends the printable part of c and moves the column.
void printOrdinary(int port, PrinterSettings& s, uint8_t c) {
  switch (c) {
    case kBackspace:
      if (s.printColumn > 1) {
        sendByte(port, c);
        --s.printColumn;
      }
      break;
    case kTab:
      while (s.printColumn % printTabWidth != 0) {
        sendByte(port, ' ');
        ++s.printColumn;
      }
      break;
    case kLineFeed:
      sendByte(port, kCarriageReturn);
      // Set before startLine, which would otherwise send a second carriage return.
      s.printColumn = 1;
      sendByte(port, kLineFeed);
      startLine(port);
      ++s.printLine;
      break;
    case kFormFeed:
      // Nothing is sent here, because printChar calls endPage for this character.
      break;
    case kCarriageReturn:
      startLine(port);
      break;
    default:
      sendByte(port, c);
      ++s.printColumn;
      break;
  }
}

void endPage(int port, PrinterSettings& s, uint8_t c) {
  if (s.bottomMargin != 0 || c == kFormFeed) {
    if (s.ejectSequence[0] != 0) {
      sendBytes(port, std::string_view(s.ejectSequence,
                                       strnlen(s.ejectSequence, sizeof s.ejectSequence)));
    } else {
      for (; s.printLine < s.pageLength; ++s.printLine) sendByte(port, kLineFeed);
    }
  }
  s.printLine = 1;
  s.printColumn = 1;
}

// Esc while the port waited cancels as the dialog's Esc does; anything else asks the reader.
void handleFailure(int port, PrinterSettings& s, uint8_t status) {
  if ((status & PrinterCancelKey) || printerError(port, status)) s.cancelled = 1;
}

}  // namespace

void sendByte(int port, uint8_t byte) {
  PrinterSettings* settings = settingsOf(port);
  if (!settings) return;
  PrinterSettings& s = *settings;
  // The same byte is offered again after each timeout, until the port takes it or handleFailure
  // sets cancelled.
  while (!s.cancelled) {
    uint8_t status = biosPrintCharacter(port, byte);
    if (!(status & PrinterTimeOut)) return;
    handleFailure(port, s, status);
  }
}

void sendBytes(int port, std::string_view bytes) {
  for (char b : bytes) sendByte(port, static_cast<uint8_t>(b));
}

void startLine(int port) {
  PrinterSettings* settings = settingsOf(port);
  if (!settings) return;
  PrinterSettings& s = *settings;
  if (s.printColumn > 1) sendByte(port, kCarriageReturn);
  // A leftMargin of 4 gives three spaces, 0 or 1 none. They are not counted, so column 1 follows
  // the margin.
  for (int i = 1; i < s.leftMargin; ++i) sendByte(port, ' ');
  s.printColumn = 1;
}

void printChar(int port, uint8_t c) {
  PrinterSettings* settings = settingsOf(port);
  if (!settings) return;
  PrinterSettings& s = *settings;
  if (s.rawOutput) {
    sendByte(port, c);
    return;
  }
  if (s.printLine == 1 && s.printColumn == 1) startLine(port);
  for (; s.printLine < s.topMargin; ++s.printLine) sendByte(port, kLineFeed);
  printOrdinary(port, s, c);
  if (s.printLine >= s.pageLength - s.bottomMargin || c == kFormFeed) endPage(port, s, c);
}

void printString(int port, const char* format, ...) {
  char buffer[kPrintStringBytes];
  va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  // vsnprintf returns the uncut length, which can exceed what the buffer holds.
  if (length > kPrintStringBytes - 1) length = kPrintStringBytes - 1;
  for (int i = 0; i < length; ++i) printChar(port, static_cast<uint8_t>(buffer[i]));
}

void startJob(int port) {
  PrinterSettings* settings = settingsOf(port);
  if (!settings) return;
  PrinterSettings& s = *settings;
  s.printColumn = 1;
  s.printLine = 1;
  s.paperCancelled = 0;
  // Cleared before startLine, or sendByte would drop the margin.
  s.cancelled = 0;
  printerBeginJob(port, s.rawOutput ? PrinterMode::Raw : PrinterMode::Text);
  startLine(port);
}

PrinterJobOutcome endJob(int port) {
  PrinterSettings* settings = settingsOf(port);
  if (!settings) return {};
  PrinterSettings& s = *settings;
  while (!s.cancelled) {
    uint8_t status = printerFinish(port);
    if (!(status & PrinterTimeOut)) break;
    handleFailure(port, s, status);
  }
  // Reached after a cancel too, so the port's job is ended either way.
  return printerEndJob(port, s.cancelled != 0);
}

void exchangePrinterSettings(PrinterSettings* out, int port, const PrinterSettings* newSettings) {
  PrinterSettings* settings = settingsOf(port);
  if (!settings) return;
  PrinterSettings& s = *settings;
  if (newSettings) {
    PrinterSettings installed = *newSettings;
    installed.printColumn = s.printColumn;
    installed.printLine = s.printLine;
    installed.cancelled = s.cancelled;
    installed.outputStream = s.outputStream;
    s = installed;
  }
  // Copied after the install, so out gets the new settings, not the replaced ones.
  if (out) *out = s;
}
