// The readings plot used with the mouse as a student does, on the offscreen
// platform: presses and releases go through the chart view's own handling
// (QTest's mouse events on its surface), never straight to a signal.
#include <gtest/gtest.h>

#include <QChartView>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QSignalSpy>
#include <QTest>

#include <optional>

#include "analysis/fit.h"
#include "notebook/plotview.h"
#include "tests/notebook/plotpicture.h"
#include "tests/notebook/skysheet.h"

namespace {

using analysis::Moon;
using notebook::PlotView;

class PlotInteraction : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet_ = notebooktest::MonthSheet();
    plot_.resize(1000, 560);
    plot_.setSheet(sheet_);
    plot_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot_));
  }

  QImage Picture() { return plot_.grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QWidget* Surface() { return plot_.findChild<QChartView*>()->viewport(); }
  QPoint OnSurface(QPoint inPlot) { return Surface()->mapFrom(&plot_, inPlot); }

  analysis::Sheet sheet_;
  PlotView plot_;
};

TEST_F(PlotInteraction, LegendClickThroughTheChartViewHidesAndShowsTheMoon) {
  const QColor europa = PlotView::moonColor(Moon::Europa);
  const QImage before = Picture();
  ASSERT_GT(notebooktest::CountColour(before, europa), 500);
  const std::optional<QPoint> square = notebooktest::TopmostBlock(before, europa);
  ASSERT_TRUE(square);
  QSignalSpy spy(&plot_, &PlotView::moonVisibilityChanged);
  QTest::mouseClick(Surface(), Qt::LeftButton, {}, OnSurface(*square));
  EXPECT_FALSE(plot_.isMoonVisible(Moon::Europa));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(notebooktest::CountColour(Picture(), europa), 0) << "Europa's dots are gone, its square dimmed";
  EXPECT_TRUE(plot_.isMoonVisible(Moon::Io));
  // The dimmed square is where it was: a second click brings Europa back.
  QTest::mouseClick(Surface(), Qt::LeftButton, {}, OnSurface(*square));
  EXPECT_TRUE(plot_.isMoonVisible(Moon::Europa));
  EXPECT_GT(notebooktest::CountColour(Picture(), europa), 500);
}

TEST_F(PlotInteraction, QuickSecondLegendClickIsNotTakenForAResetOfTheZoom) {
  const QColor europa = PlotView::moonColor(Moon::Europa);
  const std::optional<QPoint> square = notebooktest::TopmostBlock(Picture(), europa);
  ASSERT_TRUE(square);
  QTest::mouseClick(Surface(), Qt::LeftButton, {}, OnSurface(*square));
  ASSERT_FALSE(plot_.isMoonVisible(Moon::Europa));
  // The second click of a double click: the press comes as a double click.
  QTest::mouseDClick(Surface(), Qt::LeftButton, {}, OnSurface(*square));
  QTest::mouseRelease(Surface(), Qt::LeftButton, {}, OnSurface(*square));
  EXPECT_TRUE(plot_.isMoonVisible(Moon::Europa));
}

TEST_F(PlotInteraction, StarterRowWithoutReadingsDoesNotStretchTheTimeAxis) {
  const double start = plot_.shownStartDays(), end = plot_.shownEndDays(), reference = plot_.referenceJd();
  const std::optional<QPointF> io3 = plot_.pointPosition(3, Moon::Io);
  ASSERT_TRUE(io3);
  // A new sheet's starter row, dated the day the sheet was made, years
  // after the readings pasted into it; first or last in the sheet.
  analysis::Reading starter;
  starter.instant = analysis::Instant{2026, 12, 25, 0, 0, 0.0};
  for (bool first : {false, true}) {
    analysis::Sheet withStarter = sheet_;
    withStarter.rows.insert(first ? withStarter.rows.begin() : withStarter.rows.end(), starter);
    plot_.setSheet(withStarter);
    EXPECT_DOUBLE_EQ(plot_.referenceJd(), reference) << (first ? "first" : "last");
    EXPECT_DOUBLE_EQ(plot_.shownStartDays(), start) << (first ? "first" : "last");
    EXPECT_DOUBLE_EQ(plot_.shownEndDays(), end) << (first ? "first" : "last");
    // The readings stay where they were, and the starter row has no point.
    const int shift = first ? 1 : 0;
    EXPECT_EQ(plot_.pointPosition(shift + 3, Moon::Io), io3);
    for (Moon moon : analysis::kAllMoons) EXPECT_FALSE(plot_.pointPosition(first ? 0 : 60, moon));
  }
  // A cloudy night is a reading of the sky: it counts for the axis.
  analysis::Sheet cloudyLater = sheet_;
  analysis::Reading cloudy = starter;
  cloudy.instant = analysis::Instant{1993, 2, 10, 0, 0, 0.0};
  cloudy.sky = analysis::Sky::Cloudy;
  cloudyLater.rows.push_back(cloudy);
  plot_.setSheet(cloudyLater);
  EXPECT_GT(plot_.shownEndDays(), end + 9.0);
}

TEST_F(PlotInteraction, NamelessLegendSquaresAfterDrawMyCurve) {
  auto nameless = [this] {
    int n = 0;
    for (QLegendMarker* marker : plot_.findChild<QChartView*>()->chart()->legend()->markers())
      n += marker->isVisible() && marker->label().isEmpty() ? 1 : 0;
    return n;
  };
  ASSERT_EQ(nameless(), 0);
  analysis::WaveParams wave;
  wave.amplitudeDiameters = 2.9;
  wave.periodDays = 1.77;
  wave.t0Jd = plot_.referenceJd();
  // Draw my curve, the fit shown and hidden, a moon hidden and shown.
  plot_.setHandCurve(Moon::Io, wave);
  EXPECT_EQ(nameless(), 0) << "after a hand curve";
  plot_.setFit(analysis::FitSheet(sheet_));
  plot_.setShowFit(false);
  plot_.setShowFit(true);
  EXPECT_EQ(nameless(), 0) << "after the fit";
  plot_.setMoonVisible(Moon::Io, false);
  plot_.setMoonVisible(Moon::Io, true);
  EXPECT_EQ(nameless(), 0) << "after hiding and showing Io";
}

}  // namespace
