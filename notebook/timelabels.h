// Ticks and labels for a time axis counted in days from a reference Julian
// Day, labelled with UT dates of the program's calendar (ephemeris/), which
// knows the Julian calendar before 1582 and the year 0.
#pragma once

#include <QString>

#include <vector>

class QCategoryAxis;

namespace notebook {

// One labelled tick of a time axis.
struct TimeTick {
  double days;    // position: days from the reference Julian Day
  QString label;  // "1992-12-16", or "12-16 06:00" for ticks within a day
};

// The Julian Day of 0 h UT of the date jd falls on.
double MidnightJd(double jd);

// The date of a Julian Day (UT) as "YYYY-MM-DD", astronomical year numbers
// with four digits and a minus sign before year 1 ("-0050-03-15").
QString DateLabel(double jd);

// Ticks within [startDays, endDays], at most `most` of them, at whole
// multiples of a round step (hours, days, weeks, months of 30 days, years of
// 365 days) from a reference that should be a midnight.
std::vector<TimeTick> TimeTicks(double referenceJd, double startDays, double endDays, int most);

// The day ticks within [startDays, endDays]: every whole day from a
// reference that is a midnight, when `widthPixels` gives each at least
// `leastSpacingPixels`; none when the days stand closer.
std::vector<double> DayTicks(double startDays, double endDays, double widthPixels, double leastSpacingPixels = 4.0);

// Labels `axis` over its present range with the ticks of TimeTicks, about
// one a 90 pixels of `widthPixels`, none so near the right end that its
// label would run past the chart.
void LabelTimeAxis(QCategoryAxis* axis, double referenceJd, double widthPixels);

// The finest step of 1, 2 or 5 times a power of ten, from `finest` up, that
// gives each tick of a value axis `span` long over `pixels` at least
// `leastPixels` (room for its label).
double RoundTickStep(double pixels, double span, double leastPixels, double finest);

}  // namespace notebook
