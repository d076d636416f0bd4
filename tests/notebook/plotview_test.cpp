// The readings plot on the offscreen platform: points where the readings put
// them, the legend's show and hide, a click on a point giving its row, zoom,
// pan and reset, the fitted and hand curves, the strip of hidden moons and
// cloudy nights, and the PNG and SVG exports. Pixels are read from the
// widget's own picture.
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QFile>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>

#include "analysis/fit.h"
#include "notebook/periodogramview.h"
#include "notebook/plotview.h"
#include "notebook/timelabels.h"
#include "tests/notebook/plotpicture.h"
#include "tests/notebook/skysheet.h"
#include "tests/support/workingfolder.h"

namespace {

using analysis::Moon;
using notebook::PeriodogramView;
using notebook::PlotView;

using notebooktest::ColourWithin;
using notebooktest::CountColour;
using notebooktest::DotAt;
using notebooktest::SolidAt;

class PlotViewTest : public ::testing::Test {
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
  QPoint OnSurface(QPointF inPlot) { return Surface()->mapFrom(&plot_, inPlot.toPoint()); }

  // The rows whose point for `moon` stands clear of every other moon's point.
  std::vector<int> ClearRows(Moon moon, double clearance = 14.0) {
    std::vector<int> rows;
    for (int row = 0; row < static_cast<int>(sheet_.rows.size()); ++row) {
      const auto p = plot_.pointPosition(row, moon);
      if (!p) continue;
      bool clear = true;
      for (int other = 0; other < static_cast<int>(sheet_.rows.size()) && clear; ++other) {
        for (Moon m : analysis::kAllMoons) {
          if (m == moon) continue;
          const auto q = plot_.pointPosition(other, m);
          if (q && std::hypot(q->x() - p->x(), q->y() - p->y()) < clearance) clear = false;
        }
      }
      if (clear) rows.push_back(row);
    }
    return rows;
  }

  // The legend entry of a moon.
  QLegendMarker* LegendMarker(Moon moon) {
    QChart* chart = plot_.findChild<QChartView*>()->chart();
    for (QLegendMarker* marker : chart->legend()->markers()) {
      if (marker->isVisible() && marker->label() == QString::fromUtf8(analysis::MoonName(moon).data())) return marker;
    }
    return nullptr;
  }

