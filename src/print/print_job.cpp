#include "print/print_job.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "input/keyboard.h"
#include "platform/cp437.h"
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
// ASCII, and the two ASCII quotes whose standard glyphs are curly: kCp437GlyphNames holds the
// name of each code of kCp437GlyphCodes in turn, each followed by a space.
constexpr uint8_t kCp437GlyphCodes[] = {
    0x27, 0x60, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B,
    0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
    0x9A, 0x9B, 0x9C, 0x9D, 0x9F, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8,
    0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xE1, 0xE6, 0xF1, 0xF6, 0xF8, 0xFA, 0xFD, 0xFF};
constexpr std::string_view kCp437GlyphNames =
    "quotesingle grave Ccedilla udieresis eacute acircumflex adieresis agrave aring ccedilla "
    "ecircumflex edieresis egrave idieresis icircumflex igrave Adieresis Aring Eacute ae AE "
    "ocircumflex odieresis ograve ucircumflex ugrave ydieresis Odieresis Udieresis cent sterling "
    "yen florin aacute iacute oacute uacute ntilde Ntilde ordfeminine ordmasculine questiondown "
    "logicalnot onehalf onequarter exclamdown guillemotleft guillemotright germandbls mu plusminus "
    "divide degree periodcentered twosuperior space ";
static_assert(std::count(kCp437GlyphNames.begin(), kCp437GlyphNames.end(), ' ') ==
              std::ssize(kCp437GlyphCodes));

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

// Finding a character's glyph by its code point, inside the font dictionary being built: U maps
// code points to the names of the font's glyphs through the interpreter's own glyph list (the
// Unicode decoding resource, where it has one); failing that N takes a glyph named uniXXXX, or
// the Latin-1 name, and "?" where the font has none. G b c puts the glyph of code point c at
// byte b.
constexpr std::string_view kGlyphLookUp =
    "/UD 0 dict def/Decoding/Category resourcestatus{pop pop/Unicode/Decoding resourcestatus\n"
    "{pop pop/UD/Unicode/Decoding findresource def}if}if\n"
    "/U CharStrings length dict def CharStrings{pop UD 1 index known\n"
    "{U UD 2 index get 2 index put}if pop}forall\n"
    "/N{U 1 index known{U exch get}{dup 65536 lt{dup 65536 add 16 5 string cvrs 1 4 getinterval\n"
    "(uni0000)dup 3 4 -1 roll putinterval cvn CharStrings 1 index known{exch pop}\n"
    "{pop dup 256 lt{ISOLatin1Encoding exch get}{pop/question}ifelse}ifelse}{pop/question}ifelse\n"
    "}ifelse dup CharStrings exch known not{pop/question}if}bind def\n"
    "/G{N Encoding 3 1 roll put}bind def\n";

// The document's own characters in the encoding, each by its code point's glyph.
void sendOwnGlyphs(int port) {
  bool any = false;
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<uint8_t>(b);
    if (!byteIsOwnCharacter(byte)) continue;
    if (!any) sendBytes(port, kGlyphLookUp);
    any = true;
    printString(port, " %d %lu G\n", b, static_cast<unsigned long>(byteCharacter(byte)));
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
  std::string_view names = kCp437GlyphNames;
  for (uint8_t code : kCp437GlyphCodes) {
    size_t end = names.find(' ');
    int length = static_cast<int>(end);
    if (!byteIsOwnCharacter(code))
      printString(port, " Encoding %d /%.*s put\n", code, length, names.data());
    names.remove_prefix(end + 1);
  }
  sendOwnGlyphs(port);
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
    } else if (byteIsOwnCharacter(c)) {
      printString(port, "\\%03o", c);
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
    } else if (key == KeyEsc || key == KeyResize) {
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
      if (c > 31 || byteIsOwnCharacter(c)) printChar(port, c);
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
