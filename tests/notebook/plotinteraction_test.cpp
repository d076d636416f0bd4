// The readings plot used with the mouse as a student does, on the offscreen
// platform: presses and releases go through the chart view's own handling
// (QTest's mouse events on its surface), never straight to a signal.
#include <gtest/gtest.h>

#include <QChartView>
#include <QImage>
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

}  // namespace
