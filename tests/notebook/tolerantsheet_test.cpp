// A sheet with cells that do not read, opened in the notebook: those cells
// shown as the file has them, marked, left out of the fit and written back
// as they were until the student corrects them.
#include <gtest/gtest.h>

#include <QUndoStack>

#include "notebookfixture.h"

namespace notebooktest {
namespace {

using notebook::kEuropaColumn;
using notebook::kIoColumn;
using notebook::kNoteColumn;
using notebook::kSkyColumn;

// Six nights as a student typed them, with a slip in Io's cell of the third
// night ("1.2.3") and a sky nobody's reader knows on the fifth.
const char* const kSheetWithTwoBadCells =
    "# names: Ann Lee\n"
    "# table: 7\n"
    "date,time_ut,io,europa,sky,note\n"
    "2031-02-14,00:00,-1.10,2.40,,\n"
    "2031-02-15,00:00,2.05,-0.50,,\n"
    "2031-02-16,00:00,1.2.3,-2.80,,first try\n"
    "2031-02-17,00:00,-2.60,1.00,,\n"
    "2031-02-18,00:00,0.40,2.90,rainy,\n"
    "2031-02-19,00:00,2.90,-1.60,,\n";

class TolerantSheet : public NotebookTest {
 protected:
  void OpenText(const std::string& text) {
    testsupport::WriteBytes(Path("group.csv"), text);
    ASSERT_TRUE(Document()->open(QPath("group.csv"))) << Document()->lastProblem().toStdString();
  }
  std::string File() const { return testsupport::ReadText(Path("group.csv")); }
};

TEST_F(TolerantSheet, ASheetWithOneBadCellCannotBeOpened) {
  OpenText(kSheetWithTwoBadCells);
  ASSERT_EQ(Model()->rowCount(), 6);
  EXPECT_EQ(Cell(2, kIoColumn), "1.2.3") << "shown as written";
  EXPECT_EQ(Model()->index(2, kIoColumn).data().toString(), "1.2.3");
  EXPECT_TRUE(Model()->isKeptAsWritten(2, kIoColumn));
  EXPECT_TRUE(Model()->index(2, kIoColumn).data(Qt::BackgroundRole).isValid()) << "marked";
  EXPECT_TRUE(Model()->index(2, kIoColumn).data(Qt::ForegroundRole).isValid());
  EXPECT_TRUE(Model()->index(2, kIoColumn).data(Qt::ToolTipRole).toString().contains("does not read"));
  EXPECT_EQ(Cell(4, kSkyColumn), "rainy");
  EXPECT_EQ(Cell(2, kEuropaColumn), "-2.80") << "the rest of the row reads";
  EXPECT_EQ(Cell(2, kNoteColumn), "first try");
  EXPECT_TRUE(ReasonText().contains("2 cells of this sheet do not read")) << ReasonText().toStdString();

  // The fit counts Io's five readings that read, not the sixth.
  ASSERT_TRUE(WaitForResults());
  for (const auto& fit : Document()->lastResults()->report.moons)
    if (fit.moon == analysis::Moon::Io) {
      EXPECT_EQ(fit.points + int(fit.outlierLines.size()), 5);
    }

  // Another change writes the cells back as they were.
  ASSERT_TRUE(Model()->editCell(0, kNoteColumn, QStringLiteral("seeing good")));
  EXPECT_NE(File().find(",1.2.3,-2.80,"), std::string::npos) << File();
  EXPECT_NE(File().find(",rainy,"), std::string::npos) << File();
}

TEST_F(TolerantSheet, ACellCorrectedIsTakenAndUndoBringsTheFilesTextBack) {
  OpenText(kSheetWithTwoBadCells);
  SelectCell(2, kIoColumn);
  EXPECT_TRUE(ReasonText().contains("Row 3, Io: the sheet's file has “1.2.3” here")) << ReasonText().toStdString();
  // Typing another bad value keeps the file's text and says why.
  Press(Qt::Key_F2);
  QApplication::focusWidget()->setProperty("text", QString());
  Type("1..23");
  Press(Qt::Key_Return);
  EXPECT_EQ(Cell(2, kIoColumn), "1.2.3");
  EXPECT_TRUE(ReasonText().contains("not taken")) << ReasonText().toStdString();
  EXPECT_NE(File().find(",1.2.3,-2.80,"), std::string::npos) << File();
  EXPECT_EQ(File().find("1..23"), std::string::npos) << "what was not taken is not written";
  // A value that reads corrects it.
  SelectCell(2, kIoColumn);
  Press(Qt::Key_F2);
  QApplication::focusWidget()->setProperty("text", QString());
  Type("1.23");
  Press(Qt::Key_Return);
  EXPECT_EQ(Cell(2, kIoColumn), "1.23");
  EXPECT_FALSE(Model()->isKeptAsWritten(2, kIoColumn));
  EXPECT_FALSE(Model()->index(2, kIoColumn).data(Qt::BackgroundRole).isValid());
  EXPECT_NE(File().find(",1.23,-2.80,"), std::string::npos) << File();
  ASSERT_TRUE(WaitForResults());
  for (const auto& fit : Document()->lastResults()->report.moons)
    if (fit.moon == analysis::Moon::Io) {
      EXPECT_EQ(fit.points + int(fit.outlierLines.size()), 6);
    }
  Document()->undoStack()->undo();
  EXPECT_EQ(Cell(2, kIoColumn), "1.2.3");
  EXPECT_TRUE(Model()->isKeptAsWritten(2, kIoColumn));
  EXPECT_NE(File().find(",1.2.3,"), std::string::npos) << File();

  // Emptying the sky's cell corrects it too.
  SelectCell(4, kSkyColumn);
  Press(Qt::Key_Delete);
  EXPECT_EQ(Cell(4, kSkyColumn), "");
  EXPECT_EQ(File().find("rainy"), std::string::npos) << File();
}

TEST_F(TolerantSheet, ARowMovedInTimeTakesItsKeptCellAlong) {
  OpenText(kSheetWithTwoBadCells);
  ASSERT_TRUE(Model()->editCell(2, notebook::kDateColumn, QStringLiteral("2031-02-25")));
  EXPECT_EQ(Cell(5, kIoColumn), "1.2.3");
  EXPECT_TRUE(Model()->isKeptAsWritten(5, kIoColumn));
  EXPECT_FALSE(Model()->isKeptAsWritten(2, kIoColumn));
  EXPECT_NE(File().find("2031-02-25,00:00:00,1.2.3,-2.80,"), std::string::npos) << File();
}

TEST_F(TolerantSheet, WhatMakesTheRowsUnreadableStillRefusesTheWholeSheet) {
  OpenText(kSheetWithTwoBadCells);
  testsupport::WriteBytes(Path("bad.csv"), std::string("date,time_ut,io\n2031-02-30,00:00,1.00\n"));
  EXPECT_FALSE(Document()->open(QPath("bad.csv")));
  EXPECT_EQ(Document()->path(), QPath("group.csv")) << "the open sheet stays";
}

}  // namespace
}  // namespace notebooktest
