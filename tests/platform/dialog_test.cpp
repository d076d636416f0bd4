// Modal dialogs from templates, driven through the test seam.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/constants.h"
#include "platform/dialog.h"
#include "platform/displaycontext.h"
#include "platform/resourcetypes.h"
#include "platform/testseam.h"
#include "platform/window.h"
#include "tests/platform/testresources.h"
#include "tests/support/focusink.h"
#include "tests/support/scripteddriver.h"

namespace {

using namespace platform;
using namespace platformtest;
using test::DialogSession;
using test::Key;

// The test form: records its setups, commands and what OK read.
class FormDialog : public Dialog {
 public:
  // Both handlers only append to the log, so a test can read from its order which controls
  // notified and whether OK or Cancel followed.
  explicit FormDialog(Window* parent) : Dialog(parent, "TEST_FORM") {
    BindChildNotify(kApplyButton, [this](Message&) { log.push_back("apply"); });
    BindChildNotify(kFlagBox, [this](Message&) { log.push_back("flag"); });
  }
  // Goes up by one for each Execute, because setup runs again on freshly built controls.
  int setups = 0;
  // Like initialName, this is read when SetupWindow runs, so a test must set it before Run; a
  // change made during a session shows only in the next one.
  int limit = 8;
  std::string initialName = "Io";
  std::vector<std::string> log;
  // Filled only when the dialog ends through Ok. A cancelled run leaves the value of the run
  // before it.
  std::string okName;

 protected:
  // The name is set before its limit, and may be longer than the limit without being cut. Checking
  // the box here adds no "flag" to the log, since only a click notifies.
  void SetupWindow() override {
    ++setups;
    SetItemText(kNameEdit, initialName);
    LimitItemText(kNameEdit, limit);
    SetItemCheck(kFlagBox, kBstChecked);
  }
  // The text is read before the base class ends the dialog, because ItemText gives an empty string
  // once the dialog is no longer running.
  void Ok() override {
    okName = ItemText(kNameEdit);
    log.push_back("ok");
    Dialog::Ok();
  }
  void Cancel() override {
    log.push_back("cancel");
    Dialog::Cancel();
  }
};

// Each test gets its own form and resources, while several runs within one test share the form and
// so its log, setups and okName.
class DialogTest : public ::testing::Test {
 protected:
  // Runs the form once with the given step acting as the user. The driver must exist before
  // Execute, which does not return until the run is over. The result is what the step ended the
  // dialog with, or -1 if it left the dialog open.
  int Run(testsupport::ScriptedDriver::DialogStep step) {
    testsupport::ScriptedDriver driver;
    driver.Dialog("TEST_FORM", std::move(step));
    return dialog.Execute();
  }
  // Declared before the dialog, so the test templates are there for the form's whole life and are
  // taken away after it.
  ScopedTestResources resources;
  FormDialog dialog{nullptr};
};

TEST_F(DialogTest, DialogUnitsBecomePixelsFromTheFontsAverageCharacter) {
  // The base units measured independently, by the display context's extent.
  auto* probe = new Window(nullptr, "probe");
  ASSERT_TRUE(probe->Create());
  Size alphabet;
  {
    // The inner block closes the display context before its window is destroyed.
    DisplayContext dc(*probe);
    alphabet = dc.TextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  }
  probe->Destroy();
  // The average width of the 52 letters, rounded to the nearest pixel in whole numbers. A width of
  // 390 gives 390 / 26 = 15, then (15 + 1) / 2 = 8 for a true average of 7.5.
  const int baseX = (alphabet.width / 26 + 1) / 2;
  const int baseY = alphabet.height;
  // A tiny base would let wrong positions pass, since nearly everything would round down to the
  // same few pixels.
  ASSERT_GT(baseX, 2);
  const DialogTemplate& t = *FindDialog("TEST_FORM");
  Run([&](DialogSession& s) {
    // Four horizontal units make one average character width and eight vertical units one
    // character height. The product comes before the division: 50 units at a base of 7 give 350 /
    // 4 = 87, where dividing first would give 84.
    EXPECT_EQ(s.ClientSize(), (Size{t.cx * baseX / 4, t.cy * baseY / 8}));
    for (const DialogControlTemplate& c : t.controls) {
      // Controls with a negative id cannot be looked up by it, and icons do not take their size
      // from the template.
      if (c.id < 0 || c.kind == ControlKind::Icon) continue;
      SCOPED_TRACE(c.id);
      const Rect r = s.ControlRect(c.id);
      EXPECT_EQ(r.left, c.x * baseX / 4);
      EXPECT_EQ(r.top, c.y * baseY / 8);
      // Width is converted by itself and not as the difference of two converted edges. With a base
      // of 7, x = 5 and cx = 5 give left 8 and width 8, so the right edge is 16, while converting
      // 10 units at once would give 17.
      EXPECT_EQ(r.Width(), c.cx * baseX / 4);
      EXPECT_EQ(r.Height(), c.cy * baseY / 8);
    }
    // The icon keeps its own 32 x 32 size at its place.
    EXPECT_EQ(s.ControlRect(kIcon), (Rect{160 * baseX / 4, 4 * baseY / 8, 160 * baseX / 4 + 32,
                                          4 * baseY / 8 + 32}));
    s.Click(kIdCancel);
  });
}

TEST_F(DialogTest, SetupRunsEachExecuteAndTheObjectRunsAgain) {
  EXPECT_FALSE(dialog.IsRunning());
  EXPECT_EQ(Run([](DialogSession& s) {
              EXPECT_EQ(s.TemplateName(), "TEST_FORM");
              EXPECT_EQ(s.Caption(), "Test Form");
              EXPECT_TRUE(s.GetDialog().IsRunning());
              EXPECT_EQ(s.Text(kNameEdit), "Io");
              // Typing replaces what setup put there, so the field holds "Europa" and not
              // "IoEuropa".
              s.Type(kNameEdit, "Europa");
              s.Click(kIdOk);
              // The session can still be asked about its end and result after the click that
              // closed the dialog.
              EXPECT_TRUE(s.Ended());
              EXPECT_EQ(s.Result(), kIdOk);
            }),
            kIdOk);
  EXPECT_EQ(dialog.okName, "Europa");
  EXPECT_FALSE(dialog.IsRunning());
  // The second run builds fresh controls: setup puts "Io" back.
  dialog.initialName = "Ganymede";
  EXPECT_EQ(Run([](DialogSession& s) {
              EXPECT_EQ(s.Text(kNameEdit), "Ganymede");
              s.Click(kIdCancel);
            }),
            kIdCancel);
  // One setup for each of the two runs of the same object.
  EXPECT_EQ(dialog.setups, 2);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"ok", "cancel"}));
  // Controls of a dialog that is not running are not there.
  EXPECT_FALSE(dialog.HasItem(kNameEdit));
  EXPECT_EQ(dialog.ItemText(kNameEdit), "");
}