  analysis::Sheet sheet_;
  PlotView plot_;
};

TEST(TimeLabelsTest, DatesFollowTheProgramsCalendar) {
  // Julian Days of midnights with their dates: the reform of 1582, the year
  // 0 and the first day of the Julian Day count.
  const struct {
    double jd;
    const char* label;
  } kCases[] = {
      {2299160.5, "1582-10-15"}, {2299159.5, "1582-10-04"}, {1721057.5, "0000-01-01"},
      {1721423.5, "0001-01-01"}, {-0.5, "-4712-01-01"},     {2451544.5, "2000-01-01"},
      {2448988.5, "1993-01-01"},
  };
  for (const auto& c : kCases) EXPECT_EQ(notebook::DateLabel(c.jd).toStdString(), c.label) << c.jd;
  EXPECT_DOUBLE_EQ(notebook::MidnightJd(2451545.0), 2451544.5);
  EXPECT_DOUBLE_EQ(notebook::MidnightJd(2451544.5), 2451544.5);
  EXPECT_DOUBLE_EQ(notebook::MidnightJd(2451544.49), 2451543.5);
}

TEST(TimeLabelsTest, TicksTakeARoundStep) {
  const double ref = 2448988.5;  // 1993-01-01 0 h UT
  const auto month = notebook::TimeTicks(ref, -0.5, 30.0, 6);
  ASSERT_EQ(month.size(), 5u);  // a week apart
  EXPECT_EQ(month[0].label.toStdString(), "1993-01-01");
  EXPECT_EQ(month[1].label.toStdString(), "1993-01-08");
  EXPECT_DOUBLE_EQ(month[4].days, 28.0);
  const auto day = notebook::TimeTicks(ref, 0.1, 1.0, 6);
  ASSERT_EQ(day.size(), 4u);  // six hours apart, from 06:00
  EXPECT_EQ(day[0].label.toStdString(), "01-01 06:00");
  EXPECT_EQ(day[3].label.toStdString(), "01-02 00:00");
  EXPECT_TRUE(notebook::TimeTicks(ref, 1.0, 1.0, 6).empty());
}

TEST(TimeLabelsTest, ValueAxisStepsAreRoundAndLeaveTheirLabelsRoom) {
  const struct {
    double pixels, span, leastPixels, finest, step;
  } kCases[] = {
      {400, 30, 24, 0.5, 2.0},    // 15 ticks of 26.7 pixels
      {400, 3, 24, 0.5, 0.5},     // never finer than the finest
      {100, 0.4, 22, 0.05, 0.1},  // 4 ticks of 25 pixels
      {100, 12, 22, 0.05, 5.0},   // 2.4 ticks
      {60, 400, 22, 0.5, 200.0},
  };
  for (const auto& c : kCases)
    EXPECT_DOUBLE_EQ(notebook::RoundTickStep(c.pixels, c.span, c.leastPixels, c.finest), c.step) << c.span;
}

TEST(TimeLabelsTest, DayTicksStandOnEveryWholeDayWhenThereIsRoom) {
  const auto month = notebook::DayTicks(-0.3, 30.2, 600.0);
  ASSERT_EQ(month.size(), 31u);
  EXPECT_DOUBLE_EQ(month.front(), 0.0);
  EXPECT_DOUBLE_EQ(month.back(), 30.0);
  // 4 pixels a day at least: 150 days over 600 pixels, not 151.
  EXPECT_EQ(notebook::DayTicks(0.5, 150.5, 600.0).size(), 150u);
  EXPECT_TRUE(notebook::DayTicks(0.0, 151.0, 600.0).empty());
  EXPECT_TRUE(notebook::DayTicks(2.0, 2.0, 600.0).empty());
  // Every labelled day of a month's axis has its tick.
  for (const auto& label : notebook::TimeTicks(2448988.5, -0.3, 30.2, 6))
    EXPECT_NE(std::find(month.begin(), month.end(), label.days), month.end()) << label.label.toStdString();
}

TEST_F(PlotViewTest, EachReadingStandsWhereItsValuePutsItInItsMoonsColour) {
  const QImage picture = Picture();
  if (const char* shot = std::getenv("NOTEBOOK_SHOT")) picture.save(QString::fromLocal8Bit(shot));
  int checked = 0;
  for (Moon moon : analysis::kAllMoons) {
    for (int row : ClearRows(moon)) {
      const QPointF p = *plot_.pointPosition(row, moon);
      EXPECT_TRUE(DotAt(picture, p, PlotView::moonColor(moon)))
          << analysis::MoonName(moon) << " row " << row << " at " << p.x() << "," << p.y();
      ++checked;
    }
  }
  EXPECT_GT(checked, 120);
  // The positions follow the values: east (negative) below the middle, later to the right.
  const analysis::Reading& first = sheet_.rows[0];
  const QPointF zero = plot_.positionOf(analysis::InstantJd(first.instant), 0.0);
  const QPointF io = *plot_.pointPosition(0, Moon::Io);
  EXPECT_NEAR(io.x(), zero.x(), 1.0);
  EXPECT_EQ(io.y() > zero.y(), first.moons[0].diameters < 0.0);
  // (row 2 has Io hidden: no point)
  EXPECT_FALSE(plot_.pointPosition(2, Moon::Io));
  ASSERT_TRUE(plot_.pointPosition(3, Moon::Io));
  EXPECT_LT(io.x(), plot_.pointPosition(3, Moon::Io)->x());
}

TEST_F(PlotViewTest, LegendClickHidesAMoonAndShowsItAgain) {
  QSignalSpy spy(&plot_, &PlotView::moonVisibilityChanged);
  const QColor europa = PlotView::moonColor(Moon::Europa);
  const int before = CountColour(Picture(), europa);
  ASSERT_GT(before, 500);
  QLegendMarker* marker = LegendMarker(Moon::Europa);
  ASSERT_NE(marker, nullptr);
  emit marker->clicked();
  EXPECT_FALSE(plot_.isMoonVisible(Moon::Europa));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).value<Moon>(), Moon::Europa);
  EXPECT_FALSE(spy.at(0).at(1).toBool());
  EXPECT_EQ(CountColour(Picture(), europa), 0);
  EXPECT_TRUE(plot_.isMoonVisible(Moon::Io));
  EXPECT_GT(CountColour(Picture(), PlotView::moonColor(Moon::Io)), 500);
  // Its entry stays in the legend, so a second click brings it back.
  ASSERT_EQ(LegendMarker(Moon::Europa), marker);
  emit marker->clicked();
  EXPECT_TRUE(plot_.isMoonVisible(Moon::Europa));
  // (its dots now drawn over the other moons' where they meet)
  EXPECT_NEAR(CountColour(Picture(), europa), before, before / 20);
}

