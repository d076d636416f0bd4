// The results as the students read them: the readings left out named by
// the table's rows, counts in the right number, the mass's difference in
// the report's words, the fitted equation that the curve really is, and
// warnings that look like warnings.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QStringList>
#include <QTextDocument>

#include <cmath>
#include <numbers>

#include "analysis/fit.h"
#include "analysis/sheetnotes.h"
#include "analysis/sheetrows.h"
#include "ephemeris/calendar.h"
#include "ephemeris/dynamicaltime.h"
#include "ephemeris/satellites.h"
#include "notebook/fittext.h"
#include "notebook/moontext.h"
#include "notebook/resultsview.h"
#include "notebookfixture.h"
#include "skysheet.h"

namespace notebooktest {
namespace {

using ResultsInTheWindow = NotebookTest;

QString ShownResults(QWidget* window) { return window->findChild<notebook::ResultsView*>()->toPlainText(); }

// A month of readings every 12 hours with one of Io's readings from row 10
// on misread by a diameter and a half: the fit leaves it out. Its row (from 1).
analysis::Sheet OneMisreading(int* row) {
  analysis::Sheet sheet = SkySheet(At(1993, 1, 1), 12, 60);
  std::size_t i = 9;
  while (sheet.rows[i].moons[0].kind != analysis::MoonCell::Kind::Number) ++i;
  sheet.rows[i].moons[0].diameters += 1.5;
  *row = int(i) + 1;
  return sheet;
}

TEST_F(ResultsInTheWindow, LeftOutReadingsWereNamedByFileLinesNotRows) {
  int row = 0;
  OpenSheet(OneMisreading(&row));
  ASSERT_TRUE(WaitForResults());
  const analysis::MoonFit& io = Document()->lastResults()->report.moons[0];
  ASSERT_EQ(io.outlierLines.size(), 1u);
  const int line = io.outlierLines[0];
  ASSERT_NE(line, row) << "the file's line and the table's row differ";
  const QString text = ShownResults(window_.get());
  EXPECT_TRUE(text.contains(QStringLiteral("row %1").arg(row))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("line %1").arg(line))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("lines"))) << text.toStdString();
}

TEST(ResultsText, ReadingsLeftOutByHandAreNamedApartFromTheFitsOwn) {
  int misread = 0;
  analysis::Sheet sheet = OneMisreading(&misread);
  std::size_t byHand = 30;
  while (sheet.rows[byHand].moons[0].kind != analysis::MoonCell::Kind::Number) ++byHand;
  sheet.notes.push_back(analysis::FormatLeftOutNote({sheet.rows[byHand].instant, analysis::Moon::Io}));
  analysis::NumberWrittenLines(sheet.notes, sheet.rows);
  const analysis::FitReport report = analysis::FitSheet(sheet);
  ASSERT_EQ(report.moons[0].leftOutByHandLines.size(), 1u);
  QTextDocument shown;
  shown.setHtml(notebook::ResultsView::ResultsHtml(report, sheet));
  const QString text = shown.toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("1 left out by the fit (row %1), 1 left out by hand (row %2)")
                                .arg(misread)
                                .arg(byHand + 1)))
      << text.toStdString();
}

