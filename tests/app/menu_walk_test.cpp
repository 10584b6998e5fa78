/*
 * Runs walkMenus over a small document with callbacks that append to one string, so that the order
 * of entries, menu openings and menu closings can be compared as plain text.
 */
#include "app/menu_walk.h"

#include <gtest/gtest.h>

#include <string>

#include "app/document.h"
#include "viewer_document.h"

namespace {

void logEntry(void* context, const EntryRecord& record, std::string_view text) {
  *static_cast<std::string*>(context) +=
      std::string(recordTitle(record)) + "=" + std::string(text) + " ";
}
void logOpen(void* context, const EntryRecord& record) {
  *static_cast<std::string*>(context) += std::string(recordTitle(record)) + "{ ";
}
void logClose(void* context) {
  *static_cast<std::string*>(context) += "} ";
}

TEST(MenuWalk, SubmenusOpenAndCloseAroundTheirItems) {
  // Menu 1 leads back to itself and on to menu 2; a second item opens menu 2 again.
  ViewerDocument doc({{"In two", "b", 0, 2},
                      {"A", "a"},
                      {"One", "", 0, 0, 1},
                      {"Self", "", 0, 1, 1},
                      {"Two", "", 0, 1, 2},
                      {"Two again", "", 0, 0, 2},
                      {"Z", "z"}});
  ASSERT_TRUE(doc.opened());
  std::string log;
  walkMenus({&log, logEntry, logOpen, logClose});
  // Self would reopen menu 1 from inside it and Two again would reopen menu 2, yet neither leaves
  // a trace: a menu already walked gets no second pair of braces.
  EXPECT_EQ(log, "A=a One{ Two{ In two=b } } Z=z ");
}

}  // namespace
