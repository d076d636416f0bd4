// The class result plot: what it draws for the groups, and what it frees
// when it draws them again (the folder changes every few seconds while the
// window is open).
#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPointer>
#include <QScatterSeries>

#include "classview/classresultview.h"
#include "tests/classview/classfixture.h"

namespace classtest {
namespace {

// Draws three generated groups in a ClassResultView and inspects the Qt chart inside it, found by
// the object name of its QChartView. Series are told apart by their Qt class. One test compares
// the points, error bars and file names with the groups handed in; the other calls setGroups twice
// and watches whether the first drawing's band lines are deleted.
QChart* ChartOf(classview::ClassResultView& view) {
  auto* chartView = view.findChild<QChartView*>(QStringLiteral("classResultChart"));
  return chartView ? chartView->chart() : nullptr;
}

std::vector<classview::GroupSheet> ThreeGroups() {
  std::vector<classview::GroupSheet> groups;
  for (int k = 0; k < 3; ++k) {
    testsheets::SheetShape shape = testsheets::RegularShape(2004, 3 + k, 6.0, 100);
    shape.noiseDiameters = 0.03;
    shape.seed = static_cast<unsigned>(40 + k);
    groups.push_back(classview::GroupOfSheet(GroupSheet(shape, "G" + std::to_string(k), std::to_string(k + 1)),
                                             "g" + std::to_string(k) + ".csv"));
  }
  return groups;
}

TEST(ClassResultView, PlotsEachCountedGroupsMassWithItsErrorBar) {
  const auto groups = ThreeGroups();
  const classview::ClassResult result = classview::CombineGroups(groups);
  classview::ClassResultView view;
  view.setGroups(groups, result);
  QChart* chart = ChartOf(view);
  ASSERT_TRUE(chart);
  QScatterSeries* points = nullptr;
  int bars = 0;
  for (QAbstractSeries* s : chart->series()) {
    if (auto* scatter = qobject_cast<QScatterSeries*>(s)) points = scatter;
    // An error bar is recognised by its shape, a line of exactly two points with the same x, so
    // lines of other shapes are not counted.
    if (auto* line = qobject_cast<QLineSeries*>(s); line && !qobject_cast<QScatterSeries*>(s) && line->count() == 2 &&
                                                    line->at(0).x() == line->at(1).x())
      ++bars;
  }
  ASSERT_TRUE(points);
  ASSERT_EQ(points->count(), 3);
  EXPECT_EQ(bars, 3);
  // The plot's y axis is in thousandths of a solar mass, hence the factor: a fit of 0.00095 is
  // drawn at 0.95.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(points->at(k).y(), groups[static_cast<std::size_t>(k)].fit.massSolar * 1e3, 1e-12);
  EXPECT_EQ(view.plottedFiles(), (QStringList{QStringLiteral("g0.csv"), QStringLiteral("g1.csv"), QStringLiteral("g2.csv")}));
}

TEST(ClassResultView, RedrawnClassResultFreesTheMeanBandsLines) {
  const auto groups = ThreeGroups();
  const classview::ClassResult result = classview::CombineGroups(groups);
  classview::ClassResultView view;
  view.setGroups(groups, result);
  QPointer<QLineSeries> upper, lower;
  for (QAbstractSeries* s : ChartOf(view)->series())
    if (auto* band = qobject_cast<QAreaSeries*>(s)) {
      // A QAreaSeries does not own its two boundary lines, so deleting the band alone would leave
      // them behind.
      upper = band->upperSeries();
      lower = band->lowerSeries();
    }
  // Both lines must exist before the redraw, or the null checks below would pass without proving
  // anything.
  ASSERT_TRUE(upper && lower);
  view.setGroups(groups, result);
  EXPECT_TRUE(upper.isNull()) << "the band's upper line outlived its band";
  EXPECT_TRUE(lower.isNull()) << "the band's lower line outlived its band";
}

}  // namespace
}  // namespace classtest
