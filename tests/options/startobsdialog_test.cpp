// The start date and time dialog, driven through its real controls: what it
// shows, how it reads typed text back (leniently, without range checks), and
// its layout.
#include "options/startobsdialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ephemeris/calendar.h"
#include "platform/constants.h"
#include "platform/testseam.h"
#include "tests/support/instants.h"
#include "tests/support/scripteddriver.h"
#include "tests/support/shotpath.h"

namespace {

using platform::test::DialogSession;
using platform::test::Key;
using testsupport::Instant;
using testsupport::SameInstant;
using testsupport::ScriptedDriver;
using testsupport::ShotPath;

constexpr int kYear = 301, kMonth = 302, kDay = 303, kHour = 304, kMinute = 305, kSecond = 306,
              kInterval = 307;


TEST(StartObsDialog, ShowsTheRecordWithItsTypingLimits) {
  ephemeris::ObsDateTime t = Instant(2024, 3, 7, 0, 0, 0.0f, 24.0f);
  ScriptedDriver driver;
  driver.Dialog("STARTOBS", [](DialogSession& s) {
    EXPECT_EQ(s.Caption(), "Start Date & Time, Observation Interval");
    EXPECT_EQ(s.Text(kYear), "2024");
    EXPECT_EQ(s.Text(kMonth), "3");
    EXPECT_EQ(s.Text(kDay), "7");
    EXPECT_EQ(s.Text(kHour), "0");
    EXPECT_EQ(s.Text(kMinute), "0");
    EXPECT_EQ(s.Text(kSecond), "0.00");
    EXPECT_EQ(s.Text(kInterval), "24.00");
    const std::vector<std::pair<int, int>> limits = {
        {kYear, 4}, {kMonth, 2}, {kDay, 2}, {kHour, 2}, {kMinute, 2}, {kSecond, 5}, {kInterval, 5}};
    for (const auto& [id, limit] : limits) EXPECT_EQ(s.TypingLimit(id), limit) << id;
    EXPECT_TRUE(s.IsDefaultButton(platform::kIdOk));
    EXPECT_FALSE(s.IsDefaultButton(platform::kIdCancel));
    EXPECT_TRUE(s.SaveScreenshot(ShotPath("startobs.png")));
    s.Click(platform::kIdCancel);
  });
  StartObsDialog dialog(nullptr, t);
  dialog.Execute();
  EXPECT_FALSE(dialog.accepted);
}

TEST(StartObsDialog, LongerInitialTextIsShownWholeButTypingStopsAtTheLimit) {
  ephemeris::ObsDateTime t = Instant(2024, 3, 7, 0, 0, 0.0f, 123.5f);
  std::string interval;
  ScriptedDriver driver;
  driver.Dialog("STARTOBS", [&](DialogSession& s) {
    EXPECT_EQ(s.Text(kInterval), "123.50");
    s.Type(kMonth, "123");
    EXPECT_EQ(s.Text(kMonth), "12");
    s.Type(kYear, "20245");
    EXPECT_EQ(s.Text(kYear), "2024");
    s.Type(kSecond, "59.999");
    EXPECT_EQ(s.Text(kSecond), "59.99");
    // The interval field is narrow: at the system font its width may stop
    // typing before the limit does, but never lets more through.
    s.Type(kInterval, "12.505");
    interval = s.Text(kInterval);
    EXPECT_LE(interval.size(), 5u);
    EXPECT_EQ(std::string("12.505").substr(0, interval.size()), interval);
    EXPECT_GE(interval.size(), 4u);
    s.Click(platform::kIdOk);
  });
  StartObsDialog dialog(nullptr, t);
  dialog.Execute();
  EXPECT_TRUE(dialog.accepted);
  EXPECT_EQ(t.month, 12);
  EXPECT_FLOAT_EQ(t.time.second, 59.99f);
  EXPECT_FLOAT_EQ(t.interval, 12.5f);  // 12.5 or 12.50
}

TEST(StartObsDialog, CancelAfterEditingChangesNothing) {
  const ephemeris::ObsDateTime before = Instant(1999, 12, 31, 23, 59, 30.5f, 6.0f);
  ephemeris::ObsDateTime t = before;
  ScriptedDriver driver;
  driver.Dialog("STARTOBS", [](DialogSession& s) {
    s.Type(kYear, "2001");
    s.Type(kMonth, "1");
    s.Type(kSecond, "1.5");
    s.Type(kInterval, "2");
    s.Click(platform::kIdCancel);
  });
  StartObsDialog dialog(nullptr, t);
  EXPECT_EQ(dialog.Execute(), platform::kIdCancel);
  EXPECT_FALSE(dialog.accepted);
  EXPECT_TRUE(SameInstant(t, before));
}

TEST(StartObsDialog, EscapeActsAsCancel) {
  const ephemeris::ObsDateTime before = Instant(1999, 12, 31, 23, 59, 30.5f, 6.0f);
  ephemeris::ObsDateTime t = before;
  ScriptedDriver driver;
  driver.Dialog("STARTOBS", [](DialogSession& s) {
    s.Type(kDay, "1");
    s.Press(Key::Escape);
  });
  StartObsDialog dialog(nullptr, t);
  dialog.Execute();
  EXPECT_FALSE(dialog.accepted);
  EXPECT_TRUE(SameInstant(t, before));
}

// One field typed over, and what OK stores. Every other field keeps the
// value it showed.
struct TypedCase {
  const char* what;
  int id;
  const char* typed;
  std::function<void(const ephemeris::ObsDateTime&)> check;
};

TEST(StartObsDialog, OkStoresWhatWasTypedWithoutRangeChecks) {
  const std::vector<TypedCase> cases = {
      {"emptied year", kYear, "", [](auto& t) { EXPECT_EQ(t.year, 0); }},
      {"month 13", kMonth, "13", [](auto& t) { EXPECT_EQ(t.month, 13); }},
      {"month 99", kMonth, "99", [](auto& t) { EXPECT_EQ(t.month, 99); }},
      {"month -1", kMonth, "-1", [](auto& t) { EXPECT_EQ(t.month, -1); }},
      {"day 0", kDay, "0", [](auto& t) { EXPECT_EQ(t.day, 0); }},
      {"hour 77", kHour, "77", [](auto& t) { EXPECT_EQ(t.time.hour, 77); }},
      {"minute x", kMinute, "x", [](auto& t) { EXPECT_EQ(t.time.minute, 0); }},
      {"second .5", kSecond, ".5", [](auto& t) { EXPECT_EQ(t.time.second, 0.5f); }},
      {"second 7.", kSecond, "7.", [](auto& t) { EXPECT_EQ(t.time.second, 7.0f); }},
      {"interval abc", kInterval, "abc", [](auto& t) { EXPECT_EQ(t.interval, 0.0f); }},
      {"interval 0.1", kInterval, "0.1", [](auto& t) { EXPECT_EQ(t.interval, 0.1f); }},
      {"year with a leading blank", kYear, " 999", [](auto& t) { EXPECT_EQ(t.year, 999); }},
      {"year with a trailing blank", kYear, "999 ", [](auto& t) { EXPECT_EQ(t.year, 0); }},
      {"year $7D0 in hexadecimal", kYear, "$7D0", [](auto& t) { EXPECT_EQ(t.year, 2000); }},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.what);
    ephemeris::ObsDateTime t = Instant(2010, 6, 15, 12, 30, 45.25f, 24.0f);
    ScriptedDriver driver;
    driver.Dialog("STARTOBS", [&](DialogSession& s) {
      s.Type(c.id, c.typed);
      EXPECT_EQ(s.Text(c.id), c.typed) << "the text could not be typed whole";
      s.Click(platform::kIdOk);
    });
    StartObsDialog dialog(nullptr, t);
    EXPECT_EQ(dialog.Execute(), platform::kIdOk);
    EXPECT_TRUE(dialog.accepted);
    c.check(t);
    // The fields left alone keep their values.
    if (c.id != kYear) {
      EXPECT_EQ(t.year, 2010);
    }
    if (c.id != kMonth) {
      EXPECT_EQ(t.month, 6);
    }
    if (c.id != kDay) {
      EXPECT_EQ(t.day, 15);
    }
    if (c.id != kHour) {
      EXPECT_EQ(t.time.hour, 12);
    }
    if (c.id != kMinute) {
      EXPECT_EQ(t.time.minute, 30);
    }
    if (c.id != kSecond) {
      EXPECT_EQ(t.time.second, 45.25f);
    }
    if (c.id != kInterval) {
      EXPECT_EQ(t.interval, 24.0f);
    }
  }
}