TEST_F(ResultsInTheWindow, OneReadingWasCountedAsReadings) {
  analysis::Sheet sheet = SkySheet(At(1993, 1, 1), 12, 60);
  // Callisto read once.
  for (std::size_t i = 1; i < sheet.rows.size(); ++i) sheet.rows[i].moons[3] = analysis::MoonCell{};
  OpenSheet(sheet);
  ASSERT_TRUE(WaitForResults());
  const QString text = ShownResults(window_.get());
  EXPECT_TRUE(text.contains(QStringLiteral("no fit: 1 reading,"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("1 readings"))) << text.toStdString();
}

TEST_F(ResultsInTheWindow, TheMassDifferenceWasWordedApartFromTheReport) {
  OpenSheet(SkySheet(At(1993, 1, 1), 6, 120));
  ASSERT_TRUE(WaitForResults());
  const analysis::FitReport& report = Document()->lastResults()->report;
  ASSERT_TRUE(report.hasMass);
  const double percent = (report.massSolar / analysis::kAcceptedMassSolar - 1.0) * 100.0;
  // Signed, to a hundredth of a per cent, as the report writes it.
  const QString expected = QStringLiteral("difference %1%2 %")
                               .arg(percent < 0 ? QStringLiteral("\u2212") : QStringLiteral("+"))
                               .arg(std::abs(percent), 0, 'f', 2);
  const QString text = ShownResults(window_.get());
  EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
}

// The readings' rms about the curve the results print, with their numbers
// as printed and the view's τ and g from the telescope's own computation.
double RmsAboutPrintedCurve(const QString& equation, const analysis::Sheet& sheet, analysis::Moon moon,
                            const std::vector<int>& leftOut) {
  // "x(t) = A sin(2π (τ − T0)/P d + g(t)) ± C, T0 = YYYY-MM-DD hh:mm:ss UT",
  // read by its fixed words.
  auto between = [&](const QString& before, const QString& after) {
    const auto from = equation.indexOf(before);
    const auto to = from < 0 ? -1 : equation.indexOf(after, from + before.size());
    return from < 0 || to < 0 ? QString() : equation.mid(from + before.size(), to - from - before.size()).trimmed();
  };
  const QString amplitude = between(QStringLiteral("x(t) = "), QStringLiteral(" sin("));
  const QString period = between(QStringLiteral(")/"), QStringLiteral(" d + g(t))"));
  const QString offset = between(QStringLiteral("g(t))"), QStringLiteral(", T0 = "));
  const QStringList when = between(QStringLiteral("T0 = "), QStringLiteral(" UT")).split(QLatin1Char(' '));
  const bool read = !amplitude.isEmpty() && !period.isEmpty() && offset.size() > 2 && when.size() == 2;
  EXPECT_TRUE(read) << equation.toStdString();
  if (!read) return 1e9;
  const double a = amplitude.toDouble(), p = period.toDouble();
  const double c = (offset.startsWith(QStringLiteral("−")) ? -1 : 1) * offset.mid(2).toDouble();
  const QString date = when[0], time = when[1];
  const int yearEnd = int(date.indexOf(QLatin1Char('-'), 1));
  const analysis::Instant t0{date.left(yearEnd).toInt(), date.mid(yearEnd + 1, 2).toInt(), date.mid(yearEnd + 4, 2).toInt(),
                             time.left(2).toInt(), time.mid(3, 2).toInt(), time.mid(6, 2).toDouble()};
  const double t0Jd = analysis::InstantJd(t0);
  double sum = 0;
  int n = 0;
  for (const analysis::Reading& r : sheet.rows) {
    const analysis::MoonCell& cell = r.moons[analysis::MoonIndex(moon)];
    if (cell.kind != analysis::MoonCell::Kind::Number) continue;
    if (std::find(leftOut.begin(), leftOut.end(), r.line) != leftOut.end()) continue;
    const double t = analysis::InstantJd(r.instant);
    const long double jde = ephemeris::DynamicalJulianDay(static_cast<long double>(t));
    const ephemeris::JupiterView view = ephemeris::ComputeJupiterView(jde);
    // τ is t less the light time; the theory's tau is dynamical time less it.
    const double lightDays = static_cast<double>(jde - 2451545.0L - view.tau);
    const double tau = t - lightDays;
    const double g = static_cast<double>(view.turnDeg) * std::numbers::pi / 180.0;
    const double x = a * std::sin(2 * std::numbers::pi * (tau - t0Jd) / p + g) + c;
    sum += (cell.diameters - x) * (cell.diameters - x);
    ++n;
  }
  return std::sqrt(sum / n);
}

TEST(ResultsText, ThePrintedEquationIsTheFittedCurve) {
  const analysis::Sheet sheet = SkySheet(At(1993, 1, 1), 6, 120);
  const analysis::FitReport report = analysis::FitSheet(sheet);
  QTextDocument shown;
  shown.setHtml(notebook::ResultsView::ResultsHtml(report, sheet));
  const QString text = shown.toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("τ"))) << "the legend says what τ is";
  for (analysis::Moon moon : analysis::kAllMoons) {
    SCOPED_TRACE(std::string(analysis::MoonName(moon)));
    const analysis::MoonFit& fit = report.moons[analysis::MoonIndex(moon)];
    ASSERT_TRUE(fit.fitted);
    const auto at = text.indexOf(QStringLiteral("x(t) = "), text.indexOf(notebook::MoonText(moon)));
    ASSERT_GE(at, 0);
    const QString equation = text.mid(at, text.indexOf(QLatin1Char('\n'), at) - at);
    // The printed numbers give the readings back as closely as the fit does.
    EXPECT_NEAR(RmsAboutPrintedCurve(equation, sheet, moon, fit.outlierLines), fit.rmsDiameters, 0.002);
  }
}

TEST(ResultsText, SeriousWarningsCarryAWarningIconAndTheMassIsGreyed) {
  // Read once a day, Io's period is an alias the readings cannot decide.
  const analysis::Sheet sheet = SkySheet(At(2004, 3, 1), 24, 30);
  const analysis::FitReport report = analysis::FitSheet(sheet);
  const analysis::MoonFit& io = report.moons[0];
  ASSERT_FALSE(io.inMean);
  ASSERT_TRUE(io.HasWarning("alias") || io.HasWarning("undetermined") || io.HasWarning("poor-fit"));
  const QString html = notebook::ResultsView::ResultsHtml(report, sheet);
  int serious = 0, plain = 0;
  for (const analysis::MoonFit& fit : report.moons)
    for (const analysis::FitWarning& w : fit.warnings) (notebook::IsSeriousWarning(w) ? serious : plain) += 1;
  ASSERT_GT(serious, 0);
  EXPECT_EQ(html.count(QStringLiteral("<img src='icon:warning'")), serious) << "one icon a serious warning";
  QTextDocument shown;
  shown.setHtml(html);
  const QString text = shown.toPlainText();
  EXPECT_EQ(text.count(QStringLiteral("Note\t")) + text.count(QStringLiteral("Note ")), plain) << text.toStdString();
  // Io's mass greyed and marked; the counted moons' masses plain.
  const auto ioBlock = html.indexOf(QStringLiteral("<b>Io</b>")), europaBlock = html.indexOf(QStringLiteral("<b>Europa</b>"));
  const QString ioHtml = html.mid(ioBlock, europaBlock - ioBlock);
  EXPECT_TRUE(ioHtml.contains(QStringLiteral("#808080")) && ioHtml.contains(QStringLiteral("not counted")));
  const QString rest = html.mid(europaBlock);
  EXPECT_FALSE(rest.contains(QStringLiteral("#808080")) && report.moons[1].inMean && report.moons[2].inMean &&
               report.moons[3].inMean);

  // The view gives the style's icon for the image.
  notebook::ResultsView view;
  view.setFit(report, sheet);
  const QVariant icon = view.document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("icon:warning")));
  const QPixmap pixmap = icon.value<QPixmap>();
  EXPECT_FALSE(pixmap.isNull());
}

}  // namespace
}  // namespace notebooktest
