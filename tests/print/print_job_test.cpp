/*
 * Prints short texts through the plain-text job, the PostScript job and the print dialog, and
 * compares the bytes that reach the port with exact expected output. Tests load a view, queue in
 * advance the keys that a dialog will read, print, then look at the captured file, the recorded
 * frames and the count of keys read. The port's file grows from job to job, so a test that
 * captures two jobs either removes it in between or cuts the output at a remembered length.
 */
#include "print/print_job.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "input/keyboard.h"
#include "platform/cp437.h"
#include "print/printer.h"
#include "print_capture.h"
#include "screen/video.h"
#include "support/screen_text.h"

namespace {

// The prolog as the printer receives it, line by line.
const char* const kPrologLines[] = {
    "%!PS-Adobe-2.0",
    "%%Creator:VKP v2.0",
    "%%EndComments",
    "/leftmargin { 40 } bind def",
    "/bot { 54 } bind def /top { 732 } bind def",
    "/cw { 40 } bind def",
    "/xtab",
    " {currentpoint exch dup cvi",
    " leftmargin cvi sub cvi",
    " cw cvi mod sub",
    " cw add",
    " exch moveto",
    " } bind def",
    "/ptsize { 12 } bind def /lead { 12 } bind def",
    "/F { findfont exch scalefont setfont } bind def",
    "/newline {",
    " currentpoint exch pop lead sub",
    " dup bot lt {",
    "  pop showpage restore save",
    "  top",
    "  } if",
    " leftmargin exch moveto",
    " } bind def",
    "%%Endprolog",
    "%%BeginSetup",
    "ptsize /Courier F",
    "save",
    "leftmargin top moveto",
    "%%EndSetup",
};

std::string prolog() {
  std::string text;
  for (const char* line : kPrologLines) text += std::string(line) + "\n";
  return text;
}

// The last lines of the re-encoding. The font is set before the save, so the restore that newline
// runs at each page break brings back the re-encoded font and not the plain Courier of the prolog.
const std::string kReencodingEnd = "ptsize /Courier-CP437 F\nsave\nleftmargin top moveto\n";

// A loaded view of text, freed with the fixture.
class PrintJob : public PrintCapture {
 protected:
  // The view goes first, while source, which its text points into, still exists.
  void TearDown() override {
    releaseText(&view);
    PrintCapture::TearDown();
  }
  // Keeps the text in source because the view holds a bare pointer to it. The view is overwritten
  // without being released, so a test that loads a second text must call releaseText first.
  TextView* load(const std::string& text) {
    source = text;
    view = textViewTemplate;
    view.text = source.c_str();
    view.drawing = 0xFF;
    loadText(&view);
    return &view;
  }
  // The lines of the PostScript job after its prolog and re-encoding.
  std::string postScriptBody(const std::string& job) const {
    size_t end = job.find(kReencodingEnd);
    // Without the marker the body is empty, so the caller's comparison fails instead of substr
    // throwing.
    return end == std::string::npos ? "" : job.substr(end + kReencodingEnd.size());
  }