TEST_F(DialogTest, StandardButtonsAndKeys) {
  struct Case {
    const char* what;
    std::function<void(DialogSession&)> act;
    int result;
    // The single log entry expected, which shows that the key or button went through the form's
    // own Ok or Cancel and did not just end the dialog.
    const char* logged;
  };
  const Case cases[] = {
      {"control 1", [](DialogSession& s) { s.Click(kIdOk); }, kIdOk, "ok"},
      {"control 2", [](DialogSession& s) { s.Click(kIdCancel); }, kIdCancel, "cancel"},
      {"Escape", [](DialogSession& s) { s.Press(Key::Escape); }, kIdCancel, "cancel"},
      {"Enter in an edit", [](DialogSession& s) { s.Press(Key::Enter); }, kIdOk, "ok"},
      {"Space on Cancel",
       [](DialogSession& s) {
         // Tabs on until Cancel has the focus. The bound of 20 is more than twice the form's eight
         // tab stops, so a focus that never arrives fails the test and does not hang it.
         for (int i = 0; i < 20 && s.FocusedId() != kIdCancel; ++i) s.Press(Key::Tab);
         s.Press(Key::Space);
       },
       kIdCancel, "cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The form is shared by the cases, so old entries must go for the size check below to mean one
    // call per run.
    dialog.log.clear();
    EXPECT_EQ(Run(c.act), c.result);
    ASSERT_EQ(dialog.log.size(), 1u);
    EXPECT_EQ(dialog.log[0], c.logged);
  }
}

TEST_F(DialogTest, EndDialogGivesItsResultAndOtherButtonsNotify) {
  EXPECT_EQ(Run([](DialogSession& s) {
              EXPECT_TRUE(s.IsDefaultButton(kIdOk));
              EXPECT_FALSE(s.IsDefaultButton(kIdCancel));
              s.Click(kApplyButton);
              EXPECT_FALSE(s.Ended());
              // EndDialog closes with any number and calls neither Ok nor Cancel, which is why the
              // log holds "apply" alone.
              s.GetDialog().EndDialog(77);
            }),
            77);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"apply"}));
}

