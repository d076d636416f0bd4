// Fitting by hand in the window: which readings the students' RMS is taken
// over, how finely the sliders move, and what the panel shows while the fit
// is hidden.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QChart>
#include <QChartView>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QTextBrowser>

#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

#include "analysis/fit.h"
#include "notebook/dragslider.h"
#include "notebook/handfitpanel.h"
#include "notebook/periodogramview.h"
#include "notebook/resultsview.h"
#include "notebookfixture.h"
#include "skysheet.h"

namespace notebooktest {
namespace {

using HandFitControls = NotebookTest;

// The numbers written in a text, in their order ("0.213", "113").
std::vector<double> Numbers(const QString& text) {
  std::vector<double> numbers;
  QString digits;
  auto flush = [&] {
    while (digits.endsWith(QLatin1Char('.'))) digits.chop(1);
    if (!digits.isEmpty()) numbers.push_back(digits.toDouble());
    digits.clear();
  };
  for (QChar c : text) {
    if (c.isDigit() || (c == QLatin1Char('.') && !digits.isEmpty()))
      digits += c;
    else
      flush();
  }
  flush();
  return numbers;
}

// A month of Io read every 6 hours with one of its readings swapped with
// Europa's: the fit leaves that reading out.
analysis::Sheet OneSwappedReading() {
  analysis::Sheet sheet = SkySheet(At(1993, 1, 5), 6, 120);
  std::swap(sheet.rows[9].moons[0], sheet.rows[9].moons[1]);
  return sheet;
}

TEST_F(HandFitControls, HandRmsCountedTheReadingsTheFitLeftOut) {
  OpenSheet(OneSwappedReading());
  ASSERT_TRUE(WaitForResults());
  const analysis::MoonFit& io = Document()->lastResults()->report.moons[0];
  ASSERT_TRUE(io.fitted);
  ASSERT_EQ(io.outlierLines.size(), 1u) << "the swapped reading is left out";
  notebook::HandFitPanel* panel = Find<notebook::HandFitPanel>();
  panel->setMoon(analysis::Moon::Io);
  // The students' own curve near the readings, then Best Fit from it.
  analysis::WaveParams near = io.seenWave;
  near.periodDays *= 1.01;
  near.offsetDiameters = 0;
  panel->setParams(analysis::Moon::Io, near);
  panel->bestFit();
  const QString label = panel->rmsLabel()->text();
  const QStringList parts = label.split(QStringLiteral("best fit"), Qt::KeepEmptyParts, Qt::CaseInsensitive);
  ASSERT_EQ(parts.size(), 2) << label.toStdString();
  const std::vector<double> yours = Numbers(parts[0]), best = Numbers(parts[1]);
  ASSERT_FALSE(yours.empty());
  ASSERT_FALSE(best.empty());
  // The same curve over the same readings scores the same.
  EXPECT_NEAR(yours.front(), best.front(), 0.0011) << label.toStdString();
  // And the figure is the readings' own scatter about the curve, not the
  // swapped reading's distance from it.
  EXPECT_NEAR(panel->shownRms(), io.rmsDiameters, 0.0015);
  // The label says over how many readings and how many were left out.
  EXPECT_TRUE(label.contains(QStringLiteral("%1 readings").arg(io.points))) << label.toStdString();
  EXPECT_TRUE(label.contains(QStringLiteral("1 left out"))) << label.toStdString();
}


// The period a drag of `pixels` along the slider leaves, from its handle.
double PeriodAfterDrag(notebook::HandFitPanel* panel, QSlider* slider, int pixels) {
  const QPoint from(slider->width() / 2, slider->height() / 2);
  QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(slider, from + QPoint(pixels, 0));
  const double period = panel->params(panel->moon())->periodDays;
  QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, from + QPoint(pixels, 0));
  return period;
}

TEST_F(HandFitControls, TheFinePeriodControlMovesAtMostAHalfPerMilleAPixelOverTenPerCent) {
  OpenSheet(SkySheet(At(1993, 1, 5), 6, 60));
  ASSERT_TRUE(WaitForResults());
  notebook::HandFitPanel* panel = Find<notebook::HandFitPanel>();
  panel->setMoon(analysis::Moon::Io);
  panel->periodBox()->setValue(1.77);
  ASSERT_TRUE(panel->params(analysis::Moon::Io));
  // A settle centres the fine control on the value.
  emit panel->periodBox()->editingFinished();
  QSlider* fine = panel->finePeriodSlider();
  ASSERT_GT(fine->width(), 20);
  const double start = panel->params(analysis::Moon::Io)->periodDays;
  for (int pixels : {1, 3, 10}) {
    SCOPED_TRACE(pixels);
    emit panel->periodBox()->editingFinished();
    const double moved = PeriodAfterDrag(panel, fine, pixels);
    const double share = (moved / start - 1.0) / pixels;
    EXPECT_GT(share, 0.0) << "the drag moves the period";
    EXPECT_LE(share, 0.0005 + 1e-6) << "at most 0.05 % a pixel";
    panel->periodBox()->setValue(start);
  }
  // Its reach: ten per cent either side of the settled value, and no more.
  emit panel->periodBox()->editingFinished();
  fine->setValue(fine->maximum());
  EXPECT_NEAR(panel->params(analysis::Moon::Io)->periodDays, start * 1.10, 1e-4);
  fine->setValue(fine->minimum());
  EXPECT_NEAR(panel->params(analysis::Moon::Io)->periodDays, start * 0.90, 1e-4);
  // A drag far beyond the reach stops at it.
  panel->periodBox()->setValue(start);
  emit panel->periodBox()->editingFinished();
  EXPECT_NEAR(PeriodAfterDrag(panel, fine, 5000), start * 1.10, 1e-4);
}

TEST_F(HandFitControls, TheCoarsePeriodSpansTheSearchAndTZeroOnePeriod) {
  OpenSheet(SkySheet(At(1993, 1, 5), 6, 60));
  ASSERT_TRUE(WaitForResults());
  notebook::HandFitPanel* panel = Find<notebook::HandFitPanel>();
  // A neutral start: T-zero at the first reading.
  EXPECT_DOUBLE_EQ(panel->t0Box()->value(), analysis::InstantJd(At(1993, 1, 5)));
  QSlider* coarse = panel->periodSlider();
  coarse->setValue(coarse->minimum());
  EXPECT_NEAR(panel->params(panel->moon())->periodDays, notebook::HandFitPanel::kPeriodMinDays, 1e-5);
  coarse->setValue(coarse->maximum());
  EXPECT_NEAR(panel->params(panel->moon())->periodDays, analysis::kMaxSearchPeriodDays, 1e-5);
  // Logarithmic: the middle is the geometric mean of the ends.
  coarse->setValue((coarse->minimum() + coarse->maximum()) / 2);
  EXPECT_NEAR(panel->params(panel->moon())->periodDays,
              std::sqrt(notebook::HandFitPanel::kPeriodMinDays * analysis::kMaxSearchPeriodDays), 1e-3);

  panel->periodBox()->setValue(1.77);
  panel->t0Box()->setValue(2448993.25);
  emit panel->t0Box()->editingFinished();
  QSlider* t0 = panel->t0Slider();
  t0->setValue(t0->minimum());
  const double first = panel->params(panel->moon())->t0Jd;
  t0->setValue(t0->maximum());
  const double last = panel->params(panel->moon())->t0Jd;
  EXPECT_NEAR(last - first, 1.77, 1e-4) << "one period";
  EXPECT_NEAR((first + last) / 2, 2448993.25, 1e-3) << "around the value";
  // A pixel of the T-zero slider on the screen: a small share of the period,
  // measured with the Fit by Hand tab shown (its page laid out).
  if (auto* scroll = window_->findChild<QScrollArea*>(QStringLiteral("handFitScroll"))) {
    if (auto* tabs = qobject_cast<QTabWidget*>(scroll->parentWidget()->parentWidget())) tabs->setCurrentWidget(scroll);
    QCoreApplication::processEvents();
  }
  QStyleOptionSlider option;
  option.initFrom(t0);
  option.orientation = t0->orientation();
  option.minimum = t0->minimum();
  option.maximum = t0->maximum();
  const QRect groove = t0->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, t0);
  // Half an hour a pixel at most (the slider over forty days gave 3.5 hours).
  EXPECT_LT(1.77 * 24.0 / groove.width(), 0.5) << groove.width() << " pixels";
}

