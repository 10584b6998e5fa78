#include "print/print_job.h"

#include <cstring>
#include <string>

#include "input/keyboard.h"
#include "print/printer.h"
#include "print/printer_error.h"
#include "screen/video.h"
#include "screen/writing.h"
#include "ui/message_box.h"

uint8_t printPort = 0;
uint8_t postScriptOutput = 0;

const std::string_view psProlog =
    "%!PS-Adobe-2.0\n"
    "%%Creator:VKP v2.0\n"
    "%%EndComments\n"
    "/leftmargin { 40 } bind def\n"
    "/bot { 54 } bind def /top { \x7f } bind def\n"
    "/cw { 40 } bind def\n"
    "/xtab\n"
    " {currentpoint exch dup cvi\n"
    " leftmargin cvi sub cvi\n"
    " cw cvi mod sub\n"
    " cw add\n"
    " exch moveto\n"
    " } bind def\n"
    "/ptsize { 12 } bind def /lead { 12 } bind def\n"
    "/F { findfont exch scalefont setfont } bind def\n"
    "/newline {\n"
    " currentpoint exch pop lead sub\n"
    " dup bot lt {\n"
    "  pop showpage restore save\n"
    "  top\n"
    "  } if\n"
    " leftmargin exch moveto\n"
    " } bind def\n"
    "%%Endprolog\n"
    "%%BeginSetup\n"
    "ptsize /| F\n"
    "save\n"
    "leftmargin top moveto\n"
    "%%EndSetup\n";

namespace {

constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kBlink = 0x80;
constexpr int kValueColumn = 20;  // the length of "Printer port :" plus 6
// The failed-command box: red, with room for the prompt, like the other failure boxes.
constexpr uint8_t kReportStyle = MsgPromptRoom | MsgRed;
constexpr int kReportMargin = 4;
constexpr size_t kReportTextCells = 64;

const char* const kPortNames[kPrinterPortCount] = {"LPT1:", "LPT2:", "LPT3:"};
const char* const kDialogLines[] = {"Printer port :", "PostScript?  :", "",
                                    "Press <Space> to change values", nullptr};

// The glyph names of the CP437 characters that the standard PostScript fonts carry beyond
// ASCII, and the two ASCII quotes whose standard glyphs are curly.
struct GlyphName {
  uint8_t code;
  const char* name;
};
constexpr GlyphName kCp437Glyphs[] = {
    {0x27, "quotesingle"},
    {0x60, "grave"},
    {0x80, "Ccedilla"},
    {0x81, "udieresis"},
    {0x82, "eacute"},
    {0x83, "acircumflex"},
    {0x84, "adieresis"},
    {0x85, "agrave"},
    {0x86, "aring"},
    {0x87, "ccedilla"},
    {0x88, "ecircumflex"},
    {0x89, "edieresis"},
    {0x8A, "egrave"},
    {0x8B, "idieresis"},
    {0x8C, "icircumflex"},
    {0x8D, "igrave"},
    {0x8E, "Adieresis"},
    {0x8F, "Aring"},
    {0x90, "Eacute"},
    {0x91, "ae"},
    {0x92, "AE"},
    {0x93, "ocircumflex"},
    {0x94, "odieresis"},
    {0x95, "ograve"},
    {0x96, "ucircumflex"},
    {0x97, "ugrave"},
    {0x98, "ydieresis"},
    {0x99, "Odieresis"},
    {0x9A, "Udieresis"},
    {0x9B, "cent"},
    {0x9C, "sterling"},
    {0x9D, "yen"},
    {0x9F, "florin"},
    {0xA0, "aacute"},
    {0xA1, "iacute"},
    {0xA2, "oacute"},
    {0xA3, "uacute"},
    {0xA4, "ntilde"},
    {0xA5, "Ntilde"},
    {0xA6, "ordfeminine"},
    {0xA7, "ordmasculine"},
    {0xA8, "questiondown"},
    {0xAA, "logicalnot"},
    {0xAB, "onehalf"},
    {0xAC, "onequarter"},
    {0xAD, "exclamdown"},
    {0xAE, "guillemotleft"},
    {0xAF, "guillemotright"},
    {0xE1, "germandbls"},
    {0xE6, "mu"},
    {0xF1, "plusminus"},
    {0xF6, "divide"},
    {0xF8, "degree"},
    {0xFA, "periodcentered"},
    {0xFD, "twosuperior"},
    {0xFF, "space"},
};

PrinterSettings plainTextSettings() {
  PrinterSettings s = defaultPrinterSettings;
  s.rawOutput = 0;
  s.pageLength = 64;
  s.topMargin = 3;
  s.bottomMargin = 3;
  s.leftMargin = 4;
  s.ejectSequence[0] = kFormFeed;
  return s;
}

PrinterSettings postScriptSettings() {
  PrinterSettings s = defaultPrinterSettings;
  s.rawOutput = 1;
  return s;
}

void beginJob(int port, const PrinterSettings& settings) {
  exchangePrinterSettings(nullptr, port, &settings);
  startJob(port);
}

void sendProlog(int port) {
  for (char c : psProlog) {
    if (c == '|') {
      printString(port, "%s", psFontName);
    } else if (c == '\x7f') {
      printString(port, "%d", (psPageLines - 5) * 12);
    } else {
      printChar(port, static_cast<uint8_t>(c));
    }
  }
}

// The prolog's setup selected the font and saved the page state; both are redone with a copy of
// the font whose encoding maps the CP437 letters to their glyphs. The page state must be saved
// after the font is set, since every page end restores it.
void sendReencoding(int port) {
  printString(port, "restore\n");
  printString(port, "/%s findfont dup length dict begin\n", psFontName);
  printString(port, " { 1 index /FID ne { def } { pop pop } ifelse } forall\n");
  printString(port, " /Encoding Encoding 256 array copy def\n");
  for (const GlyphName& g : kCp437Glyphs) {
    printString(port, " Encoding %d /%s put\n", g.code, g.name);
  }
  printString(port, " currentdict\nend\n");
  printString(port, "/%s-CP437 exch definefont pop\n", psFontName);
  printString(port, "ptsize /%s-CP437 F\n", psFontName);
  printString(port, "save\n");
  printString(port, "leftmargin top moveto\n");
}

void sendPostScriptLine(int port, const TextLine* line) {
  if (line->length > 0 && static_cast<uint8_t>(line->text[0]) == kLineFeed) {
    printString(port, "newline\n");
    return;
  }
  printChar(port, '(');
  for (int32_t i = 0; i < line->length; ++i) {
    uint8_t c = static_cast<uint8_t>(line->text[i]);
    if (c == kLineFeed || c == kFormFeed || c == kCarriageReturn) continue;
    if (c == '(' || c == ')' || c == '\\') {
      printString(port, "\\%c", c);
    } else if (c > 31) {
      printChar(port, c);
    }
  }
  printString(port, ") show newline\n");
}

void drawValues() {
  writeText(kValueColumn, 2, kWhiteOnBlack, kPortNames[printPort % kPrinterPortCount]);
  writeTextf(kValueColumn, 3, kWhiteOnBlack, "%c", postScriptOutput ? 'Y' : 'N');
}

// Runs the two dialog fields; false after Esc.
bool chooseSettings() {
  int field = 0;
  while (field < 2) {
    drawValues();
    setCursor(kValueColumn, field + 2);
    KeyCode key = readKey();
    if (key == KeyEnter || key == KeyDown) {
      ++field;
    } else if (key == KeyUp) {
      if (field > 0) --field;
    } else if (key == KeySpace && field == 0) {
      printPort = static_cast<uint8_t>((printPort + 1) % kPrinterPortCount);
    } else if (key == KeySpace) {
      postScriptOutput = !postScriptOutput;
    } else if (key == KeyEsc) {
      return false;
    }
  }
  return true;
}

}  // namespace

