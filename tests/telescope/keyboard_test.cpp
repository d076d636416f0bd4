// The view's buttons from the keyboard: Tab moves between the buttons, Enter
// and Space press the focused one; the mouse leaves the focus on Next.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/support/controlids.h"
#include "tests/support/focusink.h"
#include "tests/telescope/viewfixture.h"

using telescope::ObservationWindow;
using telescope::ViewState;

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

// The centre of each button of the view, in client pixels.
platform::Point ButtonCentre(int id) {
  switch (id) {
    case ObservationWindow::kId100X: return {245, 362};
    case ObservationWindow::kId200X: return {245, 401};
    case ObservationWindow::kId300X: return {305, 362};
    case ObservationWindow::kId400X: return {305, 401};
    default: return {384, 382};
  }
}

// The view opens with the focus on Next, so that Enter is Next for a student
// who never touches Tab.
TEST_F(KeyboardTest, EnterIsNextUntilTheFocusMoves) {
  EXPECT_EQ(Focused(), ObservationWindow::kIdNext);
  PressKey(Key::Enter);
  EXPECT_EQ(View().CurrentInstant().day, 6);
  EXPECT_EQ(View().Shown().dateLine, " January 6, 1993 ");
}

// A button clicked with the mouse does not take the focus (the view itself
// does): Enter after a click on 400X or 300X is still Next, at the new
// magnification, even after Tab had put the focus on another button.
TEST_F(KeyboardTest, ClickedButtonTakesNoFocusSoEnterStaysNext) {
  int day = 5;
  for (const auto& [id, state] : {std::pair{ObservationWindow::kId400X, ViewState::View400X},
                                  std::pair{ObservationWindow::kId300X, ViewState::View300X},
                                  std::pair{ObservationWindow::kId200X, ViewState::View200X}}) {
    SCOPED_TRACE(id);
    PressKey(Key::Tab);
    ASSERT_NE(Focused(), -1);
    const platform::Point at = ButtonCentre(id);
    Tap(at.x, at.y);
    ASSERT_EQ(View().CurrentViewState(), state);
    EXPECT_EQ(Focused(), -1);
    PressKey(Key::Enter);
    ++day;
    EXPECT_EQ(View().CurrentInstant().day, day);
    EXPECT_EQ(View().CurrentViewState(), state);
  }
  // Next clicked with the mouse does not take the focus either.
  const platform::Point next = ButtonCentre(ObservationWindow::kIdNext);
  Tap(next.x, next.y);
  EXPECT_EQ(View().CurrentInstant().day, day + 1);
  EXPECT_EQ(Focused(), -1);
}

// Enter presses the button that shows the focus: Tab to 300X, Enter, and the
// view is at 300X on the same night; the date moves on only from Next.
TEST_F(KeyboardTest, EnterPressesTheFocusedButtonNotNext) {
  const std::pair<int, ViewState> wanted[] = {{ObservationWindow::kId300X, ViewState::View300X},
                                              {ObservationWindow::kId200X, ViewState::View200X},
                                              {ObservationWindow::kId400X, ViewState::View400X},
                                              {ObservationWindow::kId100X, ViewState::View100X}};
  for (const auto& [id, state] : wanted) {
    SCOPED_TRACE(id);
    for (int i = 0; i < 5 && Focused() != id; ++i) PressKey(Key::Tab);
    ASSERT_EQ(Focused(), id);
    PressKey(Key::Enter);
    EXPECT_EQ(View().CurrentViewState(), state);
    EXPECT_EQ(View().CurrentInstant().day, 5);
    EXPECT_EQ(View().Shown().dateLine, " January 5, 1993 ");
    EXPECT_EQ(Focused(), id);
  }
  // Back on Next by Shift+Tab from 100X: Enter steps on again.
  PressKey(Key::BackTab);
  ASSERT_EQ(Focused(), ObservationWindow::kIdNext);
  PressKey(Key::Enter);
  EXPECT_EQ(View().CurrentInstant().day, 6);
  EXPECT_EQ(View().CurrentViewState(), ViewState::View100X);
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
