/*
 * Runs message boxes on a headless screen: a typical test collects lines in a list, queues the
 * answering keys and lets showMessage draw, wait and return. The box is gone by then, so its look
 * is checked on the frames recorded during the run, while the live grid shows whether the
 * background came back. Sizes follow from the text: visible width plus margins, centred on 80 by
 * 25 cells and cut to fit.
 */
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/keyboard.h"
#include "screen/writing.h"
#include "support/screen_text.h"

namespace {

class MessageBox : public testing::Test {
 protected:
  void SetUp() override {
    startHeadlessScreen(h);
    // This global outlives a test, and a box shown in colour leaves its own flags and textAttr in
    // it. MonochromeKeepsTheBoxColours relies on exactly this 0x0007 and 0x07 being there before
    // its first box.
    messageWindowSpec = {1, 1, 10, 5, 0x0007, 0x07, ' ', 1};
    newMessage(&list);
    h.recordFrames = true;
  }
  void TearDown() override {
    discardMessage(&list);
    closeAllWindows();
  }
  // The recorded frame in which the box stood complete (both corners of its frame), shown on
  // the grid so the screen helpers read it.
  bool showBoxFrame(int left, int top, int width, int height) {
    for (const HeadlessFrame& f : h.frames) {
      auto at = [&](int c, int r) { return f.cells[2 * (r * kGridColumns + c)]; };
      // 0xC9 and 0xBC are ╔ and ╝ in code page 437.
      if (at(left, top) == 0xC9 && at(left + width - 1, top + height - 1) == 0xBC) {
        showFrame(f);
        return true;
      }
    }
    return false;
  }
  Headless h;
  ItemList list;
};

}  // namespace

TEST_F(MessageBox, AYesNoQuestionSizedByItsVisibleText) {
  addMessageLine(&list, 0x07 | AlignCentre, "\x01Hello\x01 world");  // 11 cells
  addMessageLine(&list, 0x07, "abc");
  pushKey(h, 'y');
  std::vector<uint8_t> before = gridSnapshot();
  EXPECT_EQ(showMessage(&list, " Q ", 0x11, 4), 1);
  // This has to come before showBoxFrame, which puts a recorded frame on the grid and would spoil
  // the comparison.
  EXPECT_EQ(gridSnapshot(), before);
  // Width 11 + 2 * 4, height 2 + 4, at column (80 - 19 - 1) / 2 and row (25 - 6 - 1) / 2.
  ASSERT_TRUE(showBoxFrame(29, 8, 19, 6));
  EXPECT_EQ(screenLines(8, 7, 28, 20), (std::vector<std::string>{
                                           " ╔═══════ Q ═══════╗",
                                           " ║                 ║",
                                           " ║   Hello world   ║",
                                           " ║   abc[Y]        ║",
                                           " ║                 ║",
                                           " ╚═════════════════╝",
                                           "                    ",
                                       }));
  std::map<char, uint8_t> legend{{'f', 0x4E}, {'t', 0x47}, {'h', 0x4F}, {'.', 0x07}};
  std::string f(19, 'f'), t(17, 't');
  // The marks take no cell but switch the highlight, so Hello is in 0x4F and world in 0x47. The 17
  // interior cells split into 3 + 5 + 9 there and 7 + 1 + 9 around the Y.
  EXPECT_EQ(attributeRows(legend, 8, 7, 28, 20),
            (std::vector<std::string>{
                "." + f.substr(0, 8) + "hhh" + f.substr(0, 8),
                ".f" + t + "f",
                ".fttthhhhh" + t.substr(0, 9) + "f",
                ".f" + t.substr(0, 7) + "h" + t.substr(0, 9) + "f",
                ".f" + t + "f",
                "." + f,
                std::string(20, '.'),
            }));
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.head, nullptr);
}

