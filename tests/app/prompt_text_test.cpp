/*
 * Types a word into promptText and ends it with different keys, checking that Enter alone returns
 * 1 and that the prompt leaves the screen as it found it.
 */
#include "app/prompt_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/keyboard.h"
#include "support/screen_text.h"
#include "viewer_document.h"

namespace {

TEST(PromptText, OnlyEnterConfirms) {
  const struct {
    KeyCode key;
    int confirmed;
  } cases[] = {{KeyEnter, 1}, {KeyEsc, 0},  {KeyDown, 0},
               {KeyUp, 0},    {KeyPgDn, 0}, {KeyCtrlEnter, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key);
    Headless h;
    startHeadlessScreen(h);
    std::vector<uint8_t> before = gridSnapshot();
    KeyLog log;
    char buffer[65] = "";
    pushText(h, "word");
    pushKey(h, c.key);
    EXPECT_EQ(promptText(buffer, " Search for ", 0, 64, 0), c.confirmed);
    // The first snapshot is taken as the first key is read, so the prompt is already drawn by
    // then.
    EXPECT_NE(log.at(0).text().find("Search for"), std::string::npos) << log.at(0).text();
    EXPECT_EQ(gridSnapshot(), before);
    if (c.confirmed) {
      EXPECT_STREQ(buffer, "word");
    }
  }
}

}  // namespace
