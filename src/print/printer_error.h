// The printer-error dialog the printer layer shows while a port does not take its bytes, and the
// screen form of the texts it and the print job report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The printer-error dialog: any key retries, Esc cancels the rest of the job. Under the reason
// a line says where the port's output goes and what went wrong there. Returns 1 when the reader
// cancelled with Esc, else 0 (also for a port outside 0 to 2, which shows nothing).
int printerError(int port, uint8_t status);

// UTF-8 text as the screen's bytes (byteOfCharacter), at most cells characters: characters no
// byte stands for become "?", control characters are left out.
std::string screenText(std::string_view utf8, size_t cells);