TEST(StartObsDialog, StoredDateIsLaterInvalid) {
  ephemeris::ObsDateTime t = Instant(2010, 6, 15, 0, 0, 0.0f, 24.0f);
  ScriptedDriver driver;
  driver.Dialog("STARTOBS", [](DialogSession& s) {
    s.Type(kMonth, "13");
    s.Click(platform::kIdOk);
  });
  StartObsDialog dialog(nullptr, t);
  dialog.Execute();
  EXPECT_FALSE(ephemeris::IsValidDate(t));
  EXPECT_EQ(ephemeris::JulianDay(t), -1.0L);
}

TEST(StartObsDialog, SecondTypedAsHalfIsShownWithTwoDecimalsAtTheNextOpening) {
  ephemeris::ObsDateTime t = Instant(2010, 6, 15, 0, 0, 0.0f, 24.0f);
  ScriptedDriver driver;
  driver.Dialog("STARTOBS", [](DialogSession& s) {
    s.Type(kSecond, ".5");
    s.Click(platform::kIdOk);
  });
  driver.Dialog("STARTOBS", [](DialogSession& s) {
    EXPECT_EQ(s.Text(kSecond), "0.50");
    s.Click(platform::kIdCancel);
  });
  StartObsDialog first(nullptr, t);
  first.Execute();
  StartObsDialog second(nullptr, t);
  second.Execute();
  EXPECT_TRUE(first.accepted);
  EXPECT_FALSE(second.accepted);
}

