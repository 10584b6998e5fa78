// The printer layer: bytes to LPT1-LPT3 with per-port page handling (margins, tabs, line and page
// ends) and the printer-error dialog that lets the reader retry or cancel.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/printer_port.h"

// Printer attribute k's switching texts; always empty in this system.
struct PrinterAttributeTexts {
  char attributeOn[8] = {};
  char attributeOff[8] = {};
};

// One port's settings and counters. The defaults are every port's values at start-up.
struct PrinterSettings {
  char ejectSequence[16] = {};  // sent at a page end instead of line feeds
  char initSequence[6] = {};    // always empty
  PrinterAttributeTexts attributes[5] = {};
  int16_t printColumn = 1;  // 1-based, counted after the left margin
  int16_t printLine = 1;    // 1-based line on the page
  uint8_t topMargin = 1;    // line of a page's first character
  uint8_t bottomMargin = 0;
  uint8_t leftMargin = 0;  // each line begins with leftMargin - 1 spaces
  uint8_t pauseAtPageEnd = 0;
  int16_t pageLength = 66;
  uint8_t cancelled = 0;  // every byte is dropped until the next startJob
  uint8_t paperCancelled = 0;
  uint8_t rawOutput = 0;  // no column, line or page handling
  uint8_t attributesEnabled = 0;
  FILE* outputStream = nullptr;  // always null
};

inline constexpr PrinterSettings defaultPrinterSettings{};
inline constexpr int printTabWidth = 8;
// printString formats into this many bytes, so at most one less characters are printed.
inline constexpr int kPrintStringBytes = 136;

// LPT1 to LPT3.
extern PrinterSettings printerPorts[kPrinterPortCount];

// One byte to the port; the printer-error dialog while the port does not take it, until it does
// or the reader cancels. Nothing for a cancelled port or a port outside 0 to 2.
void sendByte(int port, uint8_t byte);
void sendBytes(int port, std::string_view bytes);
// A carriage return when the carriage is not at column 1, then the left margin.
void startLine(int port);
// One character of formatted output, or of raw output with rawOutput set.
void printChar(int port, uint8_t c);
// Formats (at most kPrintStringBytes - 1 characters; longer results are cut) and prints each
// character with printChar.
void printString(int port, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Begins a job with the installed settings: counters and cancel flags reset, the left margin.
void startJob(int port);
// Ends a job: flushes the port, closes its destination and waits for its command, with the error
// dialog while the data is not taken or the command does not end. A command that failed is in the
// outcome.
PrinterJobOutcome endJob(int port);
// Installs newSettings (when not null) as the port's settings, keeping its printColumn,
// printLine, cancelled and outputStream; then copies the port's settings into out (when not null).
void exchangePrinterSettings(PrinterSettings* out, int port, const PrinterSettings* newSettings);