TEST_F(PlotViewTest, ClickOnAPointGivesItsRowAndRingsIt) {
  QSignalSpy spy(&plot_, &PlotView::rowClicked);
  const std::vector<int> rows = ClearRows(Moon::Ganymede, 24.0);
  ASSERT_GE(rows.size(), 2u);
  const int row = rows[rows.size() / 2];
  const QPoint p = plot_.pointPosition(row, Moon::Ganymede)->toPoint();
  QTest::mouseClick(Surface(), Qt::LeftButton, {}, OnSurface(p + QPoint(2, -2)));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), row);
  EXPECT_EQ(plot_.selectedRow(), row);
  // The ring round the selected point: black on its circle, about 8 pixels out.
  EXPECT_TRUE(ColourWithin(Picture(), p + QPoint(0, -8), Qt::black, 2, 60)) << p.x() << "," << p.y();

  // Far from every point nothing is picked.
  const QPoint empty =
      plot_.positionOf(analysis::InstantJd(sheet_.rows[static_cast<std::size_t>(row)].instant) + 0.25, 5.0).toPoint();
  QTest::mouseClick(Surface(), Qt::LeftButton, {}, OnSurface(empty));
  EXPECT_EQ(spy.count(), 1);

  // The reverse way: selecting a row rings its points without a signal.
  plot_.selectRow(rows[0]);
  EXPECT_EQ(spy.count(), 1);
  const QPoint q = plot_.pointPosition(rows[0], Moon::Ganymede)->toPoint();
  EXPECT_TRUE(ColourWithin(Picture(), q + QPoint(0, -8), Qt::black, 2, 60));
  EXPECT_FALSE(ColourWithin(Picture(), p + QPoint(0, -8), Qt::black, 2, 60));
  plot_.selectRow(-1);
  EXPECT_FALSE(ColourWithin(Picture(), q + QPoint(0, -8), Qt::black, 2, 60));
}

