// Printing an entry: the print settings dialog, and the two jobs that send a TextView's lines to a
// printer port as formatted plain text or as a PostScript program in 12-point Courier.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/printer_port.h"
#include "screen/windows.h"
#include "text/text_view.h"

// The port (0 to 2 for LPT1 to LPT3) and the form the dialog offers; kept for the whole run.
extern uint8_t printPort;
extern uint8_t postScriptOutput;

inline constexpr WindowSpec printSettingsWindowSpec = {
    .column = 20,
    .row = 5,
    .width = 40,
    .height = 8,
    .flags = WinShadow | WinNoAnimation | kGreyOnBlack,
    .textAttr = kGreyOnBlack,
    .fillChar = ' ',
    .style = FrameStyleSingle};
// The colours printEntry gives the dialog on a colour display: shadow, animated.
inline constexpr uint16_t kPrintSettingsColourFlags = WinShadow | kYellowOnBlue;
inline constexpr uint8_t kPrintSettingsColourText = kGreyOnBlue;

inline constexpr int psPageLines = 66;
inline constexpr char psFontName[] = "Courier";
// The PostScript prolog: "|" stands for the font name and 0x7F for the top position.
extern const std::string_view psProlog;

// The Print entry command: the dialog, then (unless Esc) the job. Reads the view's lines.
void printEntry(TextView* view);
void printPlainText(TextView* view, int port);
void printPostScript(TextView* view, int port);

// Ends a job on the port; a command that failed is shown in a message box.
void finishPrintJob(int port);
// The message box for a failed printer command.
void reportPrinterCommand(int port, const PrinterJobOutcome& outcome);
