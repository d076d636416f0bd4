// Message bindings: commands, child notifications, the mouse and capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/constants.h"
#include "platform/testseam.h"
#include "platform/window.h"
#include "platform/pushbutton.h"

namespace {

using namespace platform;

// Writes every mouse message and command it gets into a log.
class MouseLog : public Window {
 public:
  // The attributes are only defaults: they take effect at Create, so a test may still change
  // position or size after construction.
  MouseLog(Window* parent, std::uint32_t style) : Window(parent, "mouse") {
    attr.style = style;
    attr.x = 0;
    attr.y = 0;
    attr.width = 200;
    attr.height = 150;
    // Takes a letter and returns a handler that logs it with the position, such as "D(10,10)". The
    // handler copies the pointer to the letter, which is sound because string literals live as
    // long as the program.
    auto record = [this](const char* what) {
      return [this, what](Message& m) {
        log.push_back(std::string(what) + "(" + std::to_string(MessageX(m)) + "," +
                      std::to_string(MessageY(m)) + ")");
      };
    };
    // Captures record by copy, since the local is gone once the constructor returns while the
    // binding stays with the window.
    BindMessage(kWmLButtonDown, [this, record](Message& m) {
      record("D")(m);
      if (captureOnDown) SetCapture();
    });
    BindMessage(kWmMouseMove, record("M"));
    BindMessage(kWmLButtonUp, [this, record](Message& m) {
      record("U")(m);
      if (captureOnDown) ReleaseCapture();
    });
  }
  // Read at each press and release, not when the handlers are bound, so a test can switch it off
  // after construction.
  bool captureOnDown = true;
  std::vector<std::string> log;