TEST_F(PlotViewTest, WheelZoomsAboutThePointerDragPansAndResetRestores) {
  const double start = plot_.shownStartDays();
  const double end = plot_.shownEndDays();
  EXPECT_FALSE(plot_.findChild<QToolButton*>()->isVisible()) << "nothing to reset yet";
  QWidget* surface = Surface();
  const QPointF centre = plot_.positionOf(plot_.referenceJd() + 10.0, 0.0);
  const QPointF at = OnSurface(centre);
  QWheelEvent wheel(at, surface->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(surface, &wheel);
  const double zoomedSpan = plot_.shownEndDays() - plot_.shownStartDays();
  EXPECT_NEAR(zoomedSpan, (end - start) / 1.25, 1e-6);
  // The day under the pointer stays under it.
  EXPECT_NEAR(plot_.positionOf(plot_.referenceJd() + 10.0, 0.0).x(), centre.x(), 1.5);

  // A drag from a point pans and picks nothing.
  QSignalSpy clicked(&plot_, &PlotView::rowClicked);
  const QPoint from = OnSurface(*plot_.pointPosition(ClearRows(Moon::Io)[3], Moon::Io));
  const double shownBefore = plot_.shownStartDays();
  QMouseEvent press(QEvent::MouseButtonPress, from, surface->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(surface, &press);
  for (int dx = 10; dx <= 100; dx += 10) {
    const QPointF to = from + QPointF(dx, 0);
    QMouseEvent move(QEvent::MouseMove, to, surface->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(surface, &move);
  }
  const QPointF to = from + QPointF(100, 0);
  QMouseEvent release(QEvent::MouseButtonRelease, to, surface->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
  QCoreApplication::sendEvent(surface, &release);
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_LT(plot_.shownStartDays(), shownBefore);  // dragged right: earlier days come into view
  EXPECT_NEAR(plot_.shownEndDays() - plot_.shownStartDays(), zoomedSpan, 1e-6);

  // The reset button shows while the view is zoomed or panned, and resets it.
  QToolButton* reset = plot_.findChild<QToolButton*>();
  ASSERT_NE(reset, nullptr);
  EXPECT_TRUE(reset->isVisible());
  QTest::mouseClick(reset, Qt::LeftButton);
  EXPECT_FALSE(reset->isVisible());
  EXPECT_DOUBLE_EQ(plot_.shownStartDays(), start);
  EXPECT_DOUBLE_EQ(plot_.shownEndDays(), end);
  // A double click resets too.
  QCoreApplication::sendEvent(surface, &wheel);
  QTest::mouseDClick(surface, Qt::LeftButton, {}, at.toPoint());
  EXPECT_DOUBLE_EQ(plot_.shownStartDays(), start);
  EXPECT_DOUBLE_EQ(plot_.shownEndDays(), end);

  // A reading typed while zoomed keeps the view; without a zoom the view
  // grows with the readings.
  analysis::Sheet longer = notebooktest::SkySheet(analysis::Instant{1993, 1, 1, 0, 0, 0.0}, 12.0, 70, 9);
  QCoreApplication::sendEvent(surface, &wheel);
  const double zoomedStart = plot_.shownStartDays(), zoomedEnd = plot_.shownEndDays();
  plot_.setSheet(longer);
  EXPECT_DOUBLE_EQ(plot_.shownStartDays(), zoomedStart);
  EXPECT_DOUBLE_EQ(plot_.shownEndDays(), zoomedEnd);
  plot_.resetZoom();
  plot_.setSheet(sheet_);
  EXPECT_DOUBLE_EQ(plot_.shownEndDays(), end);
  plot_.setSheet(longer);
  EXPECT_GT(plot_.shownEndDays(), end + 4.5);
}

TEST_F(PlotViewTest, StripMarksCloudyNightsAndHiddenMoons) {
  const QImage picture = Picture();
  const double bottom = plot_.positionOf(plot_.referenceJd(), -100.0).y();  // below the plot
  // Each cloudy row has a grey square in its column near the bottom.
  int cloudy = 0;
  for (const analysis::Reading& r : sheet_.rows) {
    if (r.sky != analysis::Sky::Cloudy) continue;
    ++cloudy;
    const int x = qRound(plot_.positionOf(analysis::InstantJd(r.instant), 0.0).x());
    bool found = false;
    for (int y = 0; y < picture.height() && !found; ++y) found = SolidAt(picture, QPoint(x, y), QColor(0x808080), 1, 8);
    EXPECT_TRUE(found) << "cloudy row at " << analysis::FormatDate(r.instant);
  }
  EXPECT_GT(cloudy, 3);
  (void)bottom;
  // A hidden moon is marked in its colour in its row's column, below every reading.
  int hidden = 0;
  for (const analysis::Reading& r : sheet_.rows) {
    for (Moon moon : analysis::kAllMoons) {
      if (r.moons[analysis::MoonIndex(moon)].kind != analysis::MoonCell::Kind::Hidden) continue;
      ++hidden;
      const int x = qRound(plot_.positionOf(analysis::InstantJd(r.instant), 0.0).x());
      const int lowestReading = qRound(plot_.positionOf(analysis::InstantJd(r.instant), -3.0).y());
      bool found = false;
      for (int y = lowestReading; y < picture.height() && !found; ++y)
        found = SolidAt(picture, QPoint(x, y), PlotView::moonColor(moon), 1);
      EXPECT_TRUE(found) << analysis::MoonName(moon) << " hidden at " << analysis::FormatDate(r.instant);
    }
  }
  EXPECT_GT(hidden, 0);
}

TEST_F(PlotViewTest, FittedCurvesFollowTheFitAndShowFit) {
  const analysis::FitReport fit = analysis::FitSheet(sheet_);
  plot_.setFit(fit);
  const analysis::MoonFit& callisto = fit.moons[analysis::MoonIndex(Moon::Callisto)];
  ASSERT_TRUE(callisto.fitted);
  // Halfway between readings, where only the curve can be.
  auto curveHits = [&](const QImage& picture) {
    int hits = 0, tried = 0;
    for (std::size_t i = 0; i + 1 < sheet_.rows.size(); i += 3) {
      const double jd = (analysis::InstantJd(sheet_.rows[i].instant) + analysis::InstantJd(sheet_.rows[i + 1].instant)) / 2;
      const QPoint p = plot_.positionOf(jd, callisto.ValueAt(jd)).toPoint();
      ++tried;
      hits += ColourWithin(picture, p, PlotView::moonColor(Moon::Callisto), 2, 30) ? 1 : 0;
    }
    return std::pair(hits, tried);
  };
  const auto [hits, tried] = curveHits(Picture());
  EXPECT_GE(hits, tried * 9 / 10);
  plot_.setShowFit(false);
  EXPECT_FALSE(plot_.showFit());
  const auto [hitsHidden, triedHidden] = curveHits(Picture());
  EXPECT_LE(hitsHidden, triedHidden / 5);  // where a reading's dot happens to stand
}

TEST_F(PlotViewTest, HandCurveIsDrawnAndRemoved) {
  const QColor dashed = PlotView::moonColor(Moon::Io).darker(130);
  EXPECT_EQ(CountColour(Picture(), dashed, 6), 0);
  analysis::WaveParams wave;
  wave.amplitudeDiameters = 2.9;
  wave.periodDays = 1.9;
  wave.t0Jd = plot_.referenceJd();
  plot_.setShowFit(false);
  plot_.setHandCurve(Moon::Io, wave);
  QImage picture = Picture();
  EXPECT_GT(CountColour(picture, dashed, 6), 300);
  int hits = 0;
  for (int i = 0; i < 40; ++i) {
    const double jd = plot_.referenceJd() + 0.37 * i;
    hits += ColourWithin(picture, plot_.positionOf(jd, analysis::SeenCurveAt(wave, jd)).toPoint(), dashed, 2, 12);
  }
  EXPECT_GE(hits, 20);  // a dashed line: some samples fall in its gaps
  plot_.setHandCurve(Moon::Io, std::nullopt);
  EXPECT_EQ(CountColour(Picture(), dashed, 6), 0);
}

TEST_F(PlotViewTest, LeftOutReadingsAreHollow) {
  analysis::FitReport fit = analysis::FitSheet(sheet_);
  const std::vector<int> rows = ClearRows(Moon::Io, 20.0);
  ASSERT_FALSE(rows.empty());
  const int row = rows[0];
  fit.moons[0].outlierLines = {sheet_.rows[static_cast<std::size_t>(row)].line};
  plot_.setFit(fit);
  const QPoint p = plot_.pointPosition(row, Moon::Io)->toPoint();
  const QImage picture = Picture();
  EXPECT_TRUE(DotAt(picture, p, Qt::white));
  EXPECT_TRUE(ColourWithin(picture, p + QPoint(4, 0), PlotView::moonColor(Moon::Io), 1, 40));
  // A click still picks it.
  QSignalSpy spy(&plot_, &PlotView::rowClicked);
  QTest::mouseClick(Surface(), Qt::LeftButton, {}, OnSurface(p));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), row);
}

TEST_F(PlotViewTest, ExportsPngAndVectorSvg) {
  testsupport::TempFolder folder;
  const QString png = QString::fromStdString(folder.PathOf("plot.png"));
  const QString svg = QString::fromStdString(folder.PathOf("plot.svg"));
  plot_.setFit(analysis::FitSheet(sheet_));
  ASSERT_TRUE(plot_.exportPng(png));
  ASSERT_TRUE(plot_.exportSvg(svg));
  const QImage fromPng(png);
  ASSERT_FALSE(fromPng.isNull());
  QChartView* view = plot_.findChild<QChartView*>();
  // Twice the screen's resolution unless asked otherwise.
  const qreal ratio = 2.0 * view->devicePixelRatio();
  EXPECT_EQ(fromPng.size(), view->size() * ratio);
  const QString plain = QString::fromStdString(folder.PathOf("plain.png"));
  ASSERT_TRUE(plot_.exportPng(plain, 1.0));
  EXPECT_EQ(QImage(plain).size(), view->size());

  QFile svgFile(svg);
  ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
  const QByteArray svgText = svgFile.readAll();
  EXPECT_TRUE(svgText.contains("<path")) << "the curves as paths";
  EXPECT_FALSE(svgText.contains("<image")) << "no picture inside the SVG";
  QSvgRenderer renderer(svgText);
  ASSERT_TRUE(renderer.isValid());
  QImage fromSvg(view->size(), QImage::Format_RGB32);
  fromSvg.fill(Qt::white);
  QPainter painter(&fromSvg);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(view->size())));
  painter.end();
  // The same points, in both files, where the widget has them.
  const QPoint offset = view->mapTo(&plot_, QPoint(0, 0));
  for (Moon moon : analysis::kAllMoons) {
    const std::vector<int> rows = ClearRows(moon);
    ASSERT_FALSE(rows.empty());
    const QPointF p = *plot_.pointPosition(rows[0], moon) - offset;
    EXPECT_TRUE(DotAt(fromPng.convertToFormat(QImage::Format_RGB32), p * ratio, PlotView::moonColor(moon)))
        << analysis::MoonName(moon);
    EXPECT_TRUE(DotAt(fromSvg, p, PlotView::moonColor(moon))) << analysis::MoonName(moon);
  }
  EXPECT_FALSE(plot_.exportPng(QString::fromStdString(folder.PathOf("no-such-folder/plot.png"))));
  EXPECT_FALSE(plot_.exportSvg(QString::fromStdString(folder.PathOf("no-such-folder/plot.svg"))));
}

