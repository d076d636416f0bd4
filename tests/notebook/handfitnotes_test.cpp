// The students' own curves kept in the sheet as "# hand fit" notes: written
// once when they settle, read back when the sheet is opened again, taken
// away with Draw my curve, undone as one change.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QChart>
#include <QChartView>
#include <QDoubleSpinBox>
#include <QLineSeries>
#include <QSlider>
#include <QUndoStack>

#include "analysis/sheetnotes.h"
#include "notebook/dragslider.h"
#include "notebook/handfitpanel.h"
#include "notebook/plotview.h"
#include "notebookfixture.h"
#include "skysheet.h"

namespace notebooktest {
namespace {

using HandFitNotes = NotebookTest;

// The hand fit notes in the sheet's file.
std::vector<analysis::HandFitNote> NotesOnDisk(const std::string& path) {
  const analysis::SheetReadResult read = analysis::ReadSheetFile(path);
  if (!read.sheet) return {};
  return analysis::HandFitNotes(*read.sheet);
}

int DashedCurvePoints(notebook::PlotView* plot) {
  int points = 0;
  for (auto* view : plot->findChildren<QChartView*>())
    for (auto* series : view->chart()->series())
      if (auto* line = qobject_cast<QLineSeries*>(series); line && line->isVisible() &&
                                                           line->pen().style() == Qt::DashLine)
        points += int(line->count());
  return points;
}

TEST_F(HandFitNotes, ADragIsWrittenOnceWhenLetGo) {
  OpenSheet(SkySheet(At(1993, 1, 5), 6, 60));
  ASSERT_TRUE(WaitForResults());
  notebook::HandFitPanel* panel = Find<notebook::HandFitPanel>();
  panel->setMoon(analysis::Moon::Europa);
  panel->periodBox()->setValue(3.5);
  emit panel->periodBox()->editingFinished();
  ASSERT_EQ(NotesOnDisk(Path("group.csv")).size(), 1u);
  const int undoSteps = Document()->undoStack()->count();

  // A drag over sixty pixels of the fine period slider.
  QSlider* fine = panel->finePeriodSlider();
  const QPoint from(fine->width() / 2, fine->height() / 2);
  QTest::mousePress(fine, Qt::LeftButton, Qt::NoModifier, from);
  for (int dx = 1; dx <= 60; ++dx) QTest::mouseMove(fine, from + QPoint(dx, 0));
  EXPECT_EQ(Document()->undoStack()->count(), undoSteps) << "nothing written during the drag";
  QTest::mouseRelease(fine, Qt::LeftButton, Qt::NoModifier, from + QPoint(60, 0));
  EXPECT_EQ(Document()->undoStack()->count(), undoSteps + 1) << "one change when let go";

  const std::vector<analysis::HandFitNote> notes = NotesOnDisk(Path("group.csv"));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].moon, analysis::Moon::Europa);
  EXPECT_NEAR(notes[0].wave.periodDays, panel->params(analysis::Moon::Europa)->periodDays, 1e-6);
  EXPECT_GT(notes[0].wave.periodDays, 3.5 * 1.02);

  // Undo gives the former curve back, on the controls too.
  Document()->undoStack()->undo();
  ASSERT_EQ(NotesOnDisk(Path("group.csv")).size(), 1u);
  EXPECT_NEAR(NotesOnDisk(Path("group.csv"))[0].wave.periodDays, 3.5, 1e-9);
  EXPECT_NEAR(panel->periodBox()->value(), 3.5, 1e-9);
}

