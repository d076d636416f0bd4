/*
 * Puts a sheet's fit into words: row lists, left-out readings, warnings, mass difference, instants
 * and the curve's equation. The functions keep no state and work from the sheet and fit they are
 * given. Fits name readings by line, while the texts name rows, so RowOfLine sits under the row
 * lists, and LeftOutText and WarningText build on those; the two equation texts share Term and
 * UtInstantText.
 */
#include "notebook/fittext.h"

#include <QObject>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "analysis/sheetnotes.h"
#include "ephemeris/calendar.h"
#include "ephemeris/dynamicaltime.h"
#include "notebook/moontext.h"

namespace notebook {

int RowOfLine(const analysis::Sheet& sheet, int line) {
  if (line <= 0) return 0;
  for (std::size_t i = 0; i < sheet.rows.size(); ++i)
    if (sheet.rows[i].line == line) return static_cast<int>(i) + 1;
  return 0;
}

QString RowListText(const analysis::Sheet& sheet, const std::vector<int>& lines) {
  if (lines.empty()) return {};
  std::vector<int> rows;
  for (int line : lines) {
    const int row = RowOfLine(sheet, line);
    if (row > 0) rows.push_back(row);
  }
  // A line the sheet no longer holds (the fit is of an older state) is not
  // named by a row it does not have.
  if (rows.empty()) return {};
  std::sort(rows.begin(), rows.end());
  QStringList numbers;
  for (int row : rows) numbers << QString::number(row);
  return (rows.size() == 1 ? QObject::tr("row %1") : QObject::tr("rows %1")).arg(numbers.join(QStringLiteral(", ")));
}

// Merges both lists into one ascending list; the sort must come first because std::unique drops
// only neighbouring duplicates. Outliers 9, 4 and by hand 4, 12 give 4, 9, 12.
std::vector<int> LeftOutLines(const analysis::MoonFit& fit) {
  std::vector<int> lines = fit.outlierLines;
  lines.insert(lines.end(), fit.leftOutByHandLines.begin(), fit.leftOutByHandLines.end());
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

QString LeftOutText(const analysis::Sheet& sheet, const analysis::MoonFit& fit) {
  QStringList parts;
  auto part = [&](const std::vector<int>& lines, const QString& how) {
    if (lines.empty()) return;
    const QString rows = RowListText(sheet, lines);
    const QString count = how.arg(lines.size());
    // The count stands alone when none of the lines is found in the sheet; otherwise it reads like
    // "2 left out by the fit (rows 3, 8)".
    parts << (rows.isEmpty() ? count : QStringLiteral("%1 (%2)").arg(count, rows));
  };
  part(fit.outlierLines, QObject::tr("%1 left out by the fit"));
  part(fit.leftOutByHandLines, QObject::tr("%1 left out by hand"));
  return parts.join(QStringLiteral(", "));
}

// Turns lines into instants, which can still be matched in a sheet whose lines have shifted; the
// lines are looked up in the sheet that was fitted, where they hold.
std::vector<double> LeftOutJd(const analysis::Sheet& fitted, const analysis::MoonFit& fit) {
  std::vector<double> jds;
  for (int line : LeftOutLines(fit))
    for (const analysis::Reading& row : fitted.rows)
      if (row.line == line) jds.push_back(analysis::InstantJd(row.instant));
  return jds;
}

// Root mean square distance of the moon's numeric readings from the curve, with the count used.
// Residuals 0.3 and 0.4 give sqrt(0.25 / 2), about 0.354; with nothing to score both values are 0.
CurveScore SeenCurveScore(const analysis::Sheet& sheet, analysis::Moon moon, const analysis::WaveParams& wave,
                          const std::vector<double>& leftOutJd) {
  const std::vector<analysis::LeftOutNote> byHand = analysis::LeftOutNotes(sheet);
  double sum = 0.0;
  int n = 0;
  for (const analysis::Reading& row : sheet.rows) {
    const analysis::MoonCell& cell = row.moons[analysis::MoonIndex(moon)];
    if (cell.kind != analysis::MoonCell::Kind::Number) continue;
    const double jd = analysis::InstantJd(row.instant);
    if (std::find(leftOutJd.begin(), leftOutJd.end(), jd) != leftOutJd.end()) continue;
    if (analysis::IsLeftOutByHand(byHand, row, moon)) continue;
    const double r = cell.diameters - analysis::SeenCurveAt(wave, jd);
    sum += r * r;
    ++n;
  }
  return {n ? std::sqrt(sum / n) : 0.0, n};
}

// Only the outlier warning is rewritten, to name the moon and rows; one with another code, or
// without outlier lines, keeps its own text.
QString WarningText(const analysis::Sheet& sheet, const analysis::MoonFit& fit, const analysis::FitWarning& warning) {
  if (warning.code == "outliers" && !fit.outlierLines.empty()) {
    const std::size_t k = fit.outlierLines.size();
    const QString rows = RowListText(sheet, fit.outlierLines);
    const QString name = MoonText(fit.moon);
    QString text = k == 1 ? QObject::tr("1 reading of %1 lies more than 3.5 robust standard deviations from the "
                                        "curve and was left out")
                                .arg(name)
                          : QObject::tr("%1 readings of %2 lie more than 3.5 robust standard deviations from the "
                                        "curve and were left out")
                                .arg(k)
                                .arg(name);
    if (!rows.isEmpty()) text += QStringLiteral(": ") + rows;
    text += k == 1 ? QObject::tr("; check it for a slip of the pen or a moon taken for another.")
                   : QObject::tr("; check them for a slip of the pen or a moon taken for another.");
    return text;
  }
  return QString::fromStdString(warning.text);
}

bool IsSeriousWarning(const analysis::FitWarning& warning) {
  return warning.code == "alias" || warning.code == "poor-fit" || warning.code == "undetermined";
}

// The mass as a percentage above or below the accepted one: a ratio of 1.025 gives "+2.50 %",
// while a difference of -0.004 percent shows as "0.00 %" without a sign.
QString MassDifferenceText(double massSolar) {
  const double percent = (massSolar / analysis::kAcceptedMassSolar - 1.0) * 100.0;
  // The sign of what is shown: a difference that rounds to zero has none.
  const QString digits = QString::number(std::abs(percent), 'f', 2);
  const bool zero = digits == QStringLiteral("0.00");
  return QStringLiteral("%1%2 %").arg(zero ? QString() : percent < 0 ? QStringLiteral("\u2212") : QStringLiteral("+"),
                                      digits);
}

// QString::arg fills the lowest-numbered marker left, so the final call reaches %2 in both forms,
// even the singular one that has no %1.
QString NoFitText(const analysis::MoonFit& fit) {
  return (fit.points == 1 ? QObject::tr("no fit: 1 reading, at least %2 needed")
                          : QObject::tr("no fit: %1 readings, at least %2 needed").arg(fit.points))
      .arg(analysis::kMinFitPoints);
}

QString UtInstantText(double jdUt) {
  // To the nearest second: half a second on, then the seconds cut.
  ephemeris::CalendarDateTime at{};
  // Adding the half second before the split lets a carry pass into minutes, hours and date:
  // 21:59:59.7 becomes 22:00:00.2 and is cut to 22:00:00.
  ephemeris::CalendarFromJulianDay(static_cast<long double>(jdUt) + 0.5L / 86400.0L, at);
  analysis::Instant instant{at.year, at.month, at.day, at.time.hour, at.time.minute,
                            std::floor(static_cast<double>(at.time.second))};
  return QStringLiteral("%1 %2 UT")
      .arg(QString::fromStdString(analysis::FormatDate(instant)), QString::fromStdString(analysis::FormatTime(instant)));
}

double FittedT0Ut(const analysis::MoonFit& fit) {
  const double t0 = fit.wave.t0Jd;
  // The difference of the two scales is taken off to go from dynamical time to UT; it is evaluated
  // at t0 itself, as it barely changes over its own length.
  const double deltaTDays = static_cast<double>(ephemeris::DynamicalJulianDay(static_cast<long double>(t0)) -
                                                static_cast<long double>(t0));
  return t0 - deltaTDays;
}

namespace {

// A signed term of a sum: " + 0.012" or " − 0.012".
QString Term(double value, int decimals) {
  const QString digits = QString::number(std::abs(value), 'f', decimals);
  // No minus sign before a value that rounds to zero.
  const bool negative = value < 0 && std::any_of(digits.begin(), digits.end(), [](QChar c) {
    return c >= QLatin1Char('1') && c <= QLatin1Char('9');
  });
  return QStringLiteral(" %1 %2").arg(negative ? QStringLiteral("\u2212") : QStringLiteral("+"), digits);
}

}  // namespace

QString EquationText(const analysis::MoonFit& fit) {
  if (!fit.fitted) return {};
  // The period to the place of its uncertainty's second digit, at least five decimals.
  const double sigma = fit.periodSiderealSigmaDays;
  // An uncertainty of 0.0000012 has a log10 near -5.9, floored to -6, so 7 decimals; 0.02 would
  // ask for 3 and is raised to 5.
  const int decimals =
      sigma > 0.0 && std::isfinite(sigma) ? std::clamp(1 - static_cast<int>(std::floor(std::log10(sigma))), 5, 9) : 5;
  return QStringLiteral("x(t) = %1 sin(2\u03C0 (\u03C4 \u2212 T0)/%2 d + g(t))%3, T0 = %4")
      .arg(QString::number(fit.wave.amplitudeDiameters, 'f', 3), QString::number(fit.wave.periodDays, 'f', decimals),
           Term(fit.wave.offsetDiameters, 3), UtInstantText(FittedT0Ut(fit)));
}

// Here t0Jd is printed as it stands, with no shift from dynamical time, and the period has a fixed
// five decimals because no uncertainty comes with the wave.
QString SeenEquationText(const analysis::WaveParams& wave) {
  return QStringLiteral("x(t) = %1 sin(2\u03C0 (t \u2212 T0)/%2 d)%3, T0 = %4")
      .arg(QString::number(wave.amplitudeDiameters, 'f', 3), QString::number(wave.periodDays, 'f', 5),
           Term(wave.offsetDiameters, 3), UtInstantText(wave.t0Jd));
}

QString EquationLegend() {
  return QObject::tr("Here x is the reading in Jupiter diameters (west +), t the UT instant, \u03C4 the instant t less "
                     "the light time from Jupiter, g(t) the angle by which the Earth's view of Jupiter's system turns "
                     "(Jupiter's phase angle less its equation of the centre), and the period is relative to the "
                     "Sun's direction.");
}

}  // namespace notebook
