#include "platform/headless.h"

#include <gtest/gtest.h>

#include "platform/machine.h"

// Code that goes on reading keys after the script and the Esc keys behind it must stop the test
// with a message; a key wait that spun on finding nothing hung the viewer's fuzzer for good.
TEST(HeadlessDeathTest, ReadingPastTheScriptStopsTheTest) {
  EXPECT_DEATH(
      {
        Headless h;
        h.escapesAfterScript = 1;
        installHeadless(h);
        pushKey(h, 'a');
        for (int i = 0; i < 3; ++i) biosReadKey();
      },
      "the key script ran out");
}
