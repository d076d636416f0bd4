// The readings plot at many rows: a paint draws a few marks a pixel, not one
// a reading, yet every reading's place shows its moon's colour and a lone
// outlier keeps its dot. The fitted curves drawn from the geometry sampled
// once per fit stand where the moons' theory puts them.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <cmath>
#include <random>

#include "analysis/fit.h"
#include "notebook/curvegeometry.h"
#include "notebook/plotview.h"
#include "tests/notebook/plotpicture.h"
#include "tests/notebook/skysheet.h"

namespace {

using analysis::Moon;
using notebook::PlotView;

TEST(PlotThinning, EveryReadingShowsAndALoneOutlierKeepsItsDot) {
  // Io alone, every 6 minutes for 50 days (hundreds of readings a pixel
  // column), one reading far off.
  analysis::Sheet sheet = notebooktest::SkySheet(analysis::Instant{1993, 1, 5, 0, 0, 0.0}, 0.1, 12000);
  for (analysis::Reading& r : sheet.rows) {
    for (Moon moon : {Moon::Europa, Moon::Ganymede, Moon::Callisto}) r.moons[analysis::MoonIndex(moon)] = {};
  }
  const int outlier = 7321;
  analysis::MoonCell& cell = sheet.rows[outlier].moons[analysis::MoonIndex(Moon::Io)];
  cell.kind = analysis::MoonCell::Kind::Number;
  cell.diameters = 5.5;
  PlotView plot;
  plot.resize(1000, 560);
  plot.setSheet(sheet);
  plot.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
  const QImage picture = plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
  int readings = 0;
  for (const analysis::Reading& r : sheet.rows) readings += r.moons[0].kind == analysis::MoonCell::Kind::Number;
  EXPECT_LT(plot.marksDrawn(), readings / 2) << "thinned to a few marks a pixel";
  EXPECT_GT(plot.marksDrawn(), 0);
  const QColor io = PlotView::moonColor(Moon::Io);
  int missing = 0;
  for (int row = 0; row < static_cast<int>(sheet.rows.size()); ++row) {
    if (const auto p = plot.pointPosition(row, Moon::Io)) {
      missing += notebooktest::ColourWithin(picture, p->toPoint(), io, 2) ? 0 : 1;
    }
  }
  EXPECT_EQ(missing, 0) << "readings whose place shows no dot";
  const auto lone = plot.pointPosition(outlier, Moon::Io);
  ASSERT_TRUE(lone);
  EXPECT_TRUE(notebooktest::DotAt(picture, *lone, io));
}

TEST(CurveGeometry, GivesTheFittedCurveOfTheMoonsTheory) {
  const analysis::Sheet sheet = notebooktest::MonthSheet();
  const analysis::FitReport fit = analysis::FitSheet(sheet);
  // Two years from the sheet's start, so the yearly terms change their way.
  const double start = analysis::InstantJd(sheet.rows.front().instant);
  const notebook::CurveGeometry geometry(start, start + 730.0);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> within(start, start + 730.0);
  double worst = 0.0;
  for (int i = 0; i < 4000; ++i) {
    const double jd = within(random);
    for (const analysis::MoonFit& f : fit.moons) {
      ASSERT_TRUE(f.fitted);
      worst = std::max(worst, std::abs(geometry.ValueAt(f, jd) - f.ValueAt(jd)));
    }
  }
  EXPECT_LT(worst, 1e-4) << "diameters";
  RecordProperty("worst_difference_diameters", std::to_string(worst));
  EXPECT_TRUE(std::isnan(geometry.ValueAt(fit.moons[0], start - 1.0)));
  EXPECT_TRUE(std::isnan(geometry.ValueAt(fit.moons[0], start + 731.5)));
  EXPECT_TRUE(notebook::CurveGeometry(start, start - 1.0).empty());
}

}  // namespace
