// Fitting by hand: the period slider moves the students' curve on the plot
// and changes the RMS residual shown; Best Fit from values 10 % off reaches
// the automatic fit. The readings are the sky's own values.
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineSeries>
#include <QSlider>
#include <QTabWidget>
#include <QTextDocument>

#include "analysis/fit.h"
#include "notebook/handfitpanel.h"
#include "notebook/periodogramview.h"
#include "notebook/plotview.h"
#include "notebook/resultsview.h"
#include "notebookfixture.h"
#include "skysheet.h"

namespace notebooktest {
namespace {

using notebook::PlotView;

// The dashed curves on the plot: the students' own.
QList<QPointF> HandCurvePoints(PlotView* plot) {
  QList<QPointF> points;
  for (auto* view : plot->findChildren<QChartView*>())
    for (auto* series : view->chart()->series())
      if (auto* line = qobject_cast<QLineSeries*>(series); line && line->isVisible() &&
                                                           line->pen().style() == Qt::DashLine)
        points += line->points();
  return points;
}

using FitByHand = NotebookTest;

TEST_F(FitByHand, ThePeriodSliderMovesTheCurveAndTheRms) {
  // A month of readings every 6 hours.
  OpenSheet(SkySheet(At(1993, 1, 5), 6, 120));
  ASSERT_TRUE(WaitForResults());
  notebook::HandFitPanel* panel = Find<notebook::HandFitPanel>();
  panel->setMoon(analysis::Moon::Io);
  const analysis::MoonFit& best = Document()->lastResults()->report.moons[0];
  ASSERT_TRUE(best.fitted);
  analysis::WaveParams start = best.seenWave;
  start.periodDays *= 1.02;
  panel->setParams(analysis::Moon::Io, start);
  const QList<QPointF> before = HandCurvePoints(Find<PlotView>());
  const QString rmsBefore = panel->rmsLabel()->text();
  ASSERT_FALSE(before.isEmpty());
  // Beside it the best curve of the students' kind (the fit's seen wave) over the same readings.
  const double bestSeen = analysis::RmsResidual(Document()->lastResults()->sheet, analysis::Moon::Io, best.seenWave);
  EXPECT_TRUE(rmsBefore.contains(QStringLiteral("best fit: ") + QString::number(bestSeen, 'f', 3)))
      << "the best fit's RMS beside: " << rmsBefore.toStdString();

  QSlider* slider = panel->periodSlider();
  slider->setValue(slider->value() - 40);
  const auto moved = panel->params(analysis::Moon::Io);
  ASSERT_TRUE(moved);
  EXPECT_LT(moved->periodDays, start.periodDays);
  EXPECT_DOUBLE_EQ(panel->periodBox()->value(), moved->periodDays);
  const QList<QPointF> after = HandCurvePoints(Find<PlotView>());
  ASSERT_FALSE(after.isEmpty());
  // The largest change of the curve, comparing each new point with the old
  // curve at the same time.
  double largest = 0;
  for (const QPointF& p : after) {
    for (qsizetype i = 1; i < before.size(); ++i) {
      if (before[i - 1].x() <= p.x() && p.x() <= before[i].x() && before[i].x() > before[i - 1].x()) {
        const double f = (p.x() - before[i - 1].x()) / (before[i].x() - before[i - 1].x());
        largest = std::max(largest, std::abs(p.y() - (before[i - 1].y() + f * (before[i].y() - before[i - 1].y()))));
        break;
      }
    }
  }
  EXPECT_GT(largest, 0.1) << "the curve moved";
  EXPECT_NE(panel->rmsLabel()->text(), rmsBefore);
  EXPECT_NEAR(panel->shownRms(), analysis::RmsResidual(Document()->lastResults()->sheet, analysis::Moon::Io, *moved),
              1e-9);
}

TEST_F(FitByHand, BestFitFromRoughValuesReachesTheAutomaticFit) {
  OpenSheet(SkySheet(At(1992, 12, 1), 6, 120));
  ASSERT_TRUE(WaitForResults());
  notebook::HandFitPanel* panel = Find<notebook::HandFitPanel>();
  for (auto moon : analysis::kAllMoons) {
    SCOPED_TRACE(std::string(analysis::MoonName(moon)));
    const analysis::MoonFit& automatic = Document()->lastResults()->report.moons[analysis::MoonIndex(moon)];
    ASSERT_TRUE(automatic.fitted);
    panel->setMoon(moon);
    // The students' rough values: period 10 % long, amplitude and T-zero off.
    analysis::WaveParams rough = automatic.seenWave;
    rough.periodDays *= 1.10;
    rough.amplitudeDiameters *= 0.9;
    rough.t0Jd += 0.05 * automatic.seenWave.periodDays;
    rough.offsetDiameters = 0;
    panel->setParams(moon, rough);
    panel->bestFit();
    const auto found = panel->params(moon);
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->periodDays, automatic.seenWave.periodDays, 1e-4 * automatic.seenWave.periodDays);
    EXPECT_NEAR(found->amplitudeDiameters, automatic.seenWave.amplitudeDiameters, 0.01);
    EXPECT_NEAR(panel->shownRms(), automatic.rmsDiameters, 0.01);
  }
}

TEST_F(FitByHand, ShowFitOffHidesTheAutomaticNumbers) {
  OpenSheet(SkySheet(At(1993, 1, 5), 6, 60));
  ASSERT_TRUE(WaitForResults());
  EXPECT_TRUE(Find<notebook::ResultsView>()->toPlainText().contains("Jupiter's mass"));
  Find<QAction>("showFitAction")->setChecked(false);
  EXPECT_FALSE(Find<notebook::ResultsView>()->toPlainText().contains("Jupiter's mass"));
  EXPECT_FALSE(Find<PlotView>()->showFit());
  EXPECT_FALSE(Find<notebook::HandFitPanel>()->rmsLabel()->text().contains("best fit"));
  // The tabs the plot is in (the plot shares its tab with the residuals).
  QWidget* tabs = Find<PlotView>()->parentWidget();
  while (tabs && !qobject_cast<QTabWidget*>(tabs)) tabs = tabs->parentWidget();
  ASSERT_TRUE(qobject_cast<QTabWidget*>(tabs));
  // The periodogram stays, its curve without any period marked.
  EXPECT_TRUE(qobject_cast<QTabWidget*>(tabs)->isTabEnabled(1));
  EXPECT_EQ(Find<notebook::PeriodogramView>()->markedPeriodDays(), 0.0);
  Find<QAction>("showFitAction")->setChecked(true);
  EXPECT_TRUE(Find<notebook::ResultsView>()->toPlainText().contains("Jupiter's mass"));
}

// Read once a day, Io's period is an alias the readings cannot decide: its
// numbers stay in the results but are marked as not counted, once, while
// the three moons that count carry no such mark.
TEST(ResultsText, AMoonLeftOutOfTheMassIsMarkedNotCounted) {
  const analysis::FitReport report = analysis::FitSheet(SkySheet(At(2004, 3, 1), 24, 30));
  ASSERT_FALSE(report.moons[0].inMean);
  ASSERT_TRUE(report.hasMass);
  QTextDocument shown;
  shown.setHtml(notebook::ResultsView::ResultsHtml(report));
  const QString text = shown.toPlainText();
  EXPECT_EQ(text.count(QStringLiteral("Not counted")), 1) << text.toStdString();
  const auto io = text.indexOf(QStringLiteral("Io")), europa = text.indexOf(QStringLiteral("Europa"));
  const auto mark = text.indexOf(QStringLiteral("Not counted"));
  EXPECT_TRUE(io < mark && mark < europa) << "the mark stands in Io's block";
  EXPECT_TRUE(text.contains(QStringLiteral("Jupiter's mass:")));
}

TEST(ResultsText, NoMoonCountingGivesNoMass) {
  // Sixteen readings a few hours apart pin down no moon's period.
  const analysis::FitReport report = analysis::FitSheet(SkySheet(At(2001, 5, 1), 2, 16));
  ASSERT_FALSE(report.hasMass);
  QTextDocument shown;
  shown.setHtml(notebook::ResultsView::ResultsHtml(report));
  const QString text = shown.toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("Jupiter's mass: none"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("solar masses)"))) << "no mean is given";
}

}  // namespace
}  // namespace notebooktest