// Regression: a typed value beyond the range of a 32-bit float used to be
// stored as an infinite interval; it reads as 0 like any overflowing text.
TEST(StartObsDialog, IntervalBeyondTheFloatRangeReadsAsZero) {
  ephemeris::ObsDateTime t = Instant(2010, 6, 15, 0, 0, 0.0f, 24.0f);
  ScriptedDriver driver;
  driver.Dialog("STARTOBS", [](DialogSession& s) {
    s.Type(kInterval, "1e39");
    s.Type(kSecond, "-1e39");
    s.Click(platform::kIdOk);
  });
  StartObsDialog dialog(nullptr, t);
  dialog.Execute();
  EXPECT_EQ(t.interval, 0.0f);
  EXPECT_EQ(t.time.second, 0.0f);
}

TEST(StartObsDialog, TabOrderFollowsTheTemplate) {
  ephemeris::ObsDateTime t = Instant(2010, 6, 15, 0, 0, 0.0f, 24.0f);
  ScriptedDriver driver;
  driver.Dialog("STARTOBS", [](DialogSession& s) {
    const std::vector<int> order = {kYear,  kMonth,    kDay, kHour, kMinute,
                                    kSecond, kInterval, 1,    2,     kYear};
    EXPECT_EQ(s.FocusedId(), order[0]);
    for (std::size_t i = 1; i < order.size(); ++i) {
      s.Press(Key::Tab);
      EXPECT_EQ(s.FocusedId(), order[i]) << "after " << i << " tabs";
    }
    s.Press(Key::Escape);
  });
  StartObsDialog dialog(nullptr, t);
  dialog.Execute();
}

}  // namespace
