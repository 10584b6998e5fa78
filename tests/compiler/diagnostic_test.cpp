#include "compiler/diagnostic.h"

#include <gtest/gtest.h>

#include "compiler/source.h"

namespace {

TEST(Diagnostic, ShowsThePartsOfItsPlaceItHas) {
  struct Case {
    Diagnostic diagnostic;
    const char* shown;
  } cases[] = {
      {{Severity::Error, "", 0, 0, "unknown command x"}, "unknown command x"},
      {{Severity::Warning, "a.doc", 0, 0, "record 1: reserved field dropped"},
       "a.doc: record 1: reserved field dropped"},
      {{Severity::Warning, "a.sdoc", 7, 0, "wide"}, "a.sdoc:7: wide"},
      {{Severity::Error, "a.sdoc", 4, 12, "unknown escape \\q"}, "a.sdoc:4:12: unknown escape \\q"},
      {{Severity::Note, "", 3, 2, "here"}, "3:2: here"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatDiagnostic(c.diagnostic), c.shown);
}

TEST(Diagnostic, ASourceFaultNamesItsFileLineAndColumn) {
  Diagnostics warnings;
  try {
    compileSource("@document D\n@topic T {print bold}\n", "in.sdoc", warnings);
    ADD_FAILURE() << "compiled";
  } catch (const ToolError& error) {
    const Diagnostic& d = error.diagnostic();
    EXPECT_EQ(d.severity, Severity::Error);
    EXPECT_EQ(formatDiagnostic(d), "in.sdoc:2:17: unknown option \"bold\"");
  }
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