TEST_F(HandFitNotes, TheCurvesComeBackWhenTheSheetIsOpenedAgain) {
  OpenSheet(SkySheet(At(1993, 1, 5), 6, 60));
  ASSERT_TRUE(WaitForResults());
  notebook::HandFitPanel* panel = Find<notebook::HandFitPanel>();
  panel->setMoon(analysis::Moon::Io);
  analysis::WaveParams mine;
  mine.amplitudeDiameters = 2.9;
  mine.periodDays = 1.7712;
  mine.t0Jd = 2448992.7311;
  panel->setParams(analysis::Moon::Io, mine);
  // Changing the moon settles the curve set; Callisto gets one of its own.
  panel->setMoon(analysis::Moon::Callisto);
  panel->amplitudeBox()->setValue(12.5);
  emit panel->amplitudeBox()->editingFinished();
  panel->setMoon(analysis::Moon::Io);
  emit panel->t0Box()->editingFinished();
  const auto io = panel->params(analysis::Moon::Io);
  const auto callisto = panel->params(analysis::Moon::Callisto);
  ASSERT_TRUE(io && callisto);
  EXPECT_EQ(NotesOnDisk(Path("group.csv")).size(), 2u);

  StopWindow();
  StartWindow();
  ASSERT_TRUE(Document()->open(QPath("group.csv")));
  panel = Find<notebook::HandFitPanel>();
  const auto ioBack = panel->params(analysis::Moon::Io);
  const auto callistoBack = panel->params(analysis::Moon::Callisto);
  ASSERT_TRUE(ioBack && callistoBack);
  EXPECT_FALSE(panel->params(analysis::Moon::Europa)) << "no curve where none was kept";
  EXPECT_NEAR(ioBack->amplitudeDiameters, io->amplitudeDiameters, 1e-3);
  EXPECT_NEAR(ioBack->periodDays, io->periodDays, 1e-6);
  EXPECT_NEAR(ioBack->t0Jd, io->t0Jd, 2e-5);
  EXPECT_NEAR(callistoBack->amplitudeDiameters, 12.5, 1e-9);
  panel->setMoon(analysis::Moon::Io);
  EXPECT_NEAR(panel->periodBox()->value(), io->periodDays, 1e-5) << "the controls show it";
  EXPECT_TRUE(Find<QCheckBox>()->isChecked());
  EXPECT_GT(DashedCurvePoints(Find<notebook::PlotView>()), 0) << "the dashed curves are drawn";

  // Taken away: the note goes.
  Find<QCheckBox>()->setChecked(false);
  const std::vector<analysis::HandFitNote> left = NotesOnDisk(Path("group.csv"));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].moon, analysis::Moon::Callisto);
}

TEST_F(HandFitNotes, AKeptCurveIsNotWrittenAgainByLookingAtIt) {
  // A note written elsewhere: a negative amplitude, T-zero many periods
  // before the readings (the panel shows the same wave its own way).
  analysis::Sheet sheet = SkySheet(At(1993, 1, 5), 6, 60);
  sheet.notes.push_back("# hand fit io: A=-2.9 P=1.7691 T0=2448900.25");
  OpenSheet(sheet);
  ASSERT_TRUE(WaitForResults());
  const std::string opened = testsupport::ReadText(Path("group.csv"));
  notebook::HandFitPanel* panel = Find<notebook::HandFitPanel>();
  const auto io = panel->params(analysis::Moon::Io);
  ASSERT_TRUE(io);
  EXPECT_NEAR(io->amplitudeDiameters, 2.9, 1e-9);
  // The same curve: at the readings' instants the values agree.
  analysis::WaveParams written{-2.9, 1.7691, 2448900.25, 0.0};
  for (double jd : {2448992.5, 2448995.25, 2449001.75})
    EXPECT_NEAR(analysis::SeenCurveAt(*io, jd), analysis::SeenCurveAt(written, jd), 1e-6);
  for (analysis::Moon moon : {analysis::Moon::Europa, analysis::Moon::Io, analysis::Moon::Callisto})
    panel->setMoon(moon);
  QTest::qWait(700);  // past the pause after which a key settles
  EXPECT_EQ(Document()->undoStack()->count(), 0);
  EXPECT_EQ(testsupport::ReadText(Path("group.csv")), opened);
}

}  // namespace
}  // namespace notebooktest
