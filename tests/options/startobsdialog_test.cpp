// The start date and time dialog, driven through its real controls: what it
// shows, how it reads typed text back (leniently), the instants it refuses at
// OK, and its layout.
#include "options/startobsdialog.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ephemeris/calendar.h"
#include "numtext/numtext.h"
#include "platform/constants.h"
#include "platform/testseam.h"
#include "tests/support/controlids.h"
#include "tests/support/instants.h"
#include "tests/support/scripteddriver.h"
#include "tests/support/shotpath.h"
#include "tools/moons/moonsargs.h"

using options::StartObsDialog;

namespace {

using platform::test::DialogSession;
using platform::test::Key;
using testsupport::Instant;
using testsupport::SameInstant;
using testsupport::ScriptedDriver;
using testsupport::ShotPath;

using namespace testsupport::ids;

// A rectangle of the template in dialog units, in pixels.
platform::Rect TemplateRect(int x, int y, int cx, int cy) {
  const platform::Size units = platform::test::DialogBaseUnits();
  const int left = x * units.width / 4;
  const int top = y * units.height / 8;
  return {left, top, left + cx * units.width / 4, top + cy * units.height / 8};
}


TEST(StartObsDialog, ShowsTheRecordWithItsTypingLimits) {
  ephemeris::ObsDateTime t = Instant(2024, 3, 7, 0, 0, 0.0f, 24.0f);
  ScriptedDriver driver;
  driver.Dialog("STARTOBS", [](DialogSession& s) {
    EXPECT_EQ(s.Caption(), "Start Date & Time, Observation Interval");
    EXPECT_EQ(s.Text(kStartYear), "2024");
    EXPECT_EQ(s.Text(kStartMonth), "3");
    EXPECT_EQ(s.Text(kStartDay), "7");
    EXPECT_EQ(s.Text(kStartHour), "0");
    EXPECT_EQ(s.Text(kStartMinute), "0");
    EXPECT_EQ(s.Text(kStartSecond), "0.00");
    EXPECT_EQ(s.Text(kStartInterval), "24.00");
    const std::vector<std::pair<int, int>> limits = {
        {kStartYear, 4},   {kStartMonth, 2},  {kStartDay, 2},      {kStartHour, 2},
        {kStartMinute, 2}, {kStartSecond, 5}, {kStartInterval, 5}};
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
    EXPECT_EQ(s.Text(kStartInterval), "123.50");
    s.Type(kStartMonth, "123");
    EXPECT_EQ(s.Text(kStartMonth), "12");
    s.Type(kStartYear, "20245");
    EXPECT_EQ(s.Text(kStartYear), "2024");
    s.Type(kStartSecond, "59.999");
    EXPECT_EQ(s.Text(kStartSecond), "59.99");
    // The interval field is narrow: at the system font its width may stop
    // typing before the limit does, but never lets more through.
    s.Type(kStartInterval, "12.505");
    interval = s.Text(kStartInterval);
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

// The interval field is narrow: an interval whose text is longer than the
// field showed cut ("-999.0" for -999 hours, "1.00E" for 1e38). The field
// now widens, and the dialog with it where needed, to show the whole text;
// typing still stops at five characters.
TEST(StartObsDialog, WholeInitialIntervalIsShownNotCut) {
  const platform::Rect templateInterval = TemplateRect(115, 71, 20, 12);
  const platform::Rect templateOk = TemplateRect(105, 95, 24, 14);
  const float intervals[] = {6.5f, 24.0f, -999.0f, 123.5f, 99999.0f, 1e35f, 1e38f, -FLT_MAX};
  for (const float interval : intervals) {
    SCOPED_TRACE(interval);
    ephemeris::ObsDateTime t = Instant(2024, 3, 7, 0, 0, 0.0f, interval);
    ScriptedDriver driver;
    driver.Dialog("STARTOBS", [&](DialogSession& s) {
      const std::string text = numtext::RealText(static_cast<long double>(interval), 2);
      EXPECT_EQ(s.Text(kStartInterval), text);
      EXPECT_TRUE(s.ShowsWholeText(kStartInterval));
      // The field keeps its place and height and lies inside the dialog.
      const platform::Rect field = s.ControlRect(kStartInterval);
      const platform::Size dialog = s.ClientSize();
      EXPECT_EQ(field.left, templateInterval.left);
      EXPECT_EQ(field.top, templateInterval.top);
      EXPECT_EQ(field.bottom, templateInterval.bottom);
      EXPECT_GE(field.right, templateInterval.right);
      EXPECT_LT(field.right, dialog.width);
      // A text that fits leaves the field as the template has it.
      if (interval == 6.5f) {
        EXPECT_EQ(field, templateInterval);
      }
      // The other fields and buttons stay where the template puts them.
      EXPECT_EQ(s.ControlRect(platform::kIdOk), templateOk);
      EXPECT_EQ(s.TypingLimit(kStartInterval), 5);
      // Typing stops at five characters, or sooner where the field's width
      // stops it.
      s.Type(kStartInterval, "1234567");
      const std::string typed = s.Text(kStartInterval);
      EXPECT_LE(typed.size(), 5u);
      EXPECT_EQ(std::string("1234567").substr(0, typed.size()), typed);
      EXPECT_GE(typed.size(), 4u);
      s.Click(platform::kIdCancel);
    });
    StartObsDialog dialog(nullptr, t);
    dialog.Execute();
  }
}

TEST(StartObsDialog, CancelAfterEditingChangesNothing) {
  const ephemeris::ObsDateTime before = Instant(1999, 12, 31, 23, 59, 30.5f, 6.0f);
  ephemeris::ObsDateTime t = before;
  ScriptedDriver driver;
  driver.Dialog("STARTOBS", [](DialogSession& s) {
    s.Type(kStartYear, "2001");
    s.Type(kStartMonth, "1");
    s.Type(kStartSecond, "1.5");
    s.Type(kStartInterval, "2");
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
    s.Type(kStartDay, "1");
    s.Press(Key::Escape);
  });
  StartObsDialog dialog(nullptr, t);
  dialog.Execute();
  EXPECT_FALSE(dialog.accepted);
  EXPECT_TRUE(SameInstant(t, before));
}

// One field typed over with a value the checks let through, and what OK
// stores. Every other field keeps the value it showed.
struct TypedCase {
  const char* what;
  int id;
  const char* typed;
  std::function<void(const ephemeris::ObsDateTime&)> check;
};

TEST(StartObsDialog, OkStoresWhatTheLenientConversionsRead) {
  const std::vector<TypedCase> cases = {
      {"emptied year", kStartYear, "", [](auto& t) { EXPECT_EQ(t.year, 0); }},
      {"year 1800", kStartYear, "1800", [](auto& t) { EXPECT_EQ(t.year, 1800); }},
      {"year -50", kStartYear, "-50", [](auto& t) { EXPECT_EQ(t.year, -50); }},
      {"minute x", kStartMinute, "x", [](auto& t) { EXPECT_EQ(t.time.minute, 0); }},
      {"second .5", kStartSecond, ".5", [](auto& t) { EXPECT_EQ(t.time.second, 0.5f); }},
      {"second 7.", kStartSecond, "7.", [](auto& t) { EXPECT_EQ(t.time.second, 7.0f); }},
      {"second 59.99", kStartSecond, "59.99", [](auto& t) { EXPECT_EQ(t.time.second, 59.99f); }},
      {"interval 0.1", kStartInterval, "0.1", [](auto& t) { EXPECT_EQ(t.interval, 0.1f); }},
      {"interval 0", kStartInterval, "0", [](auto& t) { EXPECT_EQ(t.interval, 0.0f); }},
      {"negative interval", kStartInterval, "-6", [](auto& t) { EXPECT_EQ(t.interval, -6.0f); }},
      {"year with a leading blank", kStartYear, " 999", [](auto& t) { EXPECT_EQ(t.year, 999); }},
      {"year with a trailing blank", kStartYear, "999 ", [](auto& t) { EXPECT_EQ(t.year, 0); }},
      {"year $7D0 in hexadecimal", kStartYear, "$7D0", [](auto& t) { EXPECT_EQ(t.year, 2000); }},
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
    if (c.id != kStartYear) {
      EXPECT_EQ(t.year, 2010);
    }
    if (c.id != kStartMonth) {
      EXPECT_EQ(t.month, 6);
    }
    if (c.id != kStartDay) {
      EXPECT_EQ(t.day, 15);
    }
    if (c.id != kStartHour) {
      EXPECT_EQ(t.time.hour, 12);
    }
    if (c.id != kStartMinute) {
      EXPECT_EQ(t.time.minute, 30);
    }
    if (c.id != kStartSecond) {
      EXPECT_EQ(t.time.second, 45.25f);
    }
    if (c.id != kStartInterval) {
      EXPECT_EQ(t.interval, 24.0f);
    }
  }
}

TEST(StartObsDialog, SecondTypedAsHalfIsShownWithTwoDecimalsAtTheNextOpening) {
  ephemeris::ObsDateTime t = Instant(2010, 6, 15, 0, 0, 0.0f, 24.0f);
  ScriptedDriver driver;
  driver.Dialog("STARTOBS", [](DialogSession& s) {
    s.Type(kStartSecond, ".5");
    s.Click(platform::kIdOk);
  });
  driver.Dialog("STARTOBS", [](DialogSession& s) {
    EXPECT_EQ(s.Text(kStartSecond), "0.50");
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
// stored as infinite; a second beyond it reads as 0 like any overflowing text
// (an interval beyond it is refused, below).
TEST(StartObsDialog, SecondBeyondTheFloatRangeReadsAsZero) {
  ephemeris::ObsDateTime t = Instant(2010, 6, 15, 0, 0, 30.0f, 24.0f);
  ScriptedDriver driver;
  driver.Dialog("STARTOBS", [](DialogSession& s) {
    s.Type(kStartSecond, "-1e39");
    s.Click(platform::kIdOk);
  });
  StartObsDialog dialog(nullptr, t);
  dialog.Execute();
  EXPECT_TRUE(dialog.accepted);
  EXPECT_EQ(t.time.second, 0.0f);
  EXPECT_EQ(t.interval, 24.0f);
}

// Fields typed over at OK, and the refusal that names the first wrong value
// in the order 301 to 307.
struct RefusedCase {
  const char* what;
  ephemeris::ObsDateTime shown;  // what the dialog opens with
  std::vector<std::pair<int, const char*>> typed;
  const char* message;
};

const std::vector<RefusedCase>& RefusedCases() {
  static const std::vector<RefusedCase> cases = {
      {"February 30, 1993", Instant(1993, 2, 1), {{kStartDay, "30"}}, "Day Must be in Range 1..28"},
      {"year 9000", Instant(2010, 6, 15), {{kStartYear, "9000"}}, "Year Must be in Range -4000..8000"},
      {"year -4001 shown whole", Instant(-4001, 6, 15), {}, "Year Must be in Range -4000..8000"},
      {"year 8001 shown whole", Instant(8001, 1, 1), {}, "Year Must be in Range -4000..8000"},
      {"month 13", Instant(2010, 6, 15), {{kStartMonth, "13"}}, "Month Must be in Range 1..12"},
      {"month 99", Instant(2010, 6, 15), {{kStartMonth, "99"}}, "Month Must be in Range 1..12"},
      {"month -1", Instant(2010, 6, 15), {{kStartMonth, "-1"}}, "Month Must be in Range 1..12"},
      {"month emptied", Instant(2010, 6, 15), {{kStartMonth, ""}}, "Month Must be in Range 1..12"},
      {"month 13 with hour 25", Instant(1992, 1, 16),
       {{kStartMonth, "13"}, {kStartHour, "25"}}, "Month Must be in Range 1..12"},
      {"year 9000 with day 40", Instant(2010, 6, 15),
       {{kStartYear, "9000"}, {kStartDay, "40"}}, "Year Must be in Range -4000..8000"},
      {"day 0", Instant(2010, 6, 15), {{kStartDay, "0"}}, "Day Must be in Range 1..30"},
      {"day 31 of April", Instant(2010, 4, 1), {{kStartDay, "31"}}, "Day Must be in Range 1..30"},
      {"day 32 of January", Instant(2010, 1, 1), {{kStartDay, "32"}}, "Day Must be in Range 1..31"},
      {"February 29 of 1900", Instant(1900, 2, 1), {{kStartDay, "29"}}, "Day Must be in Range 1..28"},
      {"February 30 of 2000", Instant(2000, 2, 1), {{kStartDay, "30"}}, "Day Must be in Range 1..29"},
      {"February 30 of 1500", Instant(1500, 2, 1), {{kStartDay, "30"}}, "Day Must be in Range 1..29"},
      {"October 10, 1582", Instant(1582, 10, 1), {{kStartDay, "10"}}, "Day Must be 1..4 or 15..31"},
      {"October 5, 1582", Instant(1582, 10, 1), {{kStartDay, "5"}}, "Day Must be 1..4 or 15..31"},
      {"October 14, 1582", Instant(1582, 10, 1), {{kStartDay, "14"}}, "Day Must be 1..4 or 15..31"},
      {"October 32, 1582", Instant(1582, 10, 1), {{kStartDay, "32"}}, "Day Must be 1..4 or 15..31"},
      {"hour 24", Instant(2010, 6, 15), {{kStartHour, "24"}}, "Hour Must be in Range 0..23"},
      {"hour 77", Instant(2010, 6, 15), {{kStartHour, "77"}}, "Hour Must be in Range 0..23"},
      {"hour -1", Instant(2010, 6, 15), {{kStartHour, "-1"}}, "Hour Must be in Range 0..23"},
      {"minute 60", Instant(2010, 6, 15), {{kStartMinute, "60"}}, "Minute Must be in Range 0..59"},
      {"minute -1", Instant(2010, 6, 15), {{kStartMinute, "-1"}}, "Minute Must be in Range 0..59"},
      {"second 60", Instant(2010, 6, 15), {{kStartSecond, "60"}}, "Second Must be in Range 0..59.99"},
      {"second -0.5", Instant(2010, 6, 15), {{kStartSecond, "-0.5"}}, "Second Must be in Range 0..59.99"},
      {"second 1e2", Instant(2010, 6, 15), {{kStartSecond, "1e2"}}, "Second Must be in Range 0..59.99"},
      {"interval emptied", Instant(2010, 6, 15), {{kStartInterval, ""}}, "Interval Must be a Number of Hours"},
      {"interval abc", Instant(2010, 6, 15), {{kStartInterval, "abc"}}, "Interval Must be a Number of Hours"},
      {"interval 1..2", Instant(2010, 6, 15), {{kStartInterval, "1..2"}}, "Interval Must be a Number of Hours"},
      {"interval 1e39", Instant(2010, 6, 15), {{kStartInterval, "1e39"}},
       "Interval Must be Between -3.4E38 and 3.4E38 Hours"},
      {"interval -1e39", Instant(2010, 6, 15), {{kStartInterval, "-1e39"}},
       "Interval Must be Between -3.4E38 and 3.4E38 Hours"},
      {"interval 4e38", Instant(2010, 6, 15), {{kStartInterval, "4e38"}},
       "Interval Must be Between -3.4E38 and 3.4E38 Hours"},
      {"interval 9e99", Instant(2010, 6, 15), {{kStartInterval, "9e99"}},
       "Interval Must be Between -3.4E38 and 3.4E38 Hours"},
      {"interval 1e", Instant(2010, 6, 15), {{kStartInterval, "1e"}}, "Interval Must be a Number of Hours"},
  };
  return cases;
}

// Regression: an impossible start instant (February 30, month 13, hour 25,
// an interval of letters) used to be stored and left the view at Julian Day
// -1 with a Next that never moved. OK refuses it with a stop box; the same
// dialog stays with what was typed, and the record is unchanged.
TEST(StartObsDialog, ImpossibleStartInstantIsRefused) {
  for (const RefusedCase& c : RefusedCases()) {
    SCOPED_TRACE(c.what);
    ephemeris::ObsDateTime t = c.shown;
    t.interval = 24.0f;
    const ephemeris::ObsDateTime before = t;
    std::vector<std::pair<int, std::string>> shownAfterBox;
    ScriptedDriver driver;
    driver.Dialog("STARTOBS", [&](DialogSession& s) {
      for (const auto& [id, text] : c.typed) s.Type(id, text);
      s.Click(platform::kIdOk);
      // The box has been answered; the dialog is still there with the texts.
      for (const auto& [id, text] : c.typed) shownAfterBox.emplace_back(id, s.Text(id));
      s.Click(platform::kIdCancel);
    });
    driver.Box(platform::kIdOk, [&](const testsupport::MessageBoxCall& call) {
      EXPECT_EQ(call.text, c.message);
      EXPECT_EQ(call.caption, "Invalid Input");
      EXPECT_EQ(call.Buttons(), platform::kMbOk);
      EXPECT_EQ(call.Icon(), platform::kMbIconStop);
    });
    StartObsDialog dialog(nullptr, t);
    EXPECT_EQ(dialog.Execute(), platform::kIdCancel);
    EXPECT_FALSE(dialog.accepted);
    EXPECT_TRUE(SameInstant(t, before));
    ASSERT_EQ(shownAfterBox.size(), c.typed.size());
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
      EXPECT_EQ(shownAfterBox[i].second, c.typed[i].second) << "field " << c.typed[i].first;
    }
  }
}

// After a refusal the corrected value is taken at the next OK.
TEST(StartObsDialog, CorrectedValueIsTakenAfterARefusal) {
  ephemeris::ObsDateTime t = Instant(1993, 2, 1, 0, 0, 0.0f, 24.0f);
  ScriptedDriver driver;
  driver.Dialog("STARTOBS", [](DialogSession& s) {
    s.Type(kStartDay, "30");
    s.Type(kStartInterval, "abc");
    s.Click(platform::kIdOk);  // the day is refused first
    s.Type(kStartDay, "28");
    s.Click(platform::kIdOk);  // then the interval
    s.Type(kStartInterval, "12");
    s.Click(platform::kIdOk);
  });
  driver.Box("Day Must be in Range 1..28", "Invalid Input", platform::kIdOk);
  driver.Box("Interval Must be a Number of Hours", "Invalid Input", platform::kIdOk);
  StartObsDialog dialog(nullptr, t);
  EXPECT_EQ(dialog.Execute(), platform::kIdOk);
  EXPECT_TRUE(dialog.accepted);
  EXPECT_TRUE(SameInstant(t, Instant(1993, 2, 28, 0, 0, 0.0f, 12.0f)));
}

// The start dialog and the answer key accept the same instants: each case is
// shown in the dialog and confirmed as it stands, and written for
// taldris-moons --start.
TEST(StartObsDialog, AcceptsTheInstantsTheAnswerKeyAccepts) {
  const ephemeris::ObsDateTime cases[] = {
      Instant(1993, 2, 30),  Instant(1993, 2, 28),          Instant(1992, 2, 29),
      Instant(1900, 2, 29),  Instant(2000, 2, 29),          Instant(1500, 2, 29),
      Instant(1582, 10, 4),  Instant(1582, 10, 5),          Instant(1582, 10, 14),
      Instant(1582, 10, 15), Instant(-4000, 1, 1),          Instant(-4001, 12, 31),
      Instant(8000, 12, 31, 23, 59, 59.99f), Instant(8001, 1, 1), Instant(1993, 13, 1),
      Instant(1993, 1, 0),   Instant(1993, 1, 1, 24, 0),    Instant(1993, 1, 1, 23, 60),
      Instant(1993, 1, 1, 0, 0, 60.0f), Instant(-44, 3, 15, 12, 30, 15.5f),
  };
  for (const ephemeris::ObsDateTime& c : cases) {
    char text[64];
    std::snprintf(text, sizeof text, "%d-%02d-%02dT%02d:%02d:%05.2f", c.year, c.month, c.day,
                  c.time.hour, c.time.minute, static_cast<double>(c.time.second));
    SCOPED_TRACE(text);
    ephemeris::CalendarDateTime parsed{};
    std::string why;
    const bool keyAccepts = moons::ParseInstant(text, parsed, why);

    ephemeris::ObsDateTime t = c;
    ScriptedDriver driver;
    driver.Dialog("STARTOBS", [&](DialogSession& s) {
      s.Click(platform::kIdOk);
      if (!driver.boxes.empty()) s.Click(platform::kIdCancel);
    });
    driver.Box(platform::kIdOk);
    driver.AllowUnusedSteps();
    StartObsDialog dialog(nullptr, t);
    dialog.Execute();
    EXPECT_EQ(dialog.accepted, keyAccepts) << why;
  }
}

TEST(StartObsDialog, TabOrderFollowsTheTemplate) {
  ephemeris::ObsDateTime t = Instant(2010, 6, 15, 0, 0, 0.0f, 24.0f);
  ScriptedDriver driver;
  driver.Dialog("STARTOBS", [](DialogSession& s) {
    const std::vector<int> order = {kStartYear,  kStartMonth,    kStartDay, kStartHour, kStartMinute,
                                    kStartSecond, kStartInterval, 1,    2,     kStartYear};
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
