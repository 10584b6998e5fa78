/*
 * Points LPT1 at a file before each test and gives tests two things to check: the bytes that
 * reached that file and the recorded frames turned into text. Both frame searches go through
 * frameLines, so a searched text has to lie within one row.
 */
#include "print_capture.h"

#include "platform/cp437.h"
#include "print/printer.h"
#include "support/screen_text.h"

namespace {

bool shows(const HeadlessFrame& frame, const std::string& text) {
  for (const std::string& line : frameLines(frame)) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> frameLines(const HeadlessFrame& frame, int left, int width) {
  std::vector<std::string> lines;
  for (int row = 0; row < kGridRows; ++row) {
    std::string line;
    for (int column = left; column < left + width && column < kGridColumns; ++column) {
      // A cell is two bytes, character then attribute, so the character of row 1, column 0 is at
      // kGridColumns * 2.
      line += byteUtf8(frame.cells[(row * kGridColumns + column) * 2]);
    }
    lines.push_back(line);
  }
  return lines;
}

void PrintCapture::SetUp() {
  file = path("lpt1.out");
  startHeadlessScreen(h);
  h.env["SELFDOC_LPT1"] = file;
  for (PrinterSettings& s : printerPorts) s = defaultPrinterSettings;
}

void PrintCapture::TearDown() {
  for (int port = 0; port < kPrinterPortCount; ++port) printerEndJob(port, true);
}

std::string PrintCapture::captured() const {
  return readFileBytes(file);
}

int PrintCapture::framesShowing(const std::string& text) const {
  int count = 0;
  // A frame counts once, however many of its rows match.
  for (const HeadlessFrame& frame : h.frames) count += shows(frame, text) ? 1 : 0;
  return count;
}

const HeadlessFrame* PrintCapture::firstFrameShowing(const std::string& text) const {
  for (const HeadlessFrame& frame : h.frames) {
    if (shows(frame, text)) return &frame;
  }
  return nullptr;
}