TEST_F(HandFitControls, TheCoarsePeriodReachesTheShortestPeriodSearchedForCloseReadings) {
  // Readings two hours apart: the search goes below half a day.
  OpenSheet(SkySheet(At(1993, 1, 5), 2, 240));
  ASSERT_TRUE(WaitForResults());
  notebook::HandFitPanel* panel = Find<notebook::HandFitPanel>();
  panel->setMoon(analysis::Moon::Europa);
  panel->setMoon(analysis::Moon::Io);
  QTest::qWait(20);
  const analysis::Periodogram searched = analysis::ComputePeriodogram(Document()->lastResults()->sheet, analysis::Moon::Io);
  ASSERT_FALSE(searched.periodsDays.empty());
  const double shortest = *std::min_element(searched.periodsDays.begin(), searched.periodsDays.end());
  ASSERT_LT(shortest, notebook::HandFitPanel::kPeriodMinDays);
  QSlider* coarse = panel->periodSlider();
  coarse->setValue(coarse->minimum());
  EXPECT_NEAR(panel->params(analysis::Moon::Io)->periodDays, shortest, 1e-5);
  coarse->setValue(coarse->maximum());
  EXPECT_NEAR(panel->params(analysis::Moon::Io)->periodDays, analysis::kMaxSearchPeriodDays, 1e-5);
}

