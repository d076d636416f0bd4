// The control ids the tests drive the program's dialogs and the telescope
// view by, written out as the numbers of the dialog templates, so that a
// test does not take the program's word for them. Each is checked against
// the program's own name when the tests compile: a control renumbered in
// resources/controlids.h stops the build here until the tests agree.
#pragma once

#include "resources/controlids.h"

namespace testsupport::ids {

// LOGIN: the four student names and the table number.
inline constexpr int kLoginName1 = 1011;
inline constexpr int kLoginName2 = 1012;
inline constexpr int kLoginName3 = 1013;
inline constexpr int kLoginName4 = 1014;
inline constexpr int kLoginTable = 1015;
static_assert(kLoginName1 == resources::kIdStudentName1 && kLoginName2 == resources::kIdStudentName2 &&
              kLoginName3 == resources::kIdStudentName3 && kLoginName4 == resources::kIdStudentName4);
static_assert(kLoginTable == resources::kIdLoginTableNumber);

// PW_DIALOG and PWCONF_DIALOG: the password prompt's one field.
inline constexpr int kPasswordField = 101;
static_assert(kPasswordField == resources::kIdPasswordField);

// STARTOBS: the start date and time and the interval.
inline constexpr int kStartYear = 301;
inline constexpr int kStartMonth = 302;
inline constexpr int kStartDay = 303;
inline constexpr int kStartHour = 304;
inline constexpr int kStartMinute = 305;
inline constexpr int kStartSecond = 306;
inline constexpr int kStartInterval = 307;
static_assert(kStartYear == resources::kIdStartYear && kStartMonth == resources::kIdStartMonth && kStartDay == resources::kIdStartDay);
static_assert(kStartHour == resources::kIdStartHour && kStartMinute == resources::kIdStartMinute && kStartSecond == resources::kIdStartSecond);
static_assert(kStartInterval == resources::kIdStartInterval);

// STARTUP: the fields the tests type into by name.
inline constexpr int kStartupPercentCloudy = 405;
inline constexpr int kStartupDirectory = 406;
inline constexpr int kStartupTable = 426;
inline constexpr int kStartupNewPassword = 499;
static_assert(kStartupPercentCloudy == resources::kIdPercentCloudy && kStartupDirectory == resources::kIdDirectoryPath);
static_assert(kStartupTable == resources::kIdTableNumber && kStartupNewPassword == resources::kIdNewPassword);

// The telescope view's buttons: the four magnifications and Next.
inline constexpr int kView100X = 101;
inline constexpr int kView200X = 102;
inline constexpr int kView300X = 103;
inline constexpr int kView400X = 104;
inline constexpr int kViewNext = 105;
static_assert(kView100X == resources::kIdView100X && kView200X == resources::kIdView200X && kView300X == resources::kIdView300X);
static_assert(kView400X == resources::kIdView400X && kViewNext == resources::kIdViewNext);

}  // namespace testsupport::ids
