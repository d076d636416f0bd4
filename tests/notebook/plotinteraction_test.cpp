// The readings plot used with the mouse as a student does, on the offscreen
// platform: presses and releases go through the chart view's own handling
// (QTest's mouse events on its surface), never straight to a signal.
#include <gtest/gtest.h>

#include <QChartView>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QSignalSpy>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "analysis/fit.h"
#include "analysis/sheetnotes.h"
#include "notebook/plotview.h"
#include "tests/notebook/plotpicture.h"
#include "tests/notebook/skysheet.h"
#include "tests/support/workingfolder.h"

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

  std::vector<int> ClearRows(Moon moon, double clearance = 20.0) {
    return notebooktest::ClearRows(plot_, sheet_, moon, clearance);
  }
  // A move of the pointer without a button, as the window system sends it.
  void MoveTo(QPoint inPlot) {
    const QPointF at = OnSurface(inPlot);
    QMouseEvent move(QEvent::MouseMove, at, Surface()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(Surface(), &move);
  }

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

TEST_F(PlotInteraction, PointerOverAReadingShowsItsMoonTimeValueAndRow) {
  const std::vector<int> rows = ClearRows(Moon::Ganymede);
  ASSERT_FALSE(rows.empty());
  const int row = rows[rows.size() / 2];
  const analysis::Reading& r = sheet_.rows[static_cast<std::size_t>(row)];
  const double value = r.moons[analysis::MoonIndex(Moon::Ganymede)].diameters;
  EXPECT_TRUE(plot_.readoutText().isEmpty());
  MoveTo(plot_.pointPosition(row, Moon::Ganymede)->toPoint() + QPoint(3, -2));
  const std::string text = plot_.readoutText().toStdString();
  EXPECT_NE(text.find("Ganymede"), std::string::npos) << text;
  EXPECT_NE(text.find(analysis::FormatDate(r.instant) + " " + analysis::FormatTime(r.instant) + " UT"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(QString::number(value, 'f', 2).toStdString() + " diameters"), std::string::npos) << text;
  EXPECT_NE(text.find(value < 0 ? "east" : "west"), std::string::npos) << text;
  EXPECT_NE(text.find("row " + std::to_string(row + 1)), std::string::npos) << text;
  // The readout is in the plot, beside the pointer.
  QLabel* readout = plot_.findChild<QLabel*>(QStringLiteral("plotReadout"));
  ASSERT_NE(readout, nullptr);
  EXPECT_TRUE(readout->isVisible());
  EXPECT_LT((readout->geometry().center() - OnSurface(plot_.pointPosition(row, Moon::Ganymede)->toPoint()))
                .manhattanLength(),
            readout->width() + readout->height());
  // Away from every reading it goes; a hidden moon's readings show none.
  MoveTo(plot_.positionOf(analysis::InstantJd(r.instant) + 0.25, 30.0).toPoint());
  EXPECT_TRUE(plot_.readoutText().isEmpty());
  plot_.setMoonVisible(Moon::Ganymede, false);
  MoveTo(plot_.pointPosition(row, Moon::Ganymede)->toPoint());
  EXPECT_TRUE(plot_.readoutText().isEmpty());
}

TEST_F(PlotInteraction, ClickGivesTheReadingsMoonAndRightClickAsksToLeaveItOut) {
  QSignalSpy cells(&plot_, &PlotView::cellClicked);
  QSignalSpy leaveOut(&plot_, &PlotView::leaveOutToggled);
  for (Moon moon : {Moon::Io, Moon::Callisto}) {
    const std::vector<int> rows = ClearRows(moon);
    ASSERT_FALSE(rows.empty());
    const QPoint p = plot_.pointPosition(rows[0], moon)->toPoint();
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, OnSurface(p));
    ASSERT_EQ(cells.count(), 1);
    EXPECT_EQ(cells.at(0).at(0).toInt(), rows[0]);
    EXPECT_EQ(cells.at(0).at(1).value<Moon>(), moon);
    cells.clear();
    plot_.selectRow(-1);
    QTest::mouseClick(Surface(), Qt::RightButton, {}, OnSurface(p));
    ASSERT_EQ(leaveOut.count(), 1);
    EXPECT_EQ(leaveOut.at(0).at(0).toInt(), rows[0]);
    EXPECT_EQ(leaveOut.at(0).at(1).value<Moon>(), moon);
    EXPECT_EQ(plot_.selectedRow(), -1) << "a right click selects nothing";
    EXPECT_EQ(cells.count(), 0);
    leaveOut.clear();
  }
  // A right click away from the readings asks nothing.
  QTest::mouseClick(Surface(), Qt::RightButton, {}, OnSurface(plot_.positionOf(plot_.referenceJd() + 0.3, 30).toPoint()));
  EXPECT_EQ(leaveOut.count(), 0);
}

TEST_F(PlotInteraction, AReadingLeftOutByHandIsAHollowDotWithACross) {
  const std::vector<int> rows = ClearRows(Moon::Europa, 24.0);
  ASSERT_FALSE(rows.empty());
  const int row = rows[0];
  const QColor europa = PlotView::moonColor(Moon::Europa);
  analysis::Sheet sheet = sheet_;
  sheet.notes.push_back(analysis::FormatLeftOutNote({sheet.rows[static_cast<std::size_t>(row)].instant, Moon::Europa}));
  ASSERT_TRUE(notebooktest::DotAt(Picture(), *plot_.pointPosition(row, Moon::Europa), europa));
  plot_.setSheet(sheet);
  const QPoint p = plot_.pointPosition(row, Moon::Europa)->toPoint();
  MoveTo(p);
  const QImage picture = Picture();
  if (const char* shot = std::getenv("NOTEBOOK_SHOT")) picture.save(QString::fromLocal8Bit(shot));
  // The cross through the middle, white between its arms, the ring round.
  EXPECT_TRUE(notebooktest::ColourWithin(picture, p, europa, 1, 60));
  EXPECT_TRUE(notebooktest::ColourWithin(picture, p + QPoint(0, 3), Qt::white, 1, 30));
  EXPECT_TRUE(notebooktest::ColourWithin(picture, p + QPoint(4, 0), europa, 1, 40));
  EXPECT_FALSE(notebooktest::DotAt(picture, p, europa)) << "no longer a filled dot";
  // The other readings stay filled dots, and the left-out one is still picked.
  EXPECT_TRUE(notebooktest::DotAt(picture, *plot_.pointPosition(rows.back(), Moon::Europa), europa) ||
              rows.size() == 1);
  QSignalSpy cells(&plot_, &PlotView::cellClicked);
  QTest::mouseClick(Surface(), Qt::LeftButton, {}, OnSurface(p));
  ASSERT_EQ(cells.count(), 1);
  EXPECT_EQ(cells.at(0).at(0).toInt(), row);
}

TEST_F(PlotInteraction, PicturesLeaveOutTheSelectedRowsRings) {
  const std::vector<int> rows = ClearRows(Moon::Io, 24.0);
  ASSERT_FALSE(rows.empty());
  plot_.selectRow(rows[0]);
  const QPoint p = plot_.pointPosition(rows[0], Moon::Io)->toPoint();
  const QPoint ring = p + QPoint(0, -8);
  ASSERT_TRUE(notebooktest::ColourWithin(Picture(), ring, Qt::black, 2, 60)) << "the ring on the screen";
  const QPoint inView = plot_.findChild<QChartView*>()->mapFrom(&plot_, ring);
  const QImage exported = plot_.picture(1.0).convertToFormat(QImage::Format_RGB32);
  EXPECT_FALSE(notebooktest::ColourWithin(exported, inView, Qt::black, 2, 60)) << "no ring in the picture";
  EXPECT_TRUE(notebooktest::DotAt(exported, plot_.findChild<QChartView*>()->mapFrom(&plot_, p), PlotView::moonColor(Moon::Io)));
  EXPECT_EQ(plot_.selectedRow(), rows[0]) << "the selection stays on the screen";
  EXPECT_TRUE(notebooktest::ColourWithin(Picture(), ring, Qt::black, 2, 60));
  // The default picture: twice the screen's resolution.
  EXPECT_EQ(plot_.picture().size(), plot_.findChild<QChartView*>()->size() * 2 * plot_.devicePixelRatioF());
  // Nor in the SVG drawing.
  testsupport::TempFolder folder;
  const QString svg = QString::fromStdString(folder.PathOf("plot.svg"));
  ASSERT_TRUE(plot_.exportSvg(svg));
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  const QSize size = plot_.findChild<QChartView*>()->size();
  QImage drawn(size, QImage::Format_RGB32);
  drawn.fill(Qt::white);
  QPainter painter(&drawn);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  EXPECT_FALSE(notebooktest::ColourWithin(drawn, inView, Qt::black, 2, 60)) << "no ring in the drawing";
  EXPECT_TRUE(notebooktest::DotAt(drawn, plot_.findChild<QChartView*>()->mapFrom(&plot_, p), PlotView::moonColor(Moon::Io)));
}

TEST_F(PlotInteraction, ADayTickEveryDayAndALabelEveryFewDays) {
  // A month: a tick at each of its days on the screen.
  const int days = static_cast<int>(std::floor(plot_.shownEndDays()) - std::ceil(plot_.shownStartDays())) + 1;
  plot_.grab();
  EXPECT_EQ(plot_.dayTicksDrawn(), days);
  EXPECT_GE(days, 29);
  // Zoomed out to years the days are too close to tell apart: none.
  analysis::Sheet years = notebooktest::SkySheet(analysis::Instant{1993, 1, 1, 0, 0, 0.0}, 24.0 * 20, 120);
  plot_.setSheet(years);
  plot_.grab();
  EXPECT_EQ(plot_.dayTicksDrawn(), 0);
}

}  // namespace