TEST_F(HandFitControls, ArrowKeysStepFinelyAndPageKeysCoarsely) {
  OpenSheet(SkySheet(At(1993, 1, 5), 6, 60));
  ASSERT_TRUE(WaitForResults());
  notebook::HandFitPanel* panel = Find<notebook::HandFitPanel>();
  panel->periodBox()->setValue(1.77);
  emit panel->periodBox()->editingFinished();
  struct Case {
    QSlider* slider;
    double (*value)(const analysis::WaveParams&);
    double fineMost, coarseLeast;  // the arrow's step at most, the page's at least
  };
  const std::vector<Case> cases = {
      {panel->finePeriodSlider(), [](const analysis::WaveParams& w) { return w.periodDays; }, 0.0002 * 1.77,
       0.005 * 1.77},
      {panel->periodSlider(), [](const analysis::WaveParams& w) { return w.periodDays; }, 0.005 * 1.77, 0.05 * 1.77},
      {panel->t0Slider(), [](const analysis::WaveParams& w) { return w.t0Jd; }, 0.002 * 1.77, 0.02 * 1.77},
      {panel->amplitudeSlider(), [](const analysis::WaveParams& w) { return w.amplitudeDiameters; }, 0.011, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider->objectName().toStdString());
    c.slider->setFocus();
    const double before = c.value(*panel->params(panel->moon()));
    QTest::keyClick(c.slider, Qt::Key_Right);
    const double arrow = c.value(*panel->params(panel->moon())) - before;
    QTest::keyClick(c.slider, Qt::Key_PageUp);
    const double page = c.value(*panel->params(panel->moon())) - before - arrow;
    EXPECT_GT(std::abs(arrow), 0.0);
    EXPECT_LE(std::abs(arrow), c.fineMost);
    EXPECT_GE(std::abs(page), c.coarseLeast);
  }
}

// Every text and number a widget of the window shows.
QStringList ShownTexts(QWidget* window) {
  QStringList texts;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window)) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
    if (auto* box = qobject_cast<QAbstractSpinBox*>(w)) texts << box->text();
    if (auto* browser = qobject_cast<QTextBrowser*>(w)) texts << browser->toPlainText();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
    if (auto* view = qobject_cast<QChartView*>(w)) {
      texts << view->chart()->title();
      for (auto* series : view->chart()->series()) texts << series->name();
    }
    texts << w->toolTip();
  }
  return texts;
}

TEST_F(HandFitControls, WithShowFitOffNothingShownGivesTheFittedValuesAway) {
  Find<QAction>("showFitAction")->setChecked(false);
  OpenSheet(SkySheet(At(1993, 1, 5), 6, 120));
  ASSERT_TRUE(WaitForResults());
  notebook::HandFitPanel* panel = Find<notebook::HandFitPanel>();
  for (analysis::Moon moon : analysis::kAllMoons) {
    SCOPED_TRACE(std::string(analysis::MoonName(moon)));
    panel->setMoon(moon);
    // The students start their curve: the panel's neutral start.
    for (QCheckBox* box : panel->findChildren<QCheckBox*>()) box->setChecked(true);
    ASSERT_TRUE(panel->params(moon));
    const analysis::MoonFit& fit = Document()->lastResults()->report.moons[analysis::MoonIndex(moon)];
    ASSERT_TRUE(fit.fitted);
    EXPECT_GT(std::abs(panel->params(moon)->periodDays / fit.periodSeenDays - 1.0), 0.01) << "not from the fit";
    EXPECT_FALSE(panel->bestFitButton()->isEnabled());
    panel->bestFit();
    EXPECT_GT(std::abs(panel->params(moon)->periodDays / fit.periodSeenDays - 1.0), 0.01) << "Best Fit is off";
    const QStringList texts = ShownTexts(window_.get());
    for (double value : {fit.periodSeenDays, fit.periodSiderealDays, fit.wave.periodDays, fit.amplitudeDiameters,
                         fit.rmsDiameters, fit.massSolar * 1e4}) {
      for (int decimals : {2, 3, 4, 5}) {
        const QString written = QString::number(value, 'f', decimals);
        for (const QString& text : texts)
          EXPECT_FALSE(text.contains(written) && written != QStringLiteral("0.00"))
              << written.toStdString() << " in " << text.toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace notebooktest
