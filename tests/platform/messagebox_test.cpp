// Message boxes through the test seam, their buttons, and the beep.
#include <gtest/gtest.h>

#include <vector>

#include "platform/constants.h"
#include "platform/messagebox.h"
#include "platform/testseam.h"
#include "platform/window.h"
#include "tests/support/scripteddriver.h"

namespace {

using namespace platform;

TEST(MessageBox, TheDriverSeesTextCaptionButtonsIconAndOwner) {
  auto* owner = new Window(nullptr, "owner");
  ASSERT_TRUE(owner->Create());
  struct Case {
    Window* owner;
    const char* text;
    const char* caption;
    std::uint32_t style;
    int answer;
  };
  const Case cases[] = {
      {owner, "Cannot Locate File \r\nx.bmp\r\nIOResult = 2", "BMP File Error",
       kMbOk | kMbIconExclamation, kIdOk},
      {nullptr, "Delete it?", "Version Error", kMbYesNo | kMbIconQuestion, kIdNo},
      {owner, "Quit?", "** Exercise Finished? **", kMbOkCancel | kMbIconStop, kIdCancel},
      {nullptr, "Save?", "Question", kMbYesNoCancel | kMbIconInformation, kIdYes},
  };
  testsupport::ScriptedDriver driver;
  for (const Case& c : cases) driver.Box(c.answer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(MessageBox(c.owner, c.text, c.caption, c.style), c.answer);
    const test::MessageBoxCall& call = driver.boxes.back();
    EXPECT_EQ(call.owner, c.owner);
    EXPECT_EQ(call.text, c.text);
    EXPECT_EQ(call.caption, c.caption);
    EXPECT_EQ(call.style, c.style);
    EXPECT_EQ(call.Buttons(), c.style & kMbButtonMask);
    EXPECT_EQ(call.Icon(), c.style & kMbIconMask);
  }
  EXPECT_EQ(driver.boxes.size(), 4u);
  owner->Destroy();
  test::ProcessEvents();
}

TEST(MessageBox, ButtonsForEachStyle) {
  struct Case {
    std::uint32_t style;
    std::vector<int> ids;
    int defaultId, escapeId, closeAnswer;
  };
  const Case cases[] = {
      {kMbOk, {kIdOk}, kIdOk, kIdOk, kIdOk},
      {kMbOk | kMbIconExclamation, {kIdOk}, kIdOk, kIdOk, kIdOk},
      {kMbOkCancel | kMbIconStop, {kIdOk, kIdCancel}, kIdOk, kIdCancel, kIdCancel},
      {kMbYesNo | kMbIconQuestion, {kIdYes, kIdNo}, kIdYes, 0, kIdNo},
      {kMbYesNoCancel, {kIdYes, kIdNo, kIdCancel}, kIdYes, kIdCancel, kIdCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    const MessageBoxButtons b = ButtonsForStyle(c.style);
    EXPECT_EQ(b.ids, c.ids);
    EXPECT_EQ(b.defaultId, c.defaultId);
    EXPECT_EQ(b.escapeId, c.escapeId);
    EXPECT_EQ(b.closeAnswer, c.closeAnswer);
  }
  // The answers keep the old platform's numbers.
  EXPECT_EQ(kIdOk, 1);
  EXPECT_EQ(kIdCancel, 2);
  EXPECT_EQ(kIdYes, 6);
  EXPECT_EQ(kIdNo, 7);
}

// The real box on the screen, read while it is up: no driver is installed.
struct ShownBoxCase {
  const char* text;
  const char* shown;  // the label's text: line breaks as "\n"
  int lines;
};

// Message boxes read their text as rich text: tags vanished and line breaks
// were lost. Every box shows its text exactly as given.
TEST(MessageBoxShown, TextIsPlainNotRichText) {
  const ShownBoxCase cases[] = {
      {"Hand in <b>your table</b> & <name> sheet\r\nSecond line <i>x</i>",
       "Hand in <b>your table</b> & <name> sheet\nSecond line <i>x</i>", 2},
      {"<name>", "<name>", 1},
      {"Tom & Jerry &amp; <br> co", "Tom & Jerry &amp; <br> co", 1},
      {"one\n\rtwo\r\nthree", "one\ntwo\nthree", 3},
  };
  for (const ShownBoxCase& c : cases) {
    test::ShownModal shown;
    test::WatchNextShownModal(shown, test::ShownModalEnd::Escape);
    MessageBox(nullptr, c.text, "<b>Caption</b> & co", kMbOk | kMbIconStop);
    ASSERT_TRUE(shown.found) << c.text;
    EXPECT_TRUE(shown.isMessageBox);
    EXPECT_TRUE(shown.plainText) << c.text;
    EXPECT_EQ(shown.text, c.shown);
    EXPECT_EQ(shown.shownLines, c.lines) << c.text;
    EXPECT_EQ(shown.caption, "<b>Caption</b> & co");
  }
}

// Dialog frames: boxes offered minimize and maximize, a box without Cancel
// could not be closed by its frame, and the caption was cut short. A box is
// fixed-size without those buttons, keeps its close button, answers a close
// as its style says and is wide enough for its caption.
TEST(MessageBoxShown, FrameFixedAndCloseAnswersByStyle) {
  struct Case {
    std::uint32_t buttons;
    int answer;
  };
  const Case cases[] = {
      {kMbOk, kIdOk}, {kMbOkCancel, kIdCancel}, {kMbYesNo, kIdNo}, {kMbYesNoCancel, kIdCancel}};
  for (const Case& c : cases) {
    test::ShownModal shown;
    test::WatchNextShownModal(shown, test::ShownModalEnd::FrameClose);
    const int answer = MessageBox(nullptr, "Too Many Invalid Passwords!", "Options Access Denied!",
                                  c.buttons | kMbIconStop);
    ASSERT_TRUE(shown.found) << c.buttons;
    EXPECT_FALSE(shown.closeRefused) << c.buttons;
    EXPECT_EQ(answer, c.answer) << c.buttons;
    EXPECT_TRUE(shown.fixedSize);
    EXPECT_FALSE(shown.minimizeButton);
    EXPECT_FALSE(shown.maximizeButton);
    EXPECT_TRUE(shown.closeButton);
    EXPECT_GE(shown.size.width, shown.captionRoom) << c.buttons;
  }
  // A caption far wider than the text still fits.
  test::ShownModal wide;
  test::WatchNextShownModal(wide, test::ShownModalEnd::Escape);
  MessageBox(nullptr, "x", "A caption much wider than the short text of its box", kMbOk);
  ASSERT_TRUE(wide.found);
  EXPECT_GE(wide.size.width, wide.captionRoom);
}

TEST(MessageBeep, EachBeepIsCounted) {
  const int before = test::BeepCount();
  testsupport::ScriptedDriver driver;  // no real sound while a driver runs
  MessageBeep(0);
  MessageBeep(0);
  EXPECT_EQ(test::BeepCount(), before + 2);
}

TEST(ExitProgram, GoesThroughTheExitHook) {
  try {
    ExitProgram(3);
    FAIL() << "ExitProgram returned";
  } catch (const test::ProgramExit& exit) {
    EXPECT_EQ(exit.code, 3);
  }
}

}  // namespace