TEST(PeriodogramViewTest, MarksTheChosenPeriodAndItsAliases) {
  const analysis::Sheet sheet = notebooktest::MonthSheet();
  const analysis::Periodogram periodogram = analysis::ComputePeriodogram(sheet, Moon::Io);
  ASSERT_FALSE(periodogram.periodsDays.empty());
  const analysis::MoonFit io = analysis::FitSheet(sheet).moons[0];
  PeriodogramView view;
  view.resize(700, 400);
  view.setPeriodogram(periodogram, QStringLiteral("Io"), PlotView::moonColor(Moon::Io));
  view.setFit(io);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // The period the results give, on the axis of sidereal periods.
  EXPECT_DOUBLE_EQ(view.markedPeriodDays(), io.periodSiderealDays);
  EXPECT_NEAR(view.markedPeriodDays(), 1.769, 0.02);
  QChart* chart = view.chartView()->chart();
  EXPECT_EQ(chart->series().size(), 2 + view.aliasCount());
  const QImage picture = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_GT(CountColour(picture, QColor(0xD55E00)), 100) << "the chosen period's line";
  EXPECT_GT(CountColour(picture, PlotView::moonColor(Moon::Io)), 100) << "the power curve";
  view.clear();
  EXPECT_EQ(chart->series().size(), 0);
  EXPECT_EQ(view.markedPeriodDays(), 0.0);
}

