// The control ids of the program's dialogs, by dialog, the ids of the
// telescope view's buttons, and the numbers of its other resources. The
// templates in this folder and the windows and dialogs that work them both
// use these names; a control is renumbered here only.
#pragma once

namespace resources {

// LOGIN: the four student names and the laboratory table number.
inline constexpr int kIdStudentName1 = 1011;
inline constexpr int kIdStudentName2 = 1012;
inline constexpr int kIdStudentName3 = 1013;
inline constexpr int kIdStudentName4 = 1014;
inline constexpr int kIdLoginTableNumber = 1015;

// PW_DIALOG and PWCONF_DIALOG: the one password field of each prompt.
inline constexpr int kIdPasswordField = 101;

// HELP_ABOUT: the version line, filled in when the box is set up.
inline constexpr int kIdAboutVersion = 101;

// STARTOBS: the start date and time (UT) and the observation interval.
inline constexpr int kIdStartYear = 301;
inline constexpr int kIdStartMonth = 302;
inline constexpr int kIdStartDay = 303;
inline constexpr int kIdStartHour = 304;
inline constexpr int kIdStartMinute = 305;
inline constexpr int kIdStartSecond = 306;
inline constexpr int kIdStartInterval = 307;

// STARTUP: the instructor's options. The check boxes 401 to 404 are one
// range, in the order of their flags in the options record.
inline constexpr int kIdIdentifyMoon = 401;
inline constexpr int kIdShowDistance = 402;
inline constexpr int kIdIncludeClouds = 403;
inline constexpr int kIdAllowRestart = 404;
inline constexpr int kIdPercentCloudy = 405;
inline constexpr int kIdDirectoryPath = 406;
inline constexpr int kIdLogoBitmap256 = 407;
inline constexpr int kIdLogoBitmap16 = 408;
inline constexpr int kIdTitleBitmap256 = 409;
inline constexpr int kIdTitleBitmap16 = 410;
inline constexpr int kIdBitmap100X256 = 411;
inline constexpr int kIdBitmap200X256 = 412;
inline constexpr int kIdBitmap300X256 = 413;
inline constexpr int kIdBitmap400X256 = 414;
inline constexpr int kIdCloudsBitmap256 = 415;
inline constexpr int kIdBitmap100X16 = 416;
inline constexpr int kIdBitmap200X16 = 417;
inline constexpr int kIdBitmap300X16 = 418;
inline constexpr int kIdBitmap400X16 = 419;
inline constexpr int kIdCloudsBitmap16 = 420;
inline constexpr int kIdStartHelpFile = 421;
inline constexpr int kIdDataHelpFile = 422;
inline constexpr int kIdUserHelpFile = 423;
inline constexpr int kIdReminderFile = 425;
inline constexpr int kIdTableNumber = 426;
inline constexpr int kIdNewPassword = 499;

// The telescope view's push buttons: the four magnifications and Next.
inline constexpr int kIdView100X = 101;
inline constexpr int kIdView200X = 102;
inline constexpr int kIdView300X = 103;
inline constexpr int kIdView400X = 104;
inline constexpr int kIdViewNext = 105;

// The measuring crosshair's cursor resource.
inline constexpr int kMeasureCursorId = 200;

}  // namespace resources
