// Fitting by hand in the window: which readings the students' RMS is taken
// over, how finely the sliders move, and what the panel shows while the fit
// is hidden.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QChart>
#include <QChartView>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabWidget>
#include <QTextBrowser>

#include <cmath>

#include "analysis/fit.h"
#include "notebook/handfitpanel.h"
#include "notebook/periodogramview.h"
#include "notebook/resultsview.h"
#include "notebookfixture.h"
#include "skysheet.h"

namespace notebooktest {
namespace {

using HandFitControls = NotebookTest;

// The numbers written in a text, in their order.
std::vector<double> Numbers(const QString& text) {
  std::vector<double> numbers;
  static const QRegularExpression kNumber(QStringLiteral(R"((?<![\w.])-?\d+(?:\.\d+)?)"));
  for (auto it = kNumber.globalMatch(text); it.hasNext();) numbers.push_back(it.next().captured().toDouble());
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
  EXPECT_NEAR(yours.front(), best.front(), 0.0015) << label.toStdString();
  EXPECT_NEAR(panel->shownRms(), io.rmsDiameters, 0.0015);
  // The label says over how many readings and how many were left out.
  EXPECT_TRUE(label.contains(QStringLiteral("%1 readings").arg(io.points))) << label.toStdString();
  EXPECT_TRUE(label.contains(QStringLiteral("1 left out"))) << label.toStdString();
}

}  // namespace
}  // namespace notebooktest