TEST_F(DialogTest, DriverLeavingTheDialogRunningGivesMinusOne) {
  // The step returns without ending the dialog. Execute must still come back, and the dialog must
  // count as stopped.
  EXPECT_EQ(Run([](DialogSession& s) { s.Type(kNameEdit, "x"); }), -1);
  EXPECT_FALSE(dialog.IsRunning());
}

TEST_F(DialogTest, TabOrderIsTheTemplateOrderOfTabStops) {
  Run([](DialogSession& s) {
    // The first tab stop starts with the focus.
    std::vector<int> order{s.FocusedId()};
    // Eight stops and eight Tabs give nine entries, the last being the first stop again, which
    // proves the order wraps.
    for (int i = 0; i < 8; ++i) {
      s.Press(Key::Tab);
      order.push_back(s.FocusedId());
    }
    EXPECT_EQ(order, (std::vector<int>{kNameEdit, kSecretEdit, kNumberEdit, kNarrowEdit, kFlagBox,
                                       kIdOk, kIdCancel, kApplyButton, kNameEdit}));
    // The focus is back on the first stop here, so one step backwards has to wrap to the last one.
    s.Press(Key::BackTab);
    EXPECT_EQ(s.FocusedId(), kApplyButton);
    s.Click(kIdCancel);
  });
}

TEST_F(DialogTest, TypingLimitCutsTypingOnlyAndZeroIsTheLargest) {
  struct Case {
    int limit;
    std::string typed;
    std::string kept;
  };
  // Long enough to show that a limit of 0 does not mean that nothing can be typed, nor some small
  // default.
  const std::string longText(300, 'x');
  const Case cases[] = {
      {4, "abcdefg", "abcd"},
      {8, "Callisto!", "Callisto"},
      {1, "", ""},
      {0, longText, longText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    dialog.limit = c.limit;
    dialog.initialName = "0123456789";  // longer than the limit: not cut
    // Run is finished before the loop moves on, so the step may hold the case by reference.
    Run([&c](DialogSession& s) {
      EXPECT_EQ(s.Text(kNameEdit), "0123456789");
      // Typing replaces the ten characters, so typing nothing leaves the field empty, and a limit
      // of 4 keeps "abcd" of "abcdefg".
      s.Type(kNameEdit, c.typed);
      EXPECT_EQ(s.Text(kNameEdit), c.kept);
      s.Click(kIdOk);
    });
    EXPECT_EQ(dialog.okName, c.kept);
  }
}

TEST_F(DialogTest, TypeEntersShiftedAndUnshiftedCharactersAsTyped) {
  // Lifts the form's usual limit of 8, which would cut "Supervisor" and longer texts.
  dialog.limit = 0;
  const std::vector<std::string> texts = {
      "Supervisor", "MIRK", "a!b@c#", "(1993) 5.5 -0.25", "~`^&*_+={}[]|\\:;\"'<>,.?/", "Aa Zz"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    Run([&text](DialogSession& s) {
      s.Type(kNameEdit, text);
      EXPECT_EQ(s.Text(kNameEdit), text);
      s.Type(kSecretEdit, text);
      EXPECT_EQ(s.Text(kSecretEdit), text);
      s.Click(kIdCancel);
    });
  }
}

TEST_F(DialogTest, PasswordFieldNeverShowsItsText) {
  Run([](DialogSession& s) {
    EXPECT_TRUE(s.IsMasked(kSecretEdit));
    EXPECT_FALSE(s.IsMasked(kNameEdit));
    s.Type(kSecretEdit, "MIRK");
    EXPECT_EQ(s.Text(kSecretEdit), "MIRK");
    const std::string shown = s.ShownText(kSecretEdit);
    // One mask character for each typed one, and none of them a letter of the text.
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown.find_first_of("MIRK"), std::string::npos);
    // What is on the screen has no dark text-like strokes spelling MIRK: the
    // picture of the masked field equals that of another masked "ABCD".
    const test::Image masked = s.ControlImage(kSecretEdit);
    // The replacement also has four characters, because the picture may depend on the length but
    // not on the letters.
    s.Type(kSecretEdit, "ABCD");
    const test::Image other = s.ControlImage(kSecretEdit);
    EXPECT_EQ(masked.pixels, other.pixels);
    s.Click(kIdCancel);
  });
}

