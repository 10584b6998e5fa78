/*
 * Drives the printer layer directly: a test may install settings with exchangePrinterSettings,
 * then runs a job from startJob through printChar, printString or sendBytes to endJob. The first
 * tests check the margins, columns, page breaks and settings that a port keeps. The later ones
 * point a port at a destination that is unset, unreachable or a misbehaving command, queue the
 * answers to the error dialog beforehand, and check the dialog's rows, the number of keys read or
 * the bytes that still got through.
 */
#include "print/printer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "input/keyboard.h"
#include "platform/cp437.h"
#include "print_capture.h"

namespace {

using PrinterLayer = PrintCapture;

// Margins are positions counted from 1: left margin 4 gives three spaces and top margin 3 gives
// two line feeds. A page of 64 lines less 3 at the top and 3 at the bottom leaves room for 58
// lines of text.
PrinterSettings pageSettings() {
  PrinterSettings s = defaultPrinterSettings;
  s.leftMargin = 4;
  s.topMargin = 3;
  s.bottomMargin = 3;
  s.pageLength = 64;
  s.ejectSequence[0] = '\x0c';
  return s;
}

void printText(int port, const std::string& text) {
  for (char c : text) printChar(port, static_cast<uint8_t>(c));
}

TEST_F(PrinterLayer, FiftyEightLinesFillAPageAndTheFormFeedEjectsIt) {
  PrinterSettings s = pageSettings();
  // The first argument receives the port's settings and the last one installs new ones; null
  // leaves out that half of the exchange.
  exchangePrinterSettings(nullptr, 0, &s);
  startJob(0);
  std::string expected = "      \n\n";
  for (int line = 1; line <= 58; ++line) {
    std::string text = "line " + std::to_string(line);
    printText(0, text + "\n");
    expected += text + "\r\n   ";
    PrinterSettings now;
    exchangePrinterSettings(&now, 0, nullptr);
    SCOPED_TRACE(line);
    EXPECT_EQ(now.printLine, line == 58 ? 1 : line + 3);
  }
  expected += "\x0c";
  printText(0, "next");
  // The new page's margins come with its first character. Had they been written at the eject, the
  // count above would have been 3 and not 1.
  expected += "   \n\nnext";
  endJob(0);
  EXPECT_EQ(captured(), expected);
}

TEST_F(PrinterLayer, FormattedAndRawCharacters) {
  struct Case {
    const char* name;
    uint8_t rawOutput;
    std::string input;
    std::string output;
  };
  const Case cases[] = {
      {"backspace at column 1 sends nothing", 0,
       "\x08"
       "a\x08\x08",
       "a\x08"},
      {"tab at column 1 sends 7 spaces", 0, "\tx\t", "       x       "},
      {"carriage return restarts the line", 0, "ab\rc\r", "ab\rc\r"},
      {"form feed without an eject sequence feeds to the page end", 0, "a\x0c",
       "a" + std::string(65, '\n')},
      {"raw output is unchanged", 1, "\n\x0c\x01\x08\t\r\x82", "\n\x0c\x01\x08\t\r\x82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrinterSettings s = defaultPrinterSettings;
    s.rawOutput = c.rawOutput;
    s.pageLength = 66;
    exchangePrinterSettings(nullptr, 0, &s);
    // Output is appended, so the previous case's bytes would otherwise still be in the file.
    std::filesystem::remove(file);
    startJob(0);
    printText(0, c.input);
    EXPECT_TRUE(endJob(0).ok);
    EXPECT_EQ(captured(), c.output);
  }
}

// The layer counts a character as one column, whatever the bytes that later write it: the tab
// after two Cyrillic letters (four UTF-8 bytes in the file) fills up to column 8.
TEST_F(PrinterLayer, ColumnsCountCharactersNotTheirUtf8Bytes) {
  useCp437Characters();
  setOwnCharacter(0x80, U'\u0416', 'Z');
  PrinterSettings s = defaultPrinterSettings;
  exchangePrinterSettings(nullptr, 0, &s);
  startJob(0);
  // Two letters leave the port at column 3, so the tab sends 5 spaces and the bar stands in column
  // 8. The é takes column 9, and the second tab sends 6 spaces from column 10 to 16.
  printText(0, "\x80\x80\t|\x82\t|");
  EXPECT_TRUE(endJob(0).ok);
  useCp437Characters();
  EXPECT_EQ(captured(), "\u0416\u0416     |\u00e9      |");
}

TEST_F(PrinterLayer, PrintStringCutsAt135Characters) {
  PrinterSettings s = defaultPrinterSettings;
  // Raw output keeps margins out of the file, so the captured text is the cut string alone.
  s.rawOutput = 1;
  exchangePrinterSettings(nullptr, 0, &s);
  startJob(0);
  std::string longText(300, 'w');
  printString(0, "%d:%s", 42, longText.c_str());
  endJob(0);
  // The limit applies to the formatted result: 3 characters of "42:" and 132 of the 300 make 135.
  EXPECT_EQ(captured(), "42:" + std::string(132, 'w'));
}

TEST_F(PrinterLayer, InstallingSettingsKeepsThePortsCountersAndCancelFlag) {
  printerPorts[1].printColumn = 7;
  printerPorts[1].printLine = 9;
  printerPorts[1].cancelled = 1;
  PrinterSettings s = pageSettings();
  s.printColumn = 1;
  s.cancelled = 0;
  PrinterSettings out;
  // The result is read after the installation: the margin and eject sequence come from s, while
  // the counters and the cancel flag are still those set on the port above, not the values in s.
  exchangePrinterSettings(&out, 1, &s);
  EXPECT_EQ(out.printColumn, 7);
  EXPECT_EQ(out.printLine, 9);
  EXPECT_EQ(out.cancelled, 1);
  EXPECT_EQ(out.leftMargin, 4);
  EXPECT_EQ(out.ejectSequence[0], '\x0c');
  exchangePrinterSettings(nullptr, 5, &s);  // no such port: nothing happens
}

// The rows of a recorded frame between its left and right frame lines, without the spaces
// around the text.
std::vector<std::string> boxRows(const HeadlessFrame& frame) {
  std::vector<std::string> rows;
  for (std::string line : frameLines(frame)) {
    size_t left = line.find("│");
    size_t right = line.rfind("│");
    if (left == std::string::npos || left == right) {
      // A row without a frame still gets an entry, so an index into the result is the screen row.
      rows.push_back("");
      continue;
    }
    // The frame character takes three bytes in UTF-8, hence the 3.
    line = line.substr(left + 3, right - left - 3);
    size_t first = line.find_first_not_of(' ');
    rows.push_back(first == std::string::npos
                       ? ""
                       : line.substr(first, line.find_last_not_of(' ') - first + 1));
  }
  return rows;
}

TEST_F(PrinterLayer, TheErrorDialogNamesThePortTheReasonAndTheDestination) {
  h.env.erase("SELFDOC_LPT2");
  h.pollsSeeNoKeys = true;
  h.recordFrames = true;
  pushKey(h, KeyEsc);
  startJob(1);
  printText(1, "text");
  EXPECT_EQ(h.keysRead, 1);
  const HeadlessFrame* shown = firstFrameShowing("or hit <ESC>");
  ASSERT_NE(shown, nullptr);
  std::vector<std::string> lines = frameLines(*shown, 19, 40);
  // The dialog takes up screen rows 6 to 15.
  std::vector<std::string> box(lines.begin() + 6, lines.begin() + 16);
  const std::vector<std::string> expected = {
      "╒═══════════ Printer error ════════════╕", "│                                      │",
      "│       The printer on LPT2: is        │", "│               off line               │",
      "│        SELFDOC_LPT2 is unset         │", "│                                      │",
      "│       Correct then press a key       │", "│     or hit <ESC> to cancel print     │",
      "│                                      │", "╘══════════════════════════════════════╛",
  };
  EXPECT_EQ(box, expected);
  endJob(1);
}

TEST_F(PrinterLayer, TheErrorDialogSaysWhatWentWrongAtTheDestination) {
  std::string missing = path("no/out.txt");
  // A path too long for the dialog loses its beginning, because its end tells more. With 39
  // characters kept, "LPT1 = ..." (10) and the error text (27) bring the line to 76, the limit
  // checked below.
  std::string deep = path("no/") + std::string(100, 'd') + "/tail-of-the-path.txt";
  struct Case {
    const char* name;
    std::string value;
    int realWaitMs;  // how long the command may take to fail, for real
    const char* reason;
    std::string problem;
  };
  const Case cases[] = {
      {"missing directory", missing, 0, "off line",
       "LPT1 = " + missing + ": No such file or directory"},
      {"long path, cut at its start", deep, 0, "off line",
       "LPT1 = ..." + deep.substr(deep.size() - 39) + ": No such file or directory"},
      {"command exiting 1 at once", "|exit 1", 2000, "off line", "LPT1 = |exit 1: exit status 1"},
      {"command not found", "|selfdoc-no-such-command", 2000, "off line",
       "LPT1 = |selfdoc-no-such-command: not found (exit status 127)"},
      {"command taking nothing", "|sleep 30", 0, "confused", "LPT1 = |sleep 30: takes no data"},
      {"empty variable", "", 0, "off line", "SELFDOC_LPT1 is empty"},
  };
  PrinterSettings raw = defaultPrinterSettings;
  raw.rawOutput = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.env["SELFDOC_LPT1"] = c.value;
    h.pollsSeeNoKeys = true;
    h.realWaitMs = c.realWaitMs;
    h.recordFrames = true;
    // Otherwise the search below would find the dialog of an earlier case.
    h.frames.clear();
    pushKey(h, KeyEsc);
    exchangePrinterSettings(nullptr, 0, &raw);
    startJob(0);
    // More than a pipe holds, so that a command's failure shows while the job is sent.
    sendBytes(0, std::string(300000, 'x'));
    // A job cancelled with Esc ends as ok, because the user has already seen the problem in the
    // dialog.
    EXPECT_TRUE(endJob(0).ok);
    const HeadlessFrame* shown = firstFrameShowing("or hit <ESC>");
    ASSERT_NE(shown, nullptr);
    std::vector<std::string> rows = boxRows(*shown);
    EXPECT_EQ(rows[9], c.reason);
    EXPECT_EQ(rows[10], c.problem);
    EXPECT_LE(c.problem.size(), 76u);
    EXPECT_EQ(rows[12], "Correct then press a key");
  }
}

TEST_F(PrinterLayer, EscSilencesTheRestOfTheJobAndTheNextJobPrintsAgain) {
  h.env["SELFDOC_LPT1"] = path("missing/out");
  h.pollsSeeNoKeys = true;
  pushKey(h, KeyEsc);
  startJob(0);
  printText(0, "first job\nsecond line\n\x0c");
  EXPECT_TRUE(endJob(0).ok);
  EXPECT_EQ(h.keysRead, 1);  // one dialog, then silence
  // The flag outlasts endJob. It is the next startJob that has to clear it, or the second job here
  // would print nothing.
  EXPECT_EQ(printerPorts[0].cancelled, 1);

  h.env["SELFDOC_LPT1"] = file;
  startJob(0);
  printText(0, "again");
  EXPECT_TRUE(endJob(0).ok);
  EXPECT_EQ(h.keysRead, 1);
  EXPECT_EQ(captured(), "again");
}

TEST_F(PrinterLayer, AKeyRetriesACommandThatDiedMidJob) {
  // Each run of the command takes 10 bytes and ends; >> keeps what the run before it wrote.
  h.env["SELFDOC_LPT1"] = "|head -c 10 >> '" + file + "'";
  h.pollsSeeNoKeys = true;
  h.recordFrames = true;
  pushKeys(h, {KeySpace, KeyEsc});
  PrinterSettings s = defaultPrinterSettings;
  s.rawOutput = 1;
  exchangePrinterSettings(nullptr, 0, &s);
  startJob(0);
  std::string job = "0123456789" + std::string(400000, '.');
  sendBytes(0, job);
  EXPECT_TRUE(endJob(0).ok);
  EXPECT_EQ(h.keysRead, 2);  // out of paper, retried, out of paper again, cancelled
  EXPECT_GT(framesShowing("out of paper"), 0);
  // The retry goes on further into the job. If it began again at the start, the digits would stand
  // here twice.
  EXPECT_EQ(captured(), "0123456789..........");
}

TEST_F(PrinterLayer, ACommandThatDoesNotEndAsksAndEscStopsIt) {
  // cat accepts all the data, so the sending succeeds and the time-out is met while waiting for
  // the command to end.
  h.env["SELFDOC_LPT1"] = "|cat > /dev/null; sleep 30";
  h.pollsSeeNoKeys = true;
  h.realWaitMs = 0;  // the fake clock runs out the time-out
  h.recordFrames = true;
  pushKeys(h, {KeySpace, KeyEsc});
  startJob(0);
  printText(0, "text\n");
  EXPECT_TRUE(endJob(0).ok);
  EXPECT_EQ(h.keysRead, 2);  // waited, retried, waited again, cancelled
  // The fake clock counts microseconds and has to cover two full time-outs, one before each key.
  EXPECT_GE(h.now, 2u * kPrinterTimeOutMs * 1000u);
  EXPECT_GT(framesShowing("confused"), 0);
  EXPECT_GT(framesShowing("LPT1 = |cat > /dev/null; sleep 30: still running"), 0);
}

}  // namespace
