/*
 * Turns a span of days into tick positions and date texts for a chart axis. TimeTicks chooses a
 * step and labels each multiple of it through CalendarOf, as a date or as month, day and time;
 * LabelTimeAxis feeds it the axis's present range and hands the ticks to the chart. Positions stay
 * in days from the reference, and a Julian Day is formed only for the label.
 */
#include "notebook/timelabels.h"

#include <QCategoryAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "ephemeris/calendar.h"
#include "ephemeris/readingtext.h"

namespace notebook {

namespace {

// The steps a time axis may take, in days, smallest first.
constexpr std::array<double, 19> kStepsDays = {
    1.0 / 24, 2.0 / 24, 3.0 / 24, 6.0 / 24, 12.0 / 24, 1, 2, 5, 7, 10, 14, 30, 60, 90, 180, 365, 730, 1825, 3650};

ephemeris::CalendarDateTime CalendarOf(double jd) {
  ephemeris::CalendarDateTime dt{};
  ephemeris::CalendarFromJulianDay(static_cast<long double>(jd), dt);
  return dt;
}

}  // namespace

// Julian Days change at noon, so a midnight ends in .5: 2451545.25 gives floor(2451544.75) + 0.5 =
// 2451544.5.
double MidnightJd(double jd) { return std::floor(jd - 0.5) + 0.5; }

QString DateLabel(double jd) {
  const ephemeris::CalendarDateTime dt = CalendarOf(jd);
  std::string text;
  ephemeris::AppendDateText(text, dt.year, dt.month, dt.day);
  return QString::fromStdString(text);
}

std::vector<TimeTick> TimeTicks(double referenceJd, double startDays, double endDays, int most) {
  std::vector<TimeTick> ticks;
  // Written as a negation so that a NaN bound also gives no ticks.
  if (!(endDays > startDays) || most < 1) return ticks;
  double step = kStepsDays.back();
  for (double s : kStepsDays) {
    // The first step that cuts the range into at most `most` intervals wins: 30 days with `most`
    // 10 refuses 2 days (15 intervals) and takes 5 (6 intervals).
    if ((endDays - startDays) / s <= most) {
      step = s;
      break;
    }
  }
  // Half a second, so a tick on a whole hour or day labels as that.
  constexpr double kHalfSecondDays = 0.5 / 86400.0;
  // Each position is k * step rather than a running sum, so rounding errors do not build up. A
  // start of -3 with step 2 begins at k = -1, day -2.
  for (double k = std::ceil(startDays / step); k * step <= endDays; k += 1.0) {
    const double days = k * step;
    const double jd = referenceJd + days;
    QString label;
    if (step >= 1.0) {
      label = DateLabel(jd + kHalfSecondDays);
    } else {
      const ephemeris::CalendarDateTime dt = CalendarOf(jd + kHalfSecondDays);
      label = QStringLiteral("%1-%2 %3:%4")
                  .arg(static_cast<int>(dt.month), 2, 10, QLatin1Char('0'))
                  .arg(static_cast<int>(dt.day), 2, 10, QLatin1Char('0'))
                  .arg(static_cast<int>(dt.time.hour), 2, 10, QLatin1Char('0'))
                  .arg(static_cast<int>(dt.time.minute), 2, 10, QLatin1Char('0'));
    }
    ticks.push_back({days, label});
  }
  return ticks;
}

void LabelTimeAxis(QCategoryAxis* axis, double referenceJd, double widthPixels) {
  const double lo = axis->min();
  const double hi = axis->max();
  for (const QString& label : axis->categoriesLabels()) axis->remove(label);
  // About one label per 90 pixels of the plot (a date label is ~75 wide).
  const int most = std::max(2, static_cast<int>(widthPixels / 90.0));
  axis->setStartValue(lo);
  // A label centred on a tick near the right end would run past the chart.
  constexpr double kHalfLabel = 40.0;
  // The 40 pixels in axis units: 800 pixels over 100 days leave the last 5 days without a label.
  const double rightmost = hi - kHalfLabel / widthPixels * (hi - lo);
  for (const TimeTick& tick : TimeTicks(referenceJd, lo, hi, most)) {
    if (tick.days <= rightmost) axis->append(tick.label, tick.days);
  }
  // The range read at the top is set again, so relabelling does not shift the view.
  axis->setRange(lo, hi);
}

double RoundTickStep(double pixels, double span, double leastPixels, double finest) {
  if (!(span > 0.0) || !(pixels > 0.0) || !(finest > 0.0)) return finest > 0.0 ? finest : 1.0;
  constexpr std::array<double, 3> kMantissas = {1.0, 2.0, 5.0};
  // The search starts at the power of ten at or below `finest`: 0.05 starts at 0.01.
  double decade = std::pow(10.0, std::floor(std::log10(finest)));
  for (int guard = 0; guard < 40; ++guard, decade *= 10.0) {
    for (double m : kMantissas) {
      const double step = m * decade;
      // The tolerance lets 5 * 0.01 count as 0.05 despite rounding. With 400 pixels, a span of 10
      // and 50 pixels wanted, step 1 gives 40 and step 2 gives 80, so 2 is returned.
      if (step >= finest * (1.0 - 1e-9) && pixels / (span / step) >= leastPixels) return step;
    }
  }
  return span;
}

std::vector<double> DayTicks(double startDays, double endDays, double widthPixels, double leastSpacingPixels) {
  std::vector<double> days;
  // 600 pixels over 200 days are 3 a day, below the default 4, so no ticks are given.
  if (!(endDays > startDays) || !(widthPixels > 0.0) || widthPixels / (endDays - startDays) < leastSpacingPixels)
    return days;
  for (double d = std::ceil(startDays); d <= endDays; d += 1.0) days.push_back(d);
  return days;
}

}  // namespace notebook