  std::string source;
  TextView view = textViewTemplate;
};

TEST_F(PrintJob, TwoLinesAsPlainText) {
  printPlainText(load("ab\nc"), 0);
  // The top of the page is six spaces and two line feeds. Each text line then ends in CR LF and
  // the three spaces of the next line's left margin, which is why three spaces also stand before
  // the closing form feed.
  EXPECT_EQ(captured(), "      \n\nab\r\n   c\r\n   \x0c");
}

TEST_F(PrintJob, TwoLinesAsPostScript) {
  printPostScript(load("ab\nc"), 0);
  std::string job = captured();
  ASSERT_EQ(job.compare(0, prolog().size(), prolog()), 0) << job;
  std::string reencoding = job.substr(prolog().size(), job.find(kReencodingEnd) - prolog().size());
  // The job has to open with restore: it undoes the save at the end of the prolog's setup, so that
  // the new font is defined and selected outside any save. rfind with position 0 matches only at
  // the start, which makes it a prefix test.
  EXPECT_EQ(reencoding.rfind("restore\n/Courier findfont", 0), 0u) << reencoding;
  // 130 is 0x82, é in code page 437, and 164 is 0xA4, ñ.
  EXPECT_NE(reencoding.find(" Encoding 130 /eacute put\n"), std::string::npos);
  EXPECT_NE(reencoding.find(" Encoding 164 /ntilde put\n"), std::string::npos);
  // The page is still open after the last line, so the job ends it with showpage, balances the
  // outstanding save with restore and closes with the end-of-job byte 0x04.
  EXPECT_EQ(postScriptBody(job),
            "(ab) show newline\n(c) show newline\nnewline\nshowpage restore\n\x04");
}

TEST_F(PrintJob, EscapesAndControlBytes) {
  struct Case {
    const char* name;
    bool postScript;
    const char* line;
    std::string output;
  };
  // Some literals are split because a hex escape takes in every hex digit that follows: "\x01a"
  // would be the one character 0x1A, not 0x01 and an a.
  const Case cases[] = {
      {"PostScript escapes parentheses and backslashes", true, "f(x) = a\\b",
       "(f\\(x\\) = a\\\\b) show newline\n"},
      {"PostScript drops markup and control bytes", true,
       "\x01"
       "a\x02\x03"
       "b\x0c\r\x1f",
       "(ab) show newline\n"},
      {"PostScript sends CP437 bytes as they are", true, "ni\xa4o", "(ni\xa4o) show newline\n"},
      {"an empty line is two parentheses", true, "", "() show newline\n"},
      {"plain text drops markup and control bytes", false,
       "\x01"
       "a\x02\x03"
       "b\x0c\r\x1f",
       "ab"},
      {"plain text keeps parentheses", false, "(a\\b)", "(a\\b)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(file);
    // On the first pass this releases the untouched template, later the text of the previous case.
    releaseText(&view);
    TextView* v = load(c.line);
    if (c.postScript) {
      printPostScript(v, 0);
      EXPECT_EQ(postScriptBody(captured()), c.output + "newline\nshowpage restore\n\x04");
    } else {
      printPlainText(v, 0);
      EXPECT_EQ(captured(), "      \n\n" + c.output + "\r\n   \x0c");
    }
  }
}

// A document's own characters are printed, one kept at a control value too, while the marks and
// the other control bytes are dropped; the PostScript job names their glyphs by code point.
TEST_F(PrintJob, TheDocumentsOwnCharactersArePrinted) {
  // The character table is shared by the whole program, so the test starts from plain code page
  // 437 and puts it back once both jobs are captured, before the checks.
  useCp437Characters();
  setOwnCharacter(0x80, U'\u0416', 'Z');  // Ж
  setOwnCharacter(0x05, U'\u0141', 'L');  // Ł
  // 0x05 has a character of its own here and must survive, while 0x01 and 0x06 have none and must
  // vanish.
  TextView* v = load("\x01\x80\x05\x06\x01(\x82)");
  printPlainText(v, 0);
  EXPECT_EQ(captured(), "      \n\n\u0416\u0141(\u00e9)\r\n   \x0c");
  std::filesystem::remove(file);
  printPostScript(v, 0);
  std::string job = captured();
  useCp437Characters();
  // The control value 0x05 goes out as the octal escape \005, but 0x80 and 0x82 are sent as raw
  // bytes.
  EXPECT_EQ(postScriptBody(job),
            "(\x80\\005\\(\x82\\)) show newline\nnewline\nshowpage restore\n\x04");
  // Code points are written in decimal: U+0416 is 1046 and U+0141 is 321. Byte 128 must lose its
  // standard name Ccedilla, while 130, which was not replaced, keeps eacute.
  EXPECT_NE(job.find(" 128 1046 G\n"), std::string::npos);
  EXPECT_NE(job.find(" 5 321 G\n"), std::string::npos);
  EXPECT_EQ(job.find(" Encoding 128 /Ccedilla put\n"), std::string::npos);
  EXPECT_NE(job.find(" Encoding 130 /eacute put\n"), std::string::npos);
}

TEST_F(PrintJob, PlainTextAfterPostScriptOnThePortIsFormattedAgain) {
  TextView* v = load("ab\nc");
  printPlainText(v, 0);
  size_t firstPlain = captured().size();
  printPostScript(v, 0);
  std::string job = captured();
  EXPECT_EQ(job.substr(firstPlain, 2), "%!");
  size_t postScriptEnd = job.size();
  printPlainText(v, 0);
  // The third job has the same bytes as a first one, page top included, so the PostScript job has
  // left neither its settings nor its position behind on the port.
  EXPECT_EQ(captured().substr(postScriptEnd), "      \n\nab\r\n   c\r\n   \x0c");
}

TEST_F(PrintJob, PlainTextReachesAFileAsUtf8) {
  printPlainText(load("caf\x82 \xa4"), 0);
  EXPECT_EQ(captured(), "      \n\ncaf\u00e9 \u00f1\r\n   \x0c");
}

TEST_F(PrintJob, ACommandThatDiesMidJobAsksAndEscCancelsTheRest) {
  h.env["SELFDOC_LPT1"] = "|head -c 100 > '" + file + "'; exit 5";
  h.pollsSeeNoKeys = true;
  h.recordFrames = true;
  pushKey(h, KeyEsc);
  std::string text;
  // About 355,000 bytes, far more than head reads, so the command is gone while the job is still
  // being sent and the failure shows in the middle of it.
  for (int i = 0; i < 5000; ++i) text += std::string(70, static_cast<char>('a' + i % 26)) + "\n";
  printPlainText(load(text), 0);
  EXPECT_EQ(h.keysRead, 1);  // the printer-error dialog only: a cancelled job reports nothing
  // It failed (exit status 5) rather than running out of room.
  EXPECT_GT(framesShowing("off line"), 0);
  EXPECT_GT(framesShowing(": exit status 5"), 0);
  EXPECT_EQ(framesShowing("failed"), 0);
  // Exactly the 100 bytes that head took: 8 for the page top, 70 for the first line, 5 for CR LF
  // and the margin, and 17 of the second line.
  EXPECT_EQ(captured(), "      \n\n" + std::string(70, 'a') + "\r\n   " + std::string(17, 'b'));
}

TEST_F(PrintJob, ACommandThatFailsIsShownInAMessageBox) {
  // cat takes the whole job before the command fails, so the failure appears at the end of the job
  // and is reported in a message box, not in the error dialog that offers a retry.
  h.env["SELFDOC_LPT2"] =
      "|cat > /dev/null; echo 'lp: The printer or class does not exist.' >&2; exit 1";
  h.recordFrames = true;
  pushKey(h, 'x');
  printPlainText(load("text"), 1);
  EXPECT_EQ(h.keysRead, 1);
  const HeadlessFrame* box = firstFrameShowing("(press any key to continue)");
  ASSERT_NE(box, nullptr);
  std::string all;
  for (const std::string& line : frameLines(*box)) all += line + "\n";
  EXPECT_NE(all.find("The printer command of LPT2: failed"), std::string::npos) << all;
  EXPECT_NE(all.find("(exit status 1)"), std::string::npos) << all;
  EXPECT_NE(all.find("lp: The printer or class does not exist."), std::string::npos) << all;
}

class PrintDialog : public PrintJob {
 protected:
  // The dialog writes the user's choices into these globals and starts from them the next time, so
  // one test's choices would otherwise reach the next.
  void SetUp() override {
    PrintJob::SetUp();
    printPort = 0;
    postScriptOutput = 0;
  }
};

TEST_F(PrintDialog, ShowsTheSettingsAndPrintsWithEnterEnter) {
  h.recordFrames = true;
  pushKeys(h, {KeyEnter, KeyEnter});
  printEntry(load("ab\nc"));
  const HeadlessFrame* dialog = firstFrameShowing("Press <Space>");
  ASSERT_NE(dialog, nullptr);
  std::vector<std::string> lines = frameLines(*dialog, 19, 40);
  const std::vector<std::string> expected = {
      "┌─────────── Print Settings ───────────┐", "│                                      │",
      "│  Printer port :   LPT1:              │", "│  PostScript?  :   N                  │",
      "│                                      │", "│  Press <Space> to change values      │",
      "│                                      │", "└──────────────────────────────────────┘",
  };
  // The box covers rows 4 to 11 and columns 19 to 58.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.begin() + 12), expected);
  EXPECT_GT(framesShowing(" - Printing -"), 0);
  EXPECT_EQ(captured(), "      \n\nab\r\n   c\r\n   \x0c");
  EXPECT_EQ(screenLine(5), std::string(80, ' '));  // the dialog is closed
}

TEST_F(PrintDialog, AJobWaitingOnItsCommandShowsPrintingAndEscStopsIt) {
  h.env["SELFDOC_LPT1"] = "|sleep 30";
  h.recordFrames = true;
  h.realWaitMs = 0;  // the command takes its input and never ends
  pushKeys(h, {KeyEnter, KeyEnter, 'x', KeyEsc});
  printEntry(load("ab\nc"));
  // The frame on the screen while the job waited is the printing window.
  ASSERT_FALSE(h.presentsAtWaits.empty());
  ASSERT_GT(h.presentsAtWaits[0], 0);
  // presentsAtWaits holds how many frames had been presented when each wait began, so the frame
  // then on the screen is at that count minus one.
  const HeadlessFrame& waiting = h.frames[h.presentsAtWaits[0] - 1];
  EXPECT_EQ(frameLines(waiting, 19, 40)[7], "│             - Printing -             │");
  // 'x' was dropped and Esc cancelled at once: no time-out, no error dialog.
  EXPECT_EQ(h.keysRead, 4);
  EXPECT_EQ(framesShowing("Printer error"), 0);
  // The command was stopped and reaped: no child process is left.
  errno = 0;
  // With WNOHANG, waitpid would return 0 for a child still running and its process id for one not
  // yet reaped; -1 with ECHILD means that there is none.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  EXPECT_EQ(screenLine(5), std::string(80, ' '));
}

TEST_F(PrintDialog, ColoursInColourAndMonochrome) {
  struct Case {
    bool mono;
    uint8_t frame, text;
  };
  for (const Case& c : {Case{false, 0x1E, 0x17}, Case{true, 0x07, 0x07}}) {
    SCOPED_TRACE(c.mono ? "monochrome" : "colour");
    startHeadlessScreen(h);
    monoDisplay = c.mono;
    h.recordFrames = true;
    // firstFrameShowing returns the earliest match, so the colour dialog would be found again in
    // the monochrome case if its frames stayed.
    h.frames.clear();
    pushKey(h, KeyEsc);
    printEntry(load("x"));
    const HeadlessFrame* dialog = firstFrameShowing("Press <Space>");
    ASSERT_NE(dialog, nullptr);
    // The attribute is the second byte of a cell: column 39, row 6 is cell 519, attribute byte
    // 1039. Its low four bits are the foreground, which is all that the masked checks below
    // compare.
    auto attr = [&](int column, int row) { return dialog->cells[(row * 80 + column) * 2 + 1]; };
    EXPECT_EQ(attr(19, 4), c.frame);      // top-left corner
    EXPECT_EQ(attr(40, 10), c.text);      // interior
    EXPECT_EQ(attr(39, 6) & 0x0F, 0x0F);  // the port's name is bright
    EXPECT_EQ(attr(21, 6) & 0x0F, 0x07);  // the labels are normal
    EXPECT_EQ(captured(), "");            // Esc prints nothing
    releaseText(&view);
  }
}

TEST_F(PrintDialog, SpaceChangesTheValuesAndTheyAreRemembered) {
  h.env["SELFDOC_LPT2"] = path("lpt2.out");
  pushKeys(h, {KeySpace, KeySpace, KeySpace, KeyEsc});
  printEntry(load("x"));
  EXPECT_EQ(printPort, 0);  // three Spaces come back to LPT1
  // Four Spaces go to LPT2; Space on the second line flips PostScript on; Up goes back to the
  // first line.
  pushKeys(h, {KeySpace, KeySpace, KeySpace, KeySpace, KeyDown, KeySpace, KeyUp, KeyEsc});
  // The view is still loaded from the first call, so it is passed again without load.
  printEntry(&view);
  EXPECT_EQ(printPort, 1);
  EXPECT_EQ(postScriptOutput, 1);
  // No Space is pressed this time: the output below can be PostScript on LPT2 only if both values
  // were kept. Down moves to the second line, where a single Enter prints.
  pushKeys(h, {KeyDown, KeyEnter});
  printEntry(&view);
  EXPECT_EQ(readFileBytes(path("lpt2.out")).substr(0, 14), "%!PS-Adobe-2.0");
  EXPECT_EQ(captured(), "");
}

}  // namespace
