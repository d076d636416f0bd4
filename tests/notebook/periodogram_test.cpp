// The periodogram in the window: always there, naming its moon; with the
// fit shown it marks the period the results give, on an axis that says
// which period it is; with the fit hidden its curve shows alone.
#include <gtest/gtest.h>

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QTabWidget>

#include <cmath>

#include "notebook/handfitpanel.h"
#include "notebook/periodogramview.h"
#include "notebook/report.h"
#include "notebook/resultsview.h"
#include "notebookfixture.h"
#include "skysheet.h"

namespace notebooktest {
namespace {

using PeriodogramInTheWindow = NotebookTest;

QChart* PeriodogramChart(QWidget* window) {
  return window->findChild<notebook::PeriodogramView*>()->findChild<QChartView*>()->chart();
}

// The vertical lines drawn on the periodogram: name and period.
std::vector<std::pair<QString, double>> Markers(QChart* chart) {
  std::vector<std::pair<QString, double>> markers;
  for (auto* series : chart->series()) {
    auto* line = qobject_cast<QLineSeries*>(series);
    if (line && line->count() == 2 && line->at(0).x() == line->at(1).x()) markers.emplace_back(line->name(), line->at(0).x());
  }
  return markers;
}

TEST_F(PeriodogramInTheWindow, TheMarkedPeriodWasTheSearchPeakNotTheResultsPeriod) {
  OpenSheet(SkySheet(At(1993, 1, 5), 6, 120));
  ASSERT_TRUE(WaitForResults());
  Find<notebook::HandFitPanel>()->setMoon(analysis::Moon::Europa);
  Find<notebook::HandFitPanel>()->setMoon(analysis::Moon::Io);
  QTest::qWait(20);
  const analysis::MoonFit& io = Document()->lastResults()->report.moons[0];
  ASSERT_TRUE(io.fitted);
  QChart* chart = PeriodogramChart(window_.get());
  EXPECT_TRUE(chart->title().contains(QStringLiteral("Io"))) << chart->title().toStdString();
  const QString shown = notebook::ValueWithSigma(io.periodSiderealDays, io.periodSiderealSigmaDays);
  ASSERT_TRUE(Find<notebook::ResultsView>()->toPlainText().contains(shown + QStringLiteral(" days sidereal")));
  // The axis says which period it is, and the mark stands at the results' value.
  const QList<QAbstractAxis*> horizontal = chart->axes(Qt::Horizontal);
  ASSERT_EQ(horizontal.size(), 1);
  EXPECT_TRUE(horizontal[0]->titleText().contains(QStringLiteral("sidereal"))) << horizontal[0]->titleText().toStdString();
  bool found = false;
  for (const auto& [name, period] : Markers(chart)) {
    if (!name.contains(QStringLiteral("period"))) continue;
    found = true;
    EXPECT_TRUE(name.contains(shown)) << name.toStdString() << " against " << shown.toStdString();
    EXPECT_NEAR(period, io.periodSiderealDays, 1e-9);
  }
  EXPECT_TRUE(found) << "the fitted period is marked";
}

TEST_F(PeriodogramInTheWindow, ThePeriodogramWasUnavailableWithShowFitOff) {
  Find<QAction>("showFitAction")->setChecked(false);
  OpenSheet(SkySheet(At(1993, 1, 5), 6, 120));
  ASSERT_TRUE(WaitForResults());
  Find<notebook::HandFitPanel>()->setMoon(analysis::Moon::Ganymede);
  QTest::qWait(20);
  auto* tabs = qobject_cast<QTabWidget*>(Find<notebook::PeriodogramView>()->parentWidget()->parentWidget());
  ASSERT_TRUE(tabs);
  const int tab = tabs->indexOf(Find<notebook::PeriodogramView>());
  EXPECT_TRUE(tabs->isTabEnabled(tab));
  EXPECT_TRUE(tabs->tabText(tab).contains(QStringLiteral("Ganymede"))) << tabs->tabText(tab).toStdString();
  QChart* chart = PeriodogramChart(window_.get());
  EXPECT_TRUE(chart->title().contains(QStringLiteral("Ganymede")));
  EXPECT_TRUE(Markers(chart).empty()) << "no period marked";
  ASSERT_EQ(chart->series().size(), 1);
  EXPECT_GT(qobject_cast<QLineSeries*>(chart->series()[0])->count(), 100) << "the curve";

  Find<QAction>("showFitAction")->setChecked(true);
  EXPECT_FALSE(Markers(PeriodogramChart(window_.get())).empty()) << "the fit's period marked once shown";
}

// A long span's search tries hundreds of thousands of periods; drawing each
// froze the window for seconds at every refit. The curve drawn is thinned to
// a few thousand points and still shows every peak: a lone sharp one here.
TEST(PeriodogramCurve, EveryTrialPeriodDrawnFrozeTheWindowAndThinningKeepsThePeaks) {
  analysis::Periodogram periodogram;
  const std::size_t n = 300000, peak = 123457;
  for (std::size_t i = 0; i < n; ++i) {
    periodogram.periodsDays.push_back(0.5 + 30.0 * static_cast<double>(i) / static_cast<double>(n));
    periodogram.power.push_back(i == peak ? 0.93 : 0.1 + 0.05 * std::sin(static_cast<double>(i) * 0.01));
  }
  notebook::PeriodogramView view;
  view.resize(800, 400);
  view.setPeriodogram(periodogram, QStringLiteral("Io"), Qt::darkYellow);
  auto* chartView = view.findChild<QChartView*>();
  ASSERT_TRUE(chartView);
  QLineSeries* curve = nullptr;
  for (QAbstractSeries* series : chartView->chart()->series())
    if (series->name() == QStringLiteral("power")) curve = qobject_cast<QLineSeries*>(series);
  ASSERT_TRUE(curve);
  EXPECT_LE(curve->count(), 4000);
  double top = 0.0, topX = 0.0, lastX = 0.0;
  bool ordered = true;
  for (const QPointF& p : curve->points()) {
    if (p.y() > top) top = p.y(), topX = p.x();
    ordered = ordered && p.x() >= lastX;
    lastX = p.x();
  }
  EXPECT_TRUE(ordered) << "in period order";
  EXPECT_DOUBLE_EQ(top, 0.93);
  EXPECT_DOUBLE_EQ(topX, analysis::SiderealFromSynodic(periodogram.periodsDays[peak]));
}

}  // namespace
}  // namespace notebooktest