 protected:
  void DefaultCommand(int id) override { log.push_back("cmd " + std::to_string(id)); }
};

TEST(MessageParams, PositionsAreSignedSixteenBitHalves) {
  struct Case {
    int x, y;
  };
  const Case cases[] = {{0, 0}, {635, 436}, {-1, -1}, {-20, 300}, {32767, -32768}, {-32768, 5}};
  for (const Case& c : cases) {
    // The message is built by hand and needs no window. For (-20, 300) the low half holds 0xFFEC
    // and the high half 0x012C; reading the low half unsigned would give 65516 instead of -20.
    const Message m{kWmMouseMove, 0, MakeLParam(c.x, c.y)};
    EXPECT_EQ(MessageX(m), c.x);
    EXPECT_EQ(MessageY(m), c.y);
  }
  // The raw layout: x in the low word, y in the high word.
  EXPECT_EQ(MakeLParam(0x1234, 0x5678), 0x56781234);
  // The sign of x must not spill into the upper half, or y would arrive as -1 instead of 0.
  EXPECT_EQ(static_cast<std::uint32_t>(MakeLParam(-1, 0)), 0x0000FFFFu);
}

TEST(MouseCapture, CapturedMovesAndReleaseArriveWithNegativeCoordinates) {
  auto* parent = new Window(nullptr, "parent");
  parent->attr.x = parent->attr.y = 0;
  parent->attr.width = 400;
  parent->attr.height = 300;
  ASSERT_TRUE(parent->Create());
  auto* w = new MouseLog(parent, kWsChild | kWsVisible);
  w->attr.x = 50;
  w->attr.y = 40;
  ASSERT_TRUE(w->Create());
  parent->Show(kSwShowNormal);
  test::ProcessEvents();
  // The press handler takes the capture, so from here on the child hears of positions outside its
  // 200 x 150 area, on every side and in its own coordinates.
  test::MouseDown(*w, 10, 10);
  EXPECT_TRUE(test::HasMouseCapture(*w));
  EXPECT_FALSE(test::HasMouseCapture(*parent));
  test::MouseMove(*w, -30, -25);
  test::MouseMove(*w, 250, 170);  // beyond the right and bottom edges
  test::MouseUp(*w, -5, 400);
  EXPECT_FALSE(test::HasMouseCapture(*w));
  EXPECT_EQ(w->log, (std::vector<std::string>{"D(10,10)", "M(-30,-25)", "M(250,170)", "U(-5,400)"}));
  parent->Destroy();
  test::ProcessEvents();
}

TEST(MouseCapture, CaptureRoutesEventsSentToAnotherWindow) {
  auto* a = new MouseLog(nullptr, kWsPopup);
  auto* b = new MouseLog(nullptr, kWsPopup);
  // Puts b 300 pixels to the right of a, which stays at 0, so b's (10, 10) is a's (310, 10). It
  // has to be set before Create.
  b->attr.x = 300;
  ASSERT_TRUE(a->Create());
  ASSERT_TRUE(b->Create());
  a->Show(kSwShowNormal);
  b->Show(kSwShowNormal);
  test::ProcessEvents();
  test::MouseDown(*a, 5, 5);
  ASSERT_TRUE(test::HasMouseCapture(*a));
  // The pointer over b, at b's (10, 10): a hears of it at a's coordinates.
  test::MouseMove(*b, 10, 10);
  test::MouseUp(*b, 10, 10);
  EXPECT_EQ(a->log, (std::vector<std::string>{"D(5,5)", "M(310,10)", "U(310,10)"}));
  EXPECT_TRUE(b->log.empty());
  a->Destroy();
  b->Destroy();
  test::ProcessEvents();
}

TEST(MouseCapture, WithoutCaptureEventsGoToTheWindowUnderThePointer) {
  auto* w = new MouseLog(nullptr, kWsPopup);
  w->captureOnDown = false;
  ASSERT_TRUE(w->Create());
  w->Show(kSwShowNormal);
  test::MouseMove(*w, 3, 4);
  test::MouseDown(*w, 5, 6);
  EXPECT_FALSE(test::HasMouseCapture(*w));
  test::MouseUp(*w, 7, 8);
  EXPECT_EQ(w->log, (std::vector<std::string>{"M(3,4)", "D(5,6)", "U(7,8)"}));
  w->Destroy();
  test::ProcessEvents();
}

TEST(MouseCapture, DestroyingTheCapturingWindowEndsTheCapture) {
  auto* w = new MouseLog(nullptr, kWsPopup);
  auto* other = new MouseLog(nullptr, kWsPopup);
  ASSERT_TRUE(w->Create());
  ASSERT_TRUE(other->Create());
  other->Show(kSwShowNormal);
  w->SetCapture();
  EXPECT_TRUE(test::HasMouseCapture(*w));
  // Destroyed without a release. A capture left behind would keep the next move from reaching the
  // other window.
  w->Destroy();
  test::ProcessEvents();
  test::MouseMove(*other, 1, 2);
  EXPECT_EQ(other->log, (std::vector<std::string>{"M(1,2)"}));
  other->Destroy();
  test::ProcessEvents();
}

TEST(MouseCapture, ReleaseEndsWhicheverCaptureIsHeld) {
  auto* a = new MouseLog(nullptr, kWsPopup);
  auto* b = new MouseLog(nullptr, kWsPopup);
  ASSERT_TRUE(a->Create());
  ASSERT_TRUE(b->Create());
  a->SetCapture();
  b->SetCapture();
  EXPECT_FALSE(test::HasMouseCapture(*a));
  EXPECT_TRUE(test::HasMouseCapture(*b));
  // One capture is held at a time: b's took it away from a, and a release ends it no matter which
  // window asks.
  a->ReleaseCapture();
  EXPECT_FALSE(test::HasMouseCapture(*b));
  a->Destroy();
  b->Destroy();
  test::ProcessEvents();
}

TEST(Bindings, CommandsAndChildNotificationsReachTheirHandlers) {
  auto* w = new MouseLog(nullptr, kWsPopup);
  std::vector<std::string> seen;
  w->BindCommand(3, [&seen] { seen.push_back("command 3"); });
  w->BindChildNotify(101, [&seen](Message& m) {
    seen.push_back("button " + std::to_string(m.wParam));
  });
  new PushButton(w, 101, "One", 10, 10, 50, 25, false);
  new PushButton(w, 102, "Two", 70, 10, 50, 25, false);
  ASSERT_TRUE(w->Create());
  w->Show(kSwShowNormal);
  w->Command(3);
  // Goes to DefaultCommand, which writes "cmd 8" into the window's log and leaves seen alone.
  w->Command(8);  // unbound: the default command handling
  EXPECT_TRUE(test::ClickChild(*w, 101));
  // An unbound child notification is handled as a command of that id.
  w->BindCommand(102, [&seen] { seen.push_back("command 102"); });
  EXPECT_TRUE(test::ClickChild(*w, 102));
  // No child has this id, so the click reports false and runs no handler.
  EXPECT_FALSE(test::ClickChild(*w, 999));
  EXPECT_EQ(seen, (std::vector<std::string>{"command 3", "button 101", "command 102"}));
  EXPECT_EQ(w->log, (std::vector<std::string>{"cmd 8"}));
  // A button press on the button is not a mouse message of the window.
  test::MouseDown(*w, 20, 20);
  test::MouseUp(*w, 20, 20);
  EXPECT_EQ(w->log, (std::vector<std::string>{"cmd 8"}));
  w->Destroy();
  test::ProcessEvents();
}

// The keyboard handler of a child window with buttons, as the telescope
// view uses it inside the main window.
TEST(KeyboardHandler, WorksInAChildWindow) {
  auto* main = new Window(nullptr, "main");
  main->attr.x = main->attr.y = 0;
  main->attr.width = 400;
  main->attr.height = 300;
  main->attr.menu = "MAIN_MENU";
  auto* view = new MouseLog(main, kWsChild | kWsVisible);
  view->attr.width = 400;
  view->attr.height = 280;
  std::string pressed;
  new PushButton(view, 101, "100X", 10, 200, 50, 25, false);
  new PushButton(view, 102, "200X", 70, 200, 50, 25, false);
  new PushButton(view, 105, "Next", 130, 200, 68, 25, true);
  // The id is copied into each handler because the loop variable changes; pressed is shared by
  // reference and gathers the presses in order.
  for (int id : {101, 102, 105}) {
    view->BindChildNotify(id, [&pressed, id](Message&) { pressed += std::to_string(id) + " "; });
  }
  view->EnableKeyboardHandler();
  // Creating the main window also creates the view and its buttons, which were attached to their
  // parents beforehand; there is no separate Create for them.
  ASSERT_TRUE(main->Create());
  main->Show(kSwShowNormal);
  test::ProcessEvents();
  // The default button starts with the focus.
  EXPECT_EQ(test::FocusedChildId(*view), 105);
  // Focus is asked for level by level: the view names its button, while the main window names the
  // view that contains it.
  EXPECT_EQ(test::FocusedChildId(*main), view->attr.id);
  // Tab follows the order in which the buttons were made and wraps round, from 105, the last, to
  // 101.
  test::PressKey(*view, test::Key::Tab);
  EXPECT_EQ(test::FocusedChildId(*view), 101);
  test::PressKey(*view, test::Key::Tab);
  EXPECT_EQ(test::FocusedChildId(*view), 102);
  // Space and Enter press the focused button.
  test::PressKey(*view, test::Key::Space);
  test::PressKey(*view, test::Key::Enter);
  EXPECT_EQ(pressed, "102 102 ");
  // A mouse click presses its button without giving it the focus: the
  // window itself takes it, and Enter is the default button's again.
  test::MouseDown(*view, 35, 212);
  test::MouseUp(*view, 35, 212);
  EXPECT_EQ(pressed, "102 102 101 ");
  // -1 means that none of the view's buttons has the focus; the main window still counts the view
  // as focused.
  EXPECT_EQ(test::FocusedChildId(*view), -1);
  EXPECT_EQ(test::FocusedChildId(*main), view->attr.id);
  test::PressKey(*view, test::Key::Enter);
  EXPECT_EQ(pressed, "102 102 101 105 ");
  // With no button focused, Tab starts again at the first one, and BackTab from there wraps to the
  // last.
  test::PressKey(*view, test::Key::Tab);
  EXPECT_EQ(test::FocusedChildId(*view), 101);
  test::PressKey(*view, test::Key::BackTab);
  EXPECT_EQ(test::FocusedChildId(*view), 105);
  main->Destroy();
  test::ProcessEvents();
}

}  // namespace
