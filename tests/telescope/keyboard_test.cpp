// The view's buttons from the keyboard: Enter is Next, Tab moves between the
// buttons, Space presses the focused one.
#include <gtest/gtest.h>

#include <set>

#include "tests/support/controlids.h"
#include "tests/support/focusink.h"
#include "tests/telescope/viewfixture.h"

namespace telescopetest {
namespace {

namespace ids = testsupport::ids;

using platform::test::Key;

class KeyboardTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartProgram();
    MainState().options.IncludeClouds = 0;
    ConfirmStart(Instant(1993, 1, 5));
  }
  void PressKey(Key key) {
    platform::test::PressKey(View(), key);
    platform::test::ProcessEvents();
  }
  int Focused() { return platform::test::FocusedChildId(View()); }
};

TEST_F(KeyboardTest, EnterIsNextWhicheverButtonHasTheFocus) {
  Click(ObservationWindow::kId300X);
  for (int day = 6; day <= 12; ++day) {
    PressKey(Key::Enter);
    EXPECT_EQ(View().CurrentInstant().day, day);
    EXPECT_EQ(View().CurrentViewState(), ViewState::View300X);
    EXPECT_EQ(View().Shown().dateLine, " January " + std::to_string(day) + ", 1993 ");
    PressKey(Key::Tab);
  }
}

TEST_F(KeyboardTest, TabReachesEveryButtonAndComesRound) {
  std::set<int> reached{Focused()};
  std::vector<int> order{Focused()};
  for (int i = 0; i < 5; ++i) {
    PressKey(Key::Tab);
    reached.insert(Focused());
    order.push_back(Focused());
  }
  EXPECT_EQ(reached, (std::set<int>{101, 102, 103, 104, 105}));
  // Five presses go round once.
  EXPECT_EQ(order.front(), order.back());
  // Shift+Tab goes back.
  const int before = order[order.size() - 2];
  PressKey(Key::BackTab);
  EXPECT_EQ(Focused(), before);
}

TEST_F(KeyboardTest, SpacePressesTheFocusedButton) {
  const std::pair<int, ViewState> wanted[] = {{ids::kView100X, ViewState::View100X},
                                              {ids::kView200X, ViewState::View200X},
                                              {ids::kView300X, ViewState::View300X},
                                              {ids::kView400X, ViewState::View400X}};
  for (const auto& [id, state] : wanted) {
    for (int i = 0; i < 5 && Focused() != id; ++i) PressKey(Key::Tab);
    ASSERT_EQ(Focused(), id);
    PressKey(Key::Space);
    EXPECT_EQ(View().CurrentViewState(), state) << id;
  }
  for (int i = 0; i < 5 && Focused() != ObservationWindow::kIdNext; ++i) PressKey(Key::Tab);
  ASSERT_EQ(Focused(), ObservationWindow::kIdNext);
  PressKey(Key::Space);
  EXPECT_EQ(View().CurrentInstant().day, 6);
}

// Keyboard focus was hard to see: the focused button of the view shows a
// dotted rectangle in the text colour around its label.
TEST_F(KeyboardTest, FocusShownClearlyOnTheViewsButtons) {
  for (int id : {ids::kView100X, ids::kView200X, ids::kView300X, ids::kView400X, ids::kViewNext}) {
    for (int i = 0; i < 5 && Focused() != id; ++i) PressKey(Key::Tab);
    ASSERT_EQ(Focused(), id);
    const platform::test::Image focused = platform::test::ChildImage(View(), id);
    PressKey(Key::Tab);
    const platform::test::Image plain = platform::test::ChildImage(View(), id);
    ASSERT_GT(focused.width, 0);
    EXPECT_GE(testsupport::FocusInk(focused, plain), (focused.width + focused.height) / 4) << id;
  }
}

}  // namespace
}  // namespace telescopetest