TEST_F(MessageBox, YesNoAnswers) {
  struct Case {
    std::vector<KeyCode> keys;
    int answer;
  } cases[] = {
      {{'y'}, 1},
      {{'Y'}, 1},
      {{'n'}, 0},
      {{'N'}, 0},
      {{KeyEnter}, 1},  // the choice starts on yes
      {{KeySpace, KeyEnter}, 0},
      {{KeySpace, KeySpace, KeyEnter}, 1},
      {{KeyEsc, 'x', KeyF2, 'n'}, 0},  // Esc and other keys ask again
      {{KeyEsc, KeyEnter}, 1},
  };
  // All cases share one list without a newMessage in between, which works because showMessage
  // empties it. A key left unread would answer the next case's box, hence the check of the queue.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, answer " << c.answer);
    addMessageLine(&list, 0x07, "Overwrite it (Y/N)? ");
    for (KeyCode k : c.keys) pushKey(h, k);
    EXPECT_EQ(showMessage(&list, nullptr, 0x11, 4), c.answer);
    EXPECT_TRUE(h.keys.empty());
  }
}

TEST_F(MessageBox, ChooseYesNoShowsTheLetterAtTheCursor) {
  openWindowAt(10, 5, 30, 5, WinNoAnimation | 0x07, 0x07, ' ');
  writeText(2, 1, 0x07, "Sure? ");
  pushKeys(h, {KeySpace, KeyEsc, 'n'});
  EXPECT_EQ(chooseYesNo(yesKey), 0);
  // One frame for each key read: Y at the start, N after Space, and N again after Esc, which does
  // not end the choice. The final n returns without another frame.
  ASSERT_EQ(h.frames.size(), 3u);
  std::vector<std::string> shown;
  for (const HeadlessFrame& f : h.frames) {
    showFrame(f);
    shown.push_back(screenLine(5, 11, 10));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Sure? [Y] ", "Sure? [N] ", "Sure? [N] "}));
  showFrame(h.frames[0]);
  EXPECT_EQ(cellAttribute(17, 5), 0x07);
  EXPECT_EQ(cellAttribute(18, 5), 0x0F);  // the letter highlighted
}

TEST_F(MessageBox, WideBoxesAreCutToTheScreenAndStayCentred) {
  addMessageLine(&list, 0x07, std::string(100, 'w').c_str());
  pushKey(h, 'n');
  EXPECT_EQ(showMessage(&list, nullptr, 0x11, 4), 0);
  // 76 wide: column (80 - 76 - 1) / 2 = 1, frame corner in column 0.
  ASSERT_TRUE(showBoxFrame(0, 8, 76, 5));
  // The text starts after the frame and three blanks, so 76 - 2 - 3 = 71 letters remain and the
  // right margin is given up. The 77th cell is the blank beyond the frame.
  EXPECT_EQ(screenLine(10, 0, 77), "║   " + std::string(71, 'w') + "║ ");
}

TEST_F(MessageBox, PromptRoomAndAnyKey) {
  addMessageLine(&list, 0x07, "short");
  pushKey(h, 'x');
  // With 0x21 an x closes the box and gives 0, whereas under 0x11 it would be ignored.
  EXPECT_EQ(showMessage(&list, nullptr, 0x21, 4), 0);
  // The prompt is wider than every line: 27 + 2 * 4 wide, 1 + 6 high.
  int width = 35, height = 7, left = (80 - width - 1) / 2 - 1, top = (25 - height - 1) / 2 - 1;
  ASSERT_TRUE(showBoxFrame(left, top, width, height));
  EXPECT_EQ(screenLine(top + 2, left, width), "║   short" + std::string(25, ' ') + "║");
  EXPECT_EQ(screenLine(top + height - 3, left, width), "║   (press any key to continue)   ║");
  EXPECT_EQ(h.keysRead, 1);
}

TEST_F(MessageBox, APromptNeverCoversTheLastLine) {
  addMessageLine(&list, 0x07, "first line of it");
  addMessageLine(&list, 0x07, "second line");
  pushKey(h, 'x');
  showMessage(&list, nullptr, 0x01, 2);
  // Two lines plus six rows: a question needs four for frame and margins, the prompt two more for
  // itself and the blank row above it.
  int width = 27 + 4, height = 8, left = (80 - width - 1) / 2 - 1, top = (25 - height - 1) / 2 - 1;
  ASSERT_TRUE(showBoxFrame(left, top, width, height));
  EXPECT_EQ(screenLine(top + 3, left + 1, 12), " second line");
  EXPECT_EQ(screenLine(top + 5, left + 1, 29), " (press any key to continue) ");
}

TEST_F(MessageBox, MonochromeKeepsTheBoxColours) {
  monoDisplay = 1;
  addMessageLine(&list, 0x07, "mono");
  pushKey(h, 'y');
  showMessage(&list, nullptr, 0x11, 4);
  EXPECT_EQ(messageWindowSpec.flags, 0x0007);
  EXPECT_EQ(messageWindowSpec.textAttr, 0x07);
  monoDisplay = 0;
  addMessageLine(&list, 0x07, "colour");
  pushKey(h, 'y');
  showMessage(&list, nullptr, 0x11, 4);
  EXPECT_EQ(messageWindowSpec.flags, 0x204E);
  EXPECT_EQ(messageWindowSpec.textAttr, 0x47);
}

TEST_F(MessageBox, EmptyListsShowNothing) {
  std::vector<uint8_t> before = gridSnapshot();
  // The 0 equals the answer No, so keysRead and presents are what show that no box appeared.
  EXPECT_EQ(showMessage(&list, " T ", 0x11, 4), 0);
  EXPECT_EQ(h.keysRead, 0);
  EXPECT_EQ(h.presents, 0);
  EXPECT_EQ(gridSnapshot(), before);
}

TEST_F(MessageBox, TheListIsReadyAgainAfterwards) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(addMessageLinef(&list, 0x07, "round %d of %s", round, "two"), 1);
    EXPECT_EQ(list.count, 1);
    EXPECT_STREQ(itemAs<MessageLine>(list.head, list)->text,
                 round ? "round 1 of two" : "round 0 of two");
    pushKey(h, 'y');
    showMessage(&list, nullptr, 0x11, 4);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.itemSize, sizeof(MessageLine));
  }
  // 200 letters are cut to 79. This line is never shown, so TearDown's discardMessage has to
  // release it.
  addMessageLinef(&list, 0x07, "%s", std::string(200, 'z').c_str());
  EXPECT_EQ(std::string(itemAs<MessageLine>(list.head, list)->text), std::string(79, 'z'));
}