// The leftmost and rightmost columns of a control's picture holding dark ink.
std::pair<int, int> InkColumns(const test::Image& image) {
  // Both stay -1 when no column has ink, so callers must check before they compare positions.
  int first = -1, last = -1;
  // The three outermost pixels on each side are skipped so that the control's border is not taken
  // for text.
  for (int x = 3; x < image.width - 3; ++x) {
    for (int y = 3; y < image.height - 3; ++y) {
      const Rgb p = image.At(x, y);
      // All three channels must be dark, which leaves out light greys and strong colours such as
      // pure red.
      if (p.red < 100 && p.green < 100 && p.blue < 100) {
        if (first < 0) first = x;
        last = x;
        // One dark pixel settles the column. As x only grows, the last column found is the
        // rightmost.
        break;
      }
    }
  }
  return {first, last};
}

TEST_F(DialogTest, RightAlignedEditShowsItsTextAtTheRight) {
  Run([](DialogSession& s) {
    s.GetDialog().SetItemText(kNumberEdit, "42");
    // The same text in a field that is not right-aligned serves as the comparison.
    s.GetDialog().SetItemText(kNameEdit, "42");
    const auto [rightFirst, rightLast] = InkColumns(s.ControlImage(kNumberEdit));
    const auto [leftFirst, leftLast] = InkColumns(s.ControlImage(kNameEdit));
    const int width = s.ControlRect(kNumberEdit).Width();
    // Without ink the left field would report -1, and the check that its text ends in the left
    // half would pass on an empty picture.
    ASSERT_GE(rightFirst, 0);
    ASSERT_GE(leftFirst, 0);
    EXPECT_GT(rightFirst, width / 2);
    // Some room is left for the border and the text margin: in a field 80 pixels wide the ink must
    // reach column 69 or beyond.
    EXPECT_GT(rightLast, width - 12);
    EXPECT_LT(leftLast, width / 2);
    s.Click(kIdCancel);
  });
}

TEST_F(DialogTest, EditWithoutAutoScrollTakesOnlyWhatFitsItsWidth) {
  // With no typing limit in the way, only the width of the field can stop the text.
  dialog.limit = 0;
  Run([](DialogSession& s) {
    s.Type(kNarrowEdit, std::string(40, 'W'));
    const std::string kept = s.Text(kNarrowEdit);
    // How many letters fit depends on the font, so only the bounds are fixed: some are taken, but
    // not all 40.
    EXPECT_GT(kept.size(), 0u);
    EXPECT_LT(kept.size(), 40u);
    EXPECT_EQ(kept, std::string(kept.size(), 'W'));
    // A scrolling edit of five times the width takes it all.
    s.Type(kNameEdit, std::string(40, 'W'));
    EXPECT_EQ(s.Text(kNameEdit), std::string(40, 'W'));
    // Program text is not bounded by the width.
    s.GetDialog().SetItemText(kNarrowEdit, std::string(40, 'W'));
    EXPECT_EQ(s.Text(kNarrowEdit), std::string(40, 'W'));
    s.Click(kIdCancel);
  });
}

TEST_F(DialogTest, CheckBoxesSetReadAndNotify) {
  Run([](DialogSession& s) {
    EXPECT_TRUE(s.IsChecked(kFlagBox));  // set by setup
    s.Click(kFlagBox);
    EXPECT_FALSE(s.IsChecked(kFlagBox));
    EXPECT_EQ(s.GetDialog().ItemCheck(kFlagBox), kBstUnchecked);
    s.GetDialog().SetItemCheck(kFlagBox, kBstChecked);
    EXPECT_EQ(s.GetDialog().ItemCheck(kFlagBox), kBstChecked);
    s.Click(kIdCancel);
  });
  // One "flag" for the one click, although the box was also set twice by program.
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"flag", "cancel"}));
}

TEST_F(DialogTest, StaticTextsAndButtonTextsReadAndSet) {
  Run([](DialogSession& s) {
    EXPECT_EQ(s.Text(kLabel), "Name:");
    s.GetDialog().SetItemText(kLabel, "Version 0.75");
    EXPECT_EQ(s.Text(kLabel), "Version 0.75");
    // The text comes back with its ampersand, which marks the access key and is not shown as a
    // character.
    EXPECT_EQ(s.Text(kApplyButton), "&Apply");
    EXPECT_FALSE(s.GetDialog().HasItem(-1));
    EXPECT_FALSE(s.GetDialog().HasItem(555));
    s.Click(kIdCancel);
  });
}

