// The residual plot under the readings plot, on the offscreen platform:
// each reading less its moon's fitted curve, the swapped reading standing
// out, nothing while the fit is hidden, the same days under the same days
// through zoom and pan, a moon hidden from the legend hidden here too.
#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QChartView>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <utility>

#include "analysis/fit.h"
#include "notebook/plotview.h"
#include "notebook/residualview.h"
#include "tests/notebook/plotpicture.h"
#include "tests/notebook/skysheet.h"

namespace {

using analysis::Moon;
using notebook::PlotView;
using notebook::ResidualView;

// Puts the two plots in one window, one above the other, with a fitted sheet that holds one
// swapped pair of readings. The tests then act on plot_ and look for the effect in residuals_.
class Residuals : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet_ = notebooktest::MonthSheet();
    // Io and Europa swapped on one row, as a hurried student writes them:
    // the first row from the 20th with the two far apart.
    for (swapped_ = 20; swapped_ < sheet_.rows.size(); ++swapped_) {
      // Both cells need numbers more than 3 diameters apart, so that the swap gives two large
      // errors: with Io at 1 and Europa at -3, the swapped cells are off by about -4 and +4.
      const auto& m = sheet_.rows[swapped_].moons;
      if (m[0].kind == analysis::MoonCell::Kind::Number && m[1].kind == analysis::MoonCell::Kind::Number &&
          std::abs(m[0].diameters - m[1].diameters) > 3.0)
        break;
    }
    // Without a suitable row the loop ends with swapped_ at the row count, and this stops the
    // set-up before that is used as an index.
    ASSERT_LT(swapped_, sheet_.rows.size());
    auto& moons = sheet_.rows[swapped_].moons;
    std::swap(moons[0], moons[1]);
    auto* layout = new QVBoxLayout(&window_);
    // Without margins or spacing both plots get the window's full width, which helps the same day
    // to fall in the same column.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    plot_ = new PlotView;
    residuals_ = new ResidualView;
    // addWidget makes the window the parent of both plots, so they are deleted with window_ and
    // the raw pointers own nothing.
    layout->addWidget(plot_, 3);
    layout->addWidget(residuals_, 1);
    // From here on residuals_ is given nothing directly: the sheet, the fit and later changes
    // reach it by way of plot_.
    plot_->attachResiduals(residuals_);
    window_.resize(1000, 760);
    plot_->setSheet(sheet_);
    fit_ = analysis::FitSheet(sheet_);
    plot_->setFit(fit_);
    window_.show();
    // Positions and grabbed pictures are in pixels, so the window has to be shown and laid out
    // before a test asks for them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    QCoreApplication::processEvents();
  }
  QImage Picture() { return residuals_->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  std::size_t swapped_ = 0;
  analysis::Sheet sheet_;
  analysis::FitReport fit_;
  QWidget window_;
  PlotView* plot_ = nullptr;
  ResidualView* residuals_ = nullptr;
};

TEST_F(Residuals, EachReadingLessItsMoonsFittedCurve) {
  int checked = 0;
  for (Moon moon : analysis::kAllMoons) {
    const analysis::MoonFit& f = fit_.moons[analysis::MoonIndex(moon)];
    ASSERT_TRUE(f.fitted) << analysis::MoonName(moon);
    for (int row = 0; row < static_cast<int>(sheet_.rows.size()); ++row) {
      const analysis::Reading& r = sheet_.rows[static_cast<std::size_t>(row)];
      const analysis::MoonCell& cell = r.moons[analysis::MoonIndex(moon)];
      const std::optional<double> residual = residuals_->residual(row, moon);
      // A residual exists exactly where the cell holds a number; the other cells must give an
      // empty optional, not zero.
      ASSERT_EQ(residual.has_value(), cell.kind == analysis::MoonCell::Kind::Number) << row;
      if (!residual) continue;
      EXPECT_NEAR(*residual, cell.diameters - f.ValueAt(analysis::InstantJd(r.instant)), 1e-4) << row;
      ++checked;
    }
  }
  // Shows that the loop compared many readings and did not skip most of them.
  EXPECT_GT(checked, 150);
  // The swapped readings stand far from the rest, on either side of zero.
  const double io = *residuals_->residual(static_cast<int>(swapped_), Moon::Io);
  const double europa = *residuals_->residual(static_cast<int>(swapped_), Moon::Europa);
  EXPECT_GT(std::abs(io), 1.0);
  EXPECT_GT(std::abs(europa), 1.0);
  // A swap moves the two readings by the same amount in opposite directions, so the residuals have
  // opposite signs.
  EXPECT_LT(io * europa, 0.0);
  const QPointF ioAt = *residuals_->pointPosition(static_cast<int>(swapped_), Moon::Io);
  const QPointF zero = residuals_->positionOf(analysis::InstantJd(sheet_.rows[swapped_].instant), 0.0);
  // Widget y grows downwards, so a positive residual must have the smaller y.
  EXPECT_EQ(ioAt.y() < zero.y(), io > 0.0) << "west, positive, upwards";
  EXPECT_NEAR(ioAt.x(), zero.x(), 1.0);
  // A reading the fit used is a dot of its moon's colour where its residual puts it.
  const QImage picture = Picture();
  int dots = 0;
  for (int row : {2, 11, 40}) {
    // The position is empty when Callisto has no residual on that row, and such a row just adds no
    // dot to the count.
    if (auto p = residuals_->pointPosition(row, Moon::Callisto)) {
      dots += notebooktest::ColourWithin(picture, p->toPoint(), PlotView::moonColor(Moon::Callisto), 3) ? 1 : 0;
    }
  }
  EXPECT_GE(dots, 2) << "(dots of moons drawn later may cover some)";
  EXPECT_TRUE(notebooktest::ColourWithin(picture, ioAt.toPoint() + QPoint(3, 0), PlotView::moonColor(Moon::Io), 1, 40));
}