TEST_F(MessageBox, TextsNotOwnedAreNotFreed) {
  static const char kept[] = "a text the caller keeps";
  MessageLine line{kept, 0x07 | MessageNotOwned};
  appendItemSized(&list, &line, sizeof line);
  addMessageLine(&list, 0x07, "owned");
  pushKey(h, 'y');
  showMessage(&list, nullptr, 0x11, 4);  // ASan reports a free of `kept`
  EXPECT_EQ(list.count, 0);
}

TEST_F(MessageBox, MoreLinesThanTheScreenHolds) {
  fillScreen('.', 0x07);
  std::vector<uint8_t> before = gridSnapshot();
  for (int i = 0; i < 30; ++i) addMessageLinef(&list, 0x07, "line %d", i);
  pushKey(h, 'x');
  showMessage(&list, nullptr, 0x21, 4);
  EXPECT_EQ(gridSnapshot(), before);
  // 35 wide, cut to 25 rows: the lines that fit above the prompt's rows, then the prompt.
  ASSERT_TRUE(showBoxFrame(21, 0, 35, 25));
  EXPECT_EQ(screenLine(20, 21, 35), "║   line 18" + std::string(23, ' ') + "║");
  EXPECT_EQ(screenLine(21, 21, 35), "║" + std::string(33, ' ') + "║");
  EXPECT_EQ(screenLine(22, 21, 35), "║   (press any key to continue)   ║");
  EXPECT_EQ(list.count, 0);
}
