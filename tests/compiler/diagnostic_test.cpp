/*
 * Checks how a diagnostic becomes one line of text: which parts of its place are shown, how
 * control characters are escaped, where colour goes and when colour is used at all. These cases
 * build Diagnostic values by hand and call the formatter directly; the last test takes one from a
 * real compile, to show that the place found there reaches the message.
 */
#include "compiler/diagnostic.h"

#include <gtest/gtest.h>

#include "compiler/source.h"

namespace {

TEST(Diagnostic, ShowsThePartsOfItsPlaceItHasAndItsKind) {
  struct Case {
    Diagnostic diagnostic;
    const char* program;
    const char* shown;
  } cases[] = {
      {{Severity::Error, "", 0, 0, "unknown command x"}, "", "error: unknown command x"},
      {{Severity::Error, "", 0, 0, "unknown command x"},
       "selfdoc",
       "selfdoc: error: unknown command x"},
      {{Severity::Warning, "a.doc", 0, 0, "record 1: reserved field dropped"},
       "selfdoc",
       "selfdoc: a.doc: warning: record 1: reserved field dropped"},
      {{Severity::Warning, "a.sdoc", 7, 0, "wide"}, "", "a.sdoc:7: warning: wide"},
      {{Severity::Error, "a.sdoc", 4, 12, "unknown escape \\q"},
       "selfdoc",
       "selfdoc: a.sdoc:4:12: error: unknown escape \\q"},
      {{Severity::Note, "", 3, 2, "here"}, "", "3:2: note: here"},
      // What the message and the name quote cannot steer the terminal: C0, DEL and C1 escaped.
      {{Severity::Error, "a\x1b[2J.sdoc", 2, 9, "unknown option \"\x1b]0;x\aprint\x7f\u0085\""},
       "",
       "a\\x1B[2J.sdoc:2:9: error: unknown option \"\\x1B]0;x\\x07print\\x7F\\xC2\\x85\""},
  };
  // Escaping works byte by byte: U+0085 is the two bytes C2 85 in UTF-8 and comes out as \xC2\x85.
  for (const Case& c : cases) EXPECT_EQ(formatDiagnostic(c.diagnostic, c.program), c.shown);
}

// The colours and their bounds as a compiler sends them: the place bold, or the program's name
// where there is no place; the kind's word, with its space, in the kind's colour.
TEST(Diagnostic, InColourThePlaceIsBoldAndTheKindColoured) {
  struct Case {
    Diagnostic diagnostic;
    const char* shown;
  } cases[] = {
      {{Severity::Error, "a.sdoc", 4, 12, "bad"},
       "selfdoc: \x1b[01m\x1b[Ka.sdoc:4:12:\x1b[m\x1b[K \x1b[01;31m\x1b[Kerror: \x1b[m\x1b[Kbad"},
      {{Severity::Warning, "a.doc", 0, 0, "cut"},
       "selfdoc: \x1b[01m\x1b[Ka.doc:\x1b[m\x1b[K \x1b[01;35m\x1b[Kwarning: \x1b[m\x1b[Kcut"},
      {{Severity::Error, "", 0, 0, "unknown command x"},
       "\x1b[01m\x1b[Kselfdoc:\x1b[m\x1b[K \x1b[01;31m\x1b[Kerror: \x1b[m\x1b[Kunknown command x"},
      {{Severity::Note, "b", 1, 0, "here"},
       "selfdoc: \x1b[01m\x1b[Kb:1:\x1b[m\x1b[K \x1b[01;36m\x1b[Knote: \x1b[m\x1b[Khere"},
  };
  // Where there is a place, the program's name before it stays plain.
  for (const Case& c : cases)
    EXPECT_EQ(formatDiagnostic(c.diagnostic, "selfdoc", true), c.shown) << c.diagnostic.message;
}

// An empty noColor counts as unset, but an empty term counts as no usable terminal, just like a
// null one or "dumb".
TEST(Diagnostic, ColourOnlyOnATerminalThatShowsItAndWithoutNoColor) {
  struct Case {
    bool terminal;
    const char* term;
    const char* noColor;
    bool colour;
  } cases[] = {
      {true, "xterm-256color", nullptr, true},
      {true, "linux", "", true},
      {false, "xterm", nullptr, false},
      {true, "xterm", "1", false},
      {true, "dumb", nullptr, false},
      {true, nullptr, nullptr, false},
      {true, "", nullptr, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(colourDiagnostics(c.terminal, c.term, c.noColor), c.colour)
        << c.terminal << " " << (c.term ? c.term : "(unset)") << " "
        << (c.noColor ? c.noColor : "(unset)");
}

TEST(Diagnostic, ASourceFaultNamesItsFileLineAndColumn) {
  Diagnostics warnings;
  try {
    compileSource("@document D\n@topic T {print bold}\n", "in.sdoc", warnings);
    ADD_FAILURE() << "compiled";
  } catch (const ToolError& error) {
    const Diagnostic& d = error.diagnostic();
    EXPECT_EQ(d.severity, Severity::Error);
    EXPECT_EQ(formatDiagnostic(d), "in.sdoc:2:17: error: unknown option \"bold\"");
  }
  // The fault travels only in the exception; it is not added to the warnings as well.
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