TEST_F(Residuals, NothingShowsWhileTheFitIsHidden) {
  auto coloured = [this] {
    int n = 0;
    const QImage picture = Picture();
    for (Moon moon : analysis::kAllMoons) n += notebooktest::CountColour(picture, PlotView::moonColor(moon), 12);
    return n;
  };
  // Colour must be there first, or the zero counted after hiding the fit would prove nothing.
  ASSERT_GT(coloured(), 300);
  QLabel* note = residuals_->findChild<QLabel*>(QStringLiteral("residualsHidden"));
  ASSERT_NE(note, nullptr);
  EXPECT_FALSE(note->isVisible());
  plot_->setShowFit(false);
  EXPECT_FALSE(residuals_->showsResiduals());
  EXPECT_EQ(coloured(), 0);
  EXPECT_TRUE(note->isVisible());
  plot_->setShowFit(true);
  EXPECT_GT(coloured(), 300);
}

TEST_F(Residuals, TheSameDaysUnderTheSameDaysThroughZoomAndPan) {
  // The two widgets have their own origins, so both positions are mapped into the window before
  // their x is compared. Each is rounded to a whole pixel on the way, which alone can put them up
  // to one pixel apart; hence the limit of 1.5 below.
  auto aligned = [this](double jd) {
    const QPointF above = plot_->mapTo(&window_, plot_->positionOf(jd, 0.0).toPoint());
    const QPointF below = residuals_->mapTo(&window_, residuals_->positionOf(jd, 0.0).toPoint());
    return std::abs(above.x() - below.x());
  };
  const double first = analysis::InstantJd(sheet_.rows.front().instant);
  const double last = analysis::InstantJd(sheet_.rows.back().instant);
  EXPECT_LE(aligned(first), 1.5);
  EXPECT_LE(aligned(last), 1.5);
  // A wheel turn over the plot zooms both.
  QWidget* surface = plot_->findChild<QChartView*>()->viewport();
  // A chart view receives its wheel events on its viewport, so the event is sent there, with the
  // position in the viewport's own coordinates.
  const QPointF at = surface->mapFrom(plot_, plot_->positionOf(first + 10.0, 0.0).toPoint());
  // Wheel angles come in eighths of a degree and a usual notch is 120, so 360 stands for three
  // notches.
  QWheelEvent wheel(at, surface->mapToGlobal(at), QPoint(), QPoint(0, 360), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(surface, &wheel);
  // The plot gives its range in days from referenceJd and the residuals give Julian dates, so the
  // reference is added: with a reference of 2448988.5, a start of 3 days is 2448991.5.
  EXPECT_DOUBLE_EQ(residuals_->shownStartJd(), plot_->referenceJd() + plot_->shownStartDays());
  EXPECT_DOUBLE_EQ(residuals_->shownEndJd(), plot_->referenceJd() + plot_->shownEndDays());
  EXPECT_LE(aligned(first + 10.0), 1.5);
  EXPECT_LE(aligned(first + 12.5), 1.5);
}

TEST_F(Residuals, AMoonHiddenInTheLegendIsHiddenHere) {
  const QColor callisto = PlotView::moonColor(Moon::Callisto);
  // Taken before hiding, so that the zero below is known to come from hiding the moon.
  ASSERT_GT(notebooktest::CountColour(Picture(), callisto, 12), 100);
  plot_->setMoonVisible(Moon::Callisto, false);
  EXPECT_EQ(notebooktest::CountColour(Picture(), callisto, 12), 0);
  plot_->setMoonVisible(Moon::Callisto, true);
  EXPECT_GT(notebooktest::CountColour(Picture(), callisto, 12), 100);
}

}  // namespace