TEST(PeriodogramViewTest, AliasesWithinTheSearchedPeriodsAreMarked) {
  analysis::Periodogram periodogram;
  for (double p = 0.5; p <= 40.0; p *= 1.01) {
    periodogram.periodsDays.push_back(p);
    periodogram.power.push_back(std::exp(-std::pow((p - 3.55) / 0.05, 2)));
  }
  periodogram.chosenPeriodDays = 3.55;
  periodogram.aliasPeriodsDays = {0.78, 1.39, 90.0};  // the last beyond the search
  // A fit at the periodogram's peak, as the results would give it.
  analysis::MoonFit europa;
  europa.moon = Moon::Europa;
  europa.fitted = true;
  europa.periodSiderealDays = analysis::SiderealFromSynodic(3.55);
  europa.periodSiderealSigmaDays = 0.001;
  PeriodogramView view;
  view.resize(700, 400);
  view.setPeriodogram(periodogram, QStringLiteral("Europa"), PlotView::moonColor(Moon::Europa));
  view.setFit(europa);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  EXPECT_EQ(view.aliasCount(), 2);
  const QImage picture = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_GT(CountColour(picture, QColor(0x555555), 12), 60) << "the aliases' dashed lines";
  EXPECT_TRUE(view.chartView()->chart()->title().contains(QStringLiteral("Europa")));
}

}  // namespace
