// The printer ports LPT1 to LPT3, standing in for the BIOS printer service.
//
// SELFDOC_LPT1, SELFDOC_LPT2 and SELFDOC_LPT3 say where each port's output goes:
//   - a file path: the output is appended to the file (created when missing);
//   - a device (a path under /dev/, or any character device): written as it is;
//   - "|command": the output is piped to `/bin/sh -c command`, one command run per job.
// An unset LPT1 is "|lp" when lp is on the PATH. An unset port is off line.
//
// A destination is opened by the first byte of a job and closed by printerEndJob. Plain-text
// jobs to a file or a command go out as UTF-8 (each byte as the character it stands for,
// byteUtf8); to a device as code page 437 (a character of the document's own as its nearest
// form); raw jobs go out byte for byte.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kPrinterPortCount = 3;

// Status bits of the BIOS printer service. PrinterTimeOut means the byte was not taken; with it,
// PrinterOffLine says the destination could not be opened (or its command could not start) and
// PrinterOutOfPaper that it stopped taking data (the disk is full, the command ended or was
// stopped). A command that fails (a non-zero exit status) counts as not opened.
inline constexpr uint8_t PrinterTimeOut = 0x01;
// Not a BIOS bit: the reader pressed Esc while the port waited for its destination.
inline constexpr uint8_t PrinterCancelKey = 0x02;
inline constexpr uint8_t PrinterSelected = 0x10;
inline constexpr uint8_t PrinterOutOfPaper = 0x20;
inline constexpr uint8_t PrinterOffLine = 0x80;

enum class PrinterMode : uint8_t {
  Text,  // the characters of bytes 0x7F to 0xFF, and the document's own, as UTF-8 or CP437
  Raw,   // every byte as it is
};

// Interrupt 17h service 00h: prints one byte on port 0 to 2; returns the status byte.
// PrinterTimeOut is set when the byte was not taken; a later call retries the destination.
uint8_t biosPrintCharacter(int port, uint8_t byte);
// Service 01h: ends any output still open on the port (as printerEndJob) and returns the status.
uint8_t biosInitialisePrinter(int port);
// Service 02h: the port's status without printing: PrinterSelected when a destination is
// configured and no failure is pending, else the failure's bits.
uint8_t biosPrinterStatus(int port);

// Writing to a destination that is slow to take data, and waiting for a command to end, show the
// frame first and go on reading keys: Esc gives PrinterTimeOut | PrinterCancelKey, other keys are
// dropped.
//
// Writes what the port holds back; PrinterTimeOut set when the destination did not take it, as
// for biosPrintCharacter, and a later call tries again.
uint8_t printerFlush(int port);
// The end of a job's data: flushes, closes the destination and waits for its command to end.
// PrinterTimeOut set when the data was not taken or the command is still running after the
// time-out; a later call goes on from there.
uint8_t printerFinish(int port);

// How long a destination may refuse data, or a command run on after its input ended, before the
// port reports a time-out: long enough for a spooler to start, short enough not to look hung.
inline constexpr int kPrinterTimeOutMs = 5000;

// Starts a job: the mode holds for every byte until the next job.
void printerBeginJob(int port, PrinterMode mode);

// What became of a job's command. A file or device job, or a cancelled one, always ends ok.
struct PrinterJobOutcome {
  bool ok = true;
  int exitStatus = 0;   // the command's exit status; 128 + n when signal n ended it
  std::string command;  // the command that ran
  std::string output;   // the first line the command wrote on its standard output or error
};

// Ends a job (after printerFinish, or without it): flushes, closes the destination and waits for
// its command. With cancelled set a command still running is stopped first, so a spooler does not
// queue half a job.
PrinterJobOutcome printerEndJob(int port, bool cancelled);

// What went wrong with the failure still pending on the port, in words ("No such file or
// directory", "exit status 1", "SELFDOC_LPT1 is unset"); "" when none.
std::string printerFailureCause(int port);

// Where the port's output goes now: the configured value, or "" when the port is off line.
std::string printerDestination(int port);