void reportPrinterCommand(int port, const PrinterJobOutcome& outcome) {
  ItemList message;
  newMessage(&message);
  addMessageLinef(&message, brightAttr | AlignCentre, "The printer command of LPT%d: failed",
                  port + 1);
  if (outcome.exitStatus > 128) {
    addMessageLinef(&message, normalAttr | AlignCentre, "(stopped by signal %d)",
                    outcome.exitStatus - 128);
  } else {
    addMessageLinef(&message, normalAttr | AlignCentre, "(exit status %d)", outcome.exitStatus);
  }
  std::string output = screenText(outcome.output, kReportTextCells);
  if (!output.empty()) addMessageLine(&message, normalAttr | AlignCentre, output.c_str());
  showMessage(&message, " Printer error ", kReportStyle, kReportMargin);
}

void printEntry(TextView* view) {
  if (!view) return;
  WindowSpec layout = printSettingsWindowSpec;
  layout.column = static_cast<uint8_t>((screenColumns - layout.width) / 2);  // centred across
  if (!monoDisplay) {
    layout.flags = kPrintSettingsColourFlags;
    layout.textAttr = kPrintSettingsColourText;
  }
  openWindow(&layout);
  drawTitle(" Print Settings ");
  writeLines(3, 2, normalAttr, kDialogLines);
  if (chooseSettings()) {
    clearWindow();
    writeText(1, 3, (normalAttr | kBlink) | AlignCentre, " - Printing -");
    if (postScriptOutput) {
      printPostScript(view, printPort);
    } else {
      printPlainText(view, printPort);
    }
  }
  closeWindow();
}

void printPlainText(TextView* view, int port) {
  beginJob(port, plainTextSettings());
  for (const TextLine* line = firstLine(view); line; line = line->next) {
    for (int32_t i = 0; i < line->length; ++i) {
      uint8_t c = static_cast<uint8_t>(line->text[i]);
      if (c > 31) printChar(port, c);
    }
    printChar(port, kLineFeed);
  }
  printChar(port, kFormFeed);
  finishPrintJob(port);
}

void printPostScript(TextView* view, int port) {
  beginJob(port, postScriptSettings());
  sendProlog(port);
  sendReencoding(port);
  for (const TextLine* line = firstLine(view); line; line = line->next) {
    sendPostScriptLine(port, line);
  }
  printString(port, "newline\nshowpage restore\n\x04");
  finishPrintJob(port);
}

void finishPrintJob(int port) {
  PrinterJobOutcome outcome = endJob(port);
  if (!outcome.ok) reportPrinterCommand(port, outcome);
}
