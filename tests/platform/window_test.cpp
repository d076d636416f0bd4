/*
 * Drives real windows and a dialog with simulated input and checks what reaches their handlers and
 * what ends up on the screen. Small subclasses record paints, notifications, mouse positions and
 * entered text, and the tests compare those records. Paints are checked only after events have
 * been processed. Message boxes and dialogs are answered by a scripted driver, which has to be
 * given its answers before the call that opens them.
 */
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/constants.h"
#include "platform/dialog.h"
#include "platform/displaycontext.h"
#include "platform/messagebox.h"
#include "platform/testseam.h"
#include "platform/window.h"
#include "platform/pushbutton.h"
#include "resources/programresources.h"
#include "tests/support/scripteddriver.h"

namespace {

using namespace resources;

using namespace platform;

class PaintCounter : public Window {
 public:
  PaintCounter() : Window(nullptr, "counter") {
    attr.x = 10;
    attr.y = 10;
    attr.width = 200;
    attr.height = 100;
  }
  int paints = 0;
  bool showBox = false;

 protected:
  void Paint(DisplayContext& dc, const PaintInfo&) override {
    ++paints;
    // The right and bottom edges are exclusive: pixel (9,9) turns black while (10,10) keeps the
    // white background, and the first test checks both.
    dc.FillRect(Rect{0, 0, 10, 10}, StockBrush::Black);
    dc.SetPixel(20, 20, Rgb{192, 128, 0});
    if (showBox) MessageBox(this, "text", "caption", kMbOk);
  }
};

TEST(Window, PaintsOnFirstShowAndDrawingStays) {
  auto* w = new PaintCounter();
  ASSERT_TRUE(w->Create());
  w->Show(kSwShowNormal);
  test::ProcessEvents();
  EXPECT_EQ(w->paints, 1);
  const test::Image image = test::ClientImage(*w);
  ASSERT_EQ(image.width, 200);
  EXPECT_EQ(image.At(0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(image.At(9, 9), (Rgb{0, 0, 0}));
  EXPECT_EQ(image.At(10, 10), (Rgb{255, 255, 255}));
  EXPECT_EQ(image.At(20, 20), (Rgb{192, 128, 0}));
  w->Destroy();
}

TEST(Window, MessageBoxShownByPaintDoesNotRepaint) {
  testsupport::ScriptedDriver driver;
  // One answer for each expected paint: the first showing and the later Invalidate.
  driver.Box(kIdOk).Box(kIdOk);
  auto* w = new PaintCounter();
  w->showBox = true;
  ASSERT_TRUE(w->Create());
  w->Show(kSwShowNormal);
  test::ProcessEvents();
  // A second round gives a repaint caused by the closing box the chance to arrive and be counted.
  test::ProcessEvents();
  EXPECT_EQ(w->paints, 1);
  // Paints that are asked for must still come, so the count goes from 1 to 2.
  w->Invalidate();
  test::ProcessEvents();
  EXPECT_EQ(w->paints, 2);
  w->Destroy();
}

// All handlers append to one string, so a single comparison checks which events came, in what
// order and with which coordinates.
class Clicker : public Window {
 public:
  Clicker() : Window(nullptr, "clicker") {
    attr.width = 300;
    attr.height = 200;
    // No pointers are kept, as the buttons belong to the parent passed in and are reached by id.
    // The last argument marks the default button, here 105.
    new PushButton(this, 101, "One", 10, 10, 50, 25, false);
    new PushButton(this, 105, "Next", 70, 10, 50, 25, true);
    EnableKeyboardHandler();
    BindChildNotify(101, [this](Message&) { log += "1"; });
    BindChildNotify(105, [this](Message&) { log += "N"; });
    BindMessage(kWmLButtonDown, [this](Message& m) {
      log += "D(" + std::to_string(MessageX(m)) + "," + std::to_string(MessageY(m)) + ")";
      // With the capture held, moves and the release are reported here even when the mouse is
      // outside the window; the button-up handler gives it back.
      SetCapture();
    });
    BindMessage(kWmMouseMove, [this](Message& m) {
      log += "M(" + std::to_string(MessageX(m)) + "," + std::to_string(MessageY(m)) + ")";
    });
    BindMessage(kWmLButtonUp, [this](Message& m) {
      log += "U(" + std::to_string(MessageX(m)) + "," + std::to_string(MessageY(m)) + ")";
      ReleaseCapture();
    });
  }
  std::string log;
};

TEST(Window, ButtonsKeysAndMouseReachHandlers) {
  auto* w = new Clicker();
  ASSERT_TRUE(w->Create());
  w->Show(kSwShowNormal);
  test::ProcessEvents();
  EXPECT_TRUE(test::ClickChild(*w, 101));
  EXPECT_EQ(w->log, "1");
  w->log.clear();
  test::PressKey(*w, test::Key::Enter);
  // Enter presses the default button, although the other one was clicked just before.
  EXPECT_EQ(w->log, "N");
  w->log.clear();
  // The default button starts with the focus.
  EXPECT_EQ(test::FocusedChildId(*w), 105);
  test::PressKey(*w, test::Key::Tab);
  EXPECT_EQ(test::FocusedChildId(*w), 101);
  test::PressKey(*w, test::Key::Tab);
  EXPECT_EQ(test::FocusedChildId(*w), 105);
  test::PressKey(*w, test::Key::Tab);
  EXPECT_EQ(test::FocusedChildId(*w), 101);
  // Space presses the focused button, 101, and not the default one.
  test::PressKey(*w, test::Key::Space);
  EXPECT_EQ(w->log, "1");
  w->log.clear();
  test::MouseDown(*w, 150, 100);
  EXPECT_TRUE(test::HasMouseCapture(*w));
  // Both points lie outside the 300 by 200 client area. The negative values also check that
  // coordinates keep their sign on the way to the handler.
  test::MouseMove(*w, -20, 50);
  test::MouseUp(*w, -25, 300);
  EXPECT_EQ(w->log, "D(150,100)M(-20,50)U(-25,300)");
  EXPECT_FALSE(test::HasMouseCapture(*w));
  w->Destroy();
}

class EditDialog : public Dialog {
 public:
  explicit EditDialog(Window* parent) : Dialog(parent, "TEST_DIALOG") {}
  std::string seen;
  int setups = 0;

 protected:
  void SetupWindow() override {
    ++setups;
    // The text is two characters longer than the limit set next, which shows that the limit binds
    // typing and not text set by the program.
    SetItemText(10, "123456");
    LimitItemText(10, 4);
  }
  void Ok() override {
    // The edit is read before the base method accepts the dialog, while its text can still be
    // fetched.
    seen = ItemText(10);
    Dialog::Ok();
  }
};

TEST(Dialog, SetupRunsEachTimeAndTypingLimitApplies) {
  // Being static, the set outlives the dialog and every use made of it while it is installed.
  static const ResourceSet resources = [] {
    ResourceSet r;
    r.dialogs.push_back(DialogTemplate{
        "TEST_DIALOG", "Test", 10, 10, 100, 60, 0,
        {{ControlKind::Edit, 10, "", 5, 5, 80, 12, kCsBorder | kCsTabStop | kCsAutoHScroll},
         {ControlKind::DefPushButton, 1, "&OK", 5, 30, 30, 14, kCsTabStop},
         {ControlKind::PushButton, 2, "&Cancel", 40, 30, 30, 14, kCsTabStop}}});
    return r;
  }();
  UseResources(resources);
  // The program's resources come back however the test ends.
  struct Restore {
    // restore is declared before dialog, so it is destroyed after it and the template stays
    // installed for the dialog's whole life.
    ~Restore() { UseResources(ProgramResources()); }
  } restore;
  EditDialog dialog(nullptr);
  {
    testsupport::ScriptedDriver driver;
    driver.Dialog("TEST_DIALOG", [](test::DialogSession& s) {
      EXPECT_EQ(s.Text(10), "123456");  // program text is not cut
      EXPECT_EQ(s.TypingLimit(10), 4);
      // Typing replaces the six digits, and of the seven letters only the first four are taken.
      s.Type(10, "abcdefg");
      EXPECT_EQ(s.Text(10), "abcd");
      // Enter presses the default button, whose id 1 is kIdOk, and so runs the Ok override that
      // fills seen.
      s.Press(test::Key::Enter);
    });
    EXPECT_EQ(dialog.Execute(), kIdOk);
  }
  EXPECT_EQ(dialog.seen, "abcd");
  {
    testsupport::ScriptedDriver driver;
    driver.Dialog("TEST_DIALOG", [](test::DialogSession& s) { s.Press(test::Key::Escape); });
    EXPECT_EQ(dialog.Execute(), kIdCancel);
  }
  // The same object was executed twice, and its setup ran once for each.
  EXPECT_EQ(dialog.setups, 2);
}

}  // namespace
