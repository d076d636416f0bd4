// The Start command through the menu bar: what the start dialog proposes,
// what a confirmed or cancelled start changes, and when Start stays open.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ephemeris/calendar.h"
#include "platform/clock.h"
#include "platform/constants.h"
#include "platform/testseam.h"
#include "resources/commandids.h"
#include "shell/mainwindow.h"
#include "telescope/observationwindow.h"
#include "tests/shell/mainwindowfixture.h"
#include "tests/support/controlids.h"
#include "tests/support/instants.h"

using telescope::ObservationWindow;

namespace {

using namespace resources;

using platform::kIdCancel;
using platform::kIdNo;
using platform::kIdOk;
using platform::kIdYes;
using platform::test::DialogSession;
using platform::test::Key;
using shelltest::MainWindowTest;
using testsupport::Instant;
using testsupport::SameInstant;

using namespace testsupport::ids;

// The computer's clock at a given local date and time.
void SetClock(int year, int month, int day, int hour, int minute, int second, int hundredths) {
  platform::SetClockForTesting([=] {
    platform::LocalDateTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.hundredths = hundredths;
    return t;
  });
}

class StartTest : public MainWindowTest {
 protected:
  // Starts the program and logs a student in.
  void StartLoggedIn() {
    Script().Dialog("LOGIN", [](DialogSession& s) {
      s.Type(1011, "Ada");
      s.Click(kIdOk);
    });
    Script().Box(kIdYes);
    StartProgram();
    ASSERT_TRUE(ChooseLogIn());
  }
  // Expects the start dialog to show these texts, in the order 301 to 307.
  static void ExpectShown(DialogSession& s, const std::vector<std::string>& texts) {
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s.Text(kStartYear + i), texts[static_cast<std::size_t>(i)]) << kStartYear + i;
  }
};

TEST_F(StartTest, StartIsGrayedUntilTheLogin) {
  StartProgram();
  EXPECT_FALSE(Main().IsMenuItemEnabled(kCmStart));
  EXPECT_FALSE(ChooseStart());
  EXPECT_TRUE(Script().dialogs.empty());
}

TEST_F(StartTest, CancelledFirstStartProposesTodayAgainAtTheNextStart) {
  SetClock(2031, 7, 9, 3, 14, 35, 27);
  StartLoggedIn();
  Script().Dialog("STARTOBS", [](DialogSession& s) {
    ExpectShown(s, {"2031", "7", "9", "0", "0", "0.00", "24.00"});
    s.Type(kStartYear, "1999");
    s.Type(kStartHour, "5");
    s.Click(kIdCancel);
  });
  ASSERT_TRUE(ChooseStart());
  EXPECT_FALSE(MainState().started);
  EXPECT_EQ(MainState().observationWindow, nullptr);
  EXPECT_TRUE(Main().IsMenuItemEnabled(kCmStart));

  // A day later the proposal is the new day, again at 0 h with 24 hours.
  SetClock(2031, 7, 10, 22, 1, 2, 3);
  Script().Dialog("STARTOBS", [](DialogSession& s) {
    ExpectShown(s, {"2031", "7", "10", "0", "0", "0.00", "24.00"});
    s.Press(Key::Escape);
  });
  ASSERT_TRUE(ChooseStart());
  EXPECT_FALSE(MainState().started);
  EXPECT_EQ(MainState().observationWindow, nullptr);
}

TEST_F(StartTest, ConfirmedStartOpensTheViewAndLaterStartsOfferTheLastValues) {
  SetClock(2031, 7, 9, 3, 14, 35, 27);
  StartLoggedIn();
  Script().Dialog("STARTOBS", [](DialogSession& s) {
    s.Type(kStartYear, "1995");
    s.Type(kStartMonth, "12");
    s.Type(kStartDay, "7");
    s.Type(kStartHour, "21");
    s.Type(kStartMinute, "45");
    s.Type(kStartSecond, "30.5");
    s.Type(kStartInterval, "1.5");
    s.Click(kIdOk);
  });
  ASSERT_TRUE(ChooseStart());
  platform::test::ProcessEvents();
  EXPECT_TRUE(MainState().started);
  ASSERT_NE(MainState().observationWindow, nullptr);
  ObservationWindow* view = MainState().observationWindow;
  EXPECT_TRUE(SameInstant(MainState().obsDateTime, Instant(1995, 12, 7, 21, 45, 30.5f, 1.5f)));
  EXPECT_EQ(view->CurrentInstant().year, 1995);
  // The defaults allow a restart.
  EXPECT_TRUE(Main().IsMenuItemEnabled(kCmStart));

  // The next day on the clock changes nothing: the last confirmed values are offered.
  SetClock(2031, 7, 10, 0, 0, 0, 0);
  Script().Dialog("STARTOBS", [](DialogSession& s) {
    ExpectShown(s, {"1995", "12", "7", "21", "45", "30.50", "1.50"});
    s.Type(kStartDay, "8");
    s.Click(kIdOk);
  });
  ASSERT_TRUE(ChooseStart());
  platform::test::ProcessEvents();
  EXPECT_EQ(MainState().observationWindow, view) << "the same view moves to the new instant";
  EXPECT_EQ(MainState().obsDateTime.day, 8);
  EXPECT_EQ(view->CurrentInstant().day, 8);

  // A later start that is cancelled leaves the confirmed values alone.
  Script().Dialog("STARTOBS", [](DialogSession& s) {
    s.Type(kStartDay, "20");
    s.Click(kIdCancel);
  });
  ASSERT_TRUE(ChooseStart());
  EXPECT_EQ(MainState().obsDateTime.day, 8);
  EXPECT_TRUE(MainState().started);
}

// The instructor turns Allow Restart off for this run only: the first
// confirmed start then grays Start.
TEST_F(StartTest, AllowRestartTurnedOffInTheOptionsGraysStartAfterTheFirstStart) {
  Script().Dialog("LOGIN", [](DialogSession& s) {
    s.Type(1011, "Supervisor");
    s.Click(kIdOk);
  });
  Script().Box(kIdYes);
  Script().Dialog("PW_DIALOG", [](DialogSession& s) {
    s.Type(101, "MIRK");
    s.Click(kIdOk);
  });
  Script().Dialog("STARTUP", [](DialogSession& s) {
    EXPECT_TRUE(s.IsChecked(404));
    s.Click(404);
    s.Click(kIdOk);
  });
  Script().Box(kIdNo);  // not saved
  StartProgram();
  ASSERT_TRUE(ChooseLogIn());
  EXPECT_EQ(MainState().options.AllowRestart, 0);

  Script().Dialog("STARTOBS", testsupport::PressOk);
  ASSERT_TRUE(ChooseStart());
  platform::test::ProcessEvents();
  EXPECT_TRUE(MainState().started);
  EXPECT_NE(MainState().observationWindow, nullptr);
  EXPECT_FALSE(Main().IsMenuItemEnabled(kCmStart));
  EXPECT_FALSE(ChooseStart());
}

}  // namespace