TEST_F(DialogTest, IconControlShowsTheIconResource) {
  const IconTemplate& icon = *FindIcon("ICON_2");
  Run([&icon](DialogSession& s) {
    const test::Image image = s.ControlImage(kIcon);
    // The sizes are asserted first because the loops below read the picture by the template's
    // dimensions.
    ASSERT_EQ(image.width, icon.width);
    ASSERT_EQ(image.height, icon.height);
    int compared = 0;
    for (int y = 0; y < icon.height; ++y) {
      for (int x = 0; x < icon.width; ++x) {
        const char c = icon.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        // A dot is a transparent cell, where the dialog behind shows through and no icon colour
        // can be expected.
        if (c == '.') continue;
        // Reads one hexadecimal digit of either case. Clearing bit 0x20 turns 'b' into 'B', and
        // 'B' - 'A' + 10 gives 11.
        const int index = c <= '9' ? c - '0' : (c & ~0x20) - 'A' + 10;
        ASSERT_EQ(image.At(x, y), StandardColor16(index)) << x << "," << y;
        ++compared;
      }
    }
    // Guards against an icon so empty that the loop compared next to nothing.
    EXPECT_GT(compared, 100);
    s.Click(kIdCancel);
  });
}

TEST_F(DialogTest, MissingTemplateCannotRun) {
  Dialog none(nullptr, "NO_SUCH_DIALOG");
  testsupport::ScriptedDriver driver;
  // No template means no dialog to drive, and the result is the same -1 as for a dialog that was
  // left running.
  EXPECT_EQ(none.Execute(), -1);
}

TEST_F(DialogTest, DialogObjectMayOutliveItsParentWindow) {
  auto* owner = new Window(nullptr, "owner");
  ASSERT_TRUE(owner->Create());
  auto form = std::make_unique<FormDialog>(owner);
  EXPECT_TRUE(owner->Children().empty());  // the dialog belongs to its caller
  {
    testsupport::ScriptedDriver driver;
    driver.Dialog("TEST_FORM", [](DialogSession& s) { s.Click(kIdOk); });
    EXPECT_EQ(form->Execute(), kIdOk);
  }
  // The parent goes first and its events are processed before the form is released; this order is
  // what the test is about.
  owner->Destroy();
  test::ProcessEvents();
  form.reset();
}

// Dialog frames: a dialog is a fixed-size window without minimize and
// maximize buttons, without a close button when it has no system menu, and
// closing it through its frame acts as the cancel key.
TEST_F(DialogTest, FrameFixedAndCloseActsAsCancel) {
  test::ShownModal shown;
  // Must be set up before Execute, which blocks until the dialog is closed. The watcher closes it
  // through the frame, so no scripted step is used and shown has to stay alive until then.
  test::WatchNextShownModal(shown, test::ShownModalEnd::FrameClose);
  const int result = dialog.Execute();
  // The other fields describe the dialog only if one was seen.
  ASSERT_TRUE(shown.found);
  EXPECT_FALSE(shown.isMessageBox);
  EXPECT_EQ(shown.caption, "Test Form");
  EXPECT_FALSE(shown.closeRefused);
  EXPECT_EQ(result, kIdCancel);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"cancel"}));
  EXPECT_TRUE(shown.fixedSize);
  EXPECT_FALSE(shown.minimizeButton);
  EXPECT_FALSE(shown.maximizeButton);
  EXPECT_FALSE(shown.closeButton);
}

// Keyboard focus was hard to see: a faint border only. The focused button
// and check box show a dotted rectangle in the text colour around the label.
TEST_F(DialogTest, FocusShownClearlyOnButtonsAndCheckBoxes) {
  // All three ids are tab stops of the form, so the search for the focus below comes to an end.
  for (int id : {kIdOk, kApplyButton, kFlagBox}) {
    test::Image focused, plain;
    Run([&](DialogSession& s) {
      // Tab from the control before it, so the focus arrives as a person moves it.
      while (s.FocusedId() != id) s.Press(Key::Tab);
      // The same control is pictured with and then without the focus, so that any difference
      // between the two comes from the focus alone.
      focused = s.ControlImage(id);
      s.Press(Key::Tab);
      ASSERT_NE(s.FocusedId(), id);
      plain = s.ControlImage(id);
      s.Click(kIdCancel);
    });
    // An empty picture would make the threshold 0 and the check below pass without any ink. A
    // control of 80 by 24 needs (80 + 24) / 4 = 26.
    ASSERT_GT(focused.width, 0);
    // A dotted rectangle round the label: at least a quarter of the
    // control's half perimeter in dots.
    EXPECT_GE(testsupport::FocusInk(focused, plain), (focused.width + focused.height) / 4)
        << "control " << id;
  }
}

}  // namespace
