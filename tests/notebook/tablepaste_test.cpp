// Readings pasted from the telescope view into the table: the new sheet's
// empty starter row taken by the first reading, and a value replaced said so.
#include <gtest/gtest.h>

#include <QStatusBar>
#include <QUndoStack>

#include "analysis/instants.h"
#include "notebookfixture.h"

namespace notebooktest {
namespace {

using notebook::kDateColumn;
using notebook::kEuropaColumn;
using notebook::kIoColumn;
using notebook::kTimeColumn;

// Two midnights with Io's number as their only reading: 2.35 on 2031-02-14 and 2.35 - 1 = 1.35 on
// 2031-02-15. The tests below count on both values and on Europa's cells being empty.
analysis::Sheet TwoNights() {
  analysis::Sheet sheet;
  sheet.notes = {"# names: Ann Lee", "# table: 7"};
  for (int i = 0; i < 2; ++i) {
    analysis::Reading r;
    r.instant = At(2031, 2, 14 + i);
    r.moons[0] = {analysis::MoonCell::Kind::Number, 2.35 - i};
    sheet.rows.push_back(r);
  }
  return sheet;
}

using TablePaste = NotebookTest;

TEST_F(TablePaste, StarterRowLeftEmptyBesideTheFirstPastedReading) {
  ASSERT_TRUE(Document()->create(QPath("group.csv")));
  ASSERT_EQ(Model()->rowCount(), 1);
  SelectCell(0, kIoColumn);
  // A line from the telescope view carries its own date, time and moon, so the starter row has to
  // take over all three values, not just the number.
  window_->paste(QStringLiteral("2031-02-14,21:30:00,Io,-1.73"));
  ASSERT_EQ(Model()->rowCount(), 1) << "the reading went into the empty row the new sheet started with";
  EXPECT_EQ(Cell(0, kDateColumn), "2031-02-14");
  EXPECT_EQ(Cell(0, kTimeColumn), "21:30:00");
  EXPECT_EQ(Cell(0, kIoColumn), "-1.73");
  ExpectFileIsSheet();
  // The next reading of another night makes its own row.
  window_->paste(QStringLiteral("2031-02-15,21:30:00,Europa,0.50"));
  EXPECT_EQ(Model()->rowCount(), 2);
  EXPECT_EQ(Cell(1, kEuropaColumn), "0.50");
  // One undo gives back the starter row as it was.
  Document()->undoStack()->undo();
  // Each paste is a single undo step. The first undo takes back Europa's row, this one takes back
  // Io's reading together with the date and time it gave the starter row.
  Document()->undoStack()->undo();
  ASSERT_EQ(Model()->rowCount(), 1);
  EXPECT_EQ(Cell(0, kIoColumn), "");
  // The starter row's own instant is today at midnight UT, so undo must restore the row's time as
  // well as empty its cell.
  EXPECT_EQ(analysis::InstantKey(Model()->readings()[0].instant), analysis::InstantKey(analysis::TodayAtMidnightUt()));
}

TEST_F(TablePaste, ARowWithReadingsOrAnotherRowBesideItIsNoStarterRow) {
  ASSERT_TRUE(Document()->create(QPath("group.csv")));
  // The note alone makes the row count as used, although it holds no reading and still has the
  // date it was created with.
  ASSERT_TRUE(Model()->editCell(0, notebook::kNoteColumn, QStringLiteral("seeing poor")));
  window_->paste(QStringLiteral("2031-02-14,21:30:00,Io,-1.73"));
  EXPECT_EQ(Model()->rowCount(), 2) << "a row with a note is the student's own";

  OpenSheet(TwoNights());
  // Io's number was this row's only reading, so the row is now as empty as a starter row. It is
  // not the sheet's only row, though, so the paste must add one: 2 + 1 = 3.
  Model()->clearCells({Model()->index(1, kIoColumn)});
  window_->paste(QStringLiteral("2031-03-01,00:00:00,Io,1.00"));
  EXPECT_EQ(Model()->rowCount(), 3) << "an empty row among others stays";
}

// Going by what is checked, the replacement has to be announced: the status bar names the row and
// the moon, gives the old and the new value, and tells how to undo.
TEST_F(TablePaste, PastedReadingReplacesAValueSilently) {
  OpenSheet(TwoNights());
  SelectCell(0, kIoColumn);
  window_->paste(QStringLiteral("2031-02-14,00:00:00,Io,2.40"));
  EXPECT_EQ(Cell(0, kIoColumn), "2.40");
  const QString said = window_->statusBar()->currentMessage();
  EXPECT_TRUE(said.contains("replaced 2.35 with 2.40 (Ctrl+Z undoes)")) << said.toStdString();
  EXPECT_TRUE(said.contains("Row 1, Io")) << said.toStdString();
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(0, kIoColumn), "2.35");

  // A value pasted into an empty cell replaces nothing, and the same value
  // again changes nothing.
  window_->paste(QStringLiteral("2031-02-15,00:00:00,Europa,0.10"));
  // The current cell is still Io's in row 1, yet the reading belongs to Europa on the 15th. The
  // message of the earlier replacement must be gone by now, or its word "replaced" would fail this
  // check.
  EXPECT_FALSE(window_->statusBar()->currentMessage().contains("replaced"));
  window_->paste(QStringLiteral("2031-02-15,00:00:00,Europa,0.10"));
  EXPECT_FALSE(window_->statusBar()->currentMessage().contains("replaced"));
}

TEST_F(TablePaste, ABlockFromASpreadsheetOverAValueSaysWhatItReplaced) {
  OpenSheet(TwoNights());
  SelectCell(1, kIoColumn);
  // Text without a date and a moon is taken as a block of cells that starts at the current one,
  // here Io's in row 2, where 1.35 stood.
  window_->paste(QStringLiteral("hidden\n"));
  const QString said = window_->statusBar()->currentMessage();
  EXPECT_TRUE(said.contains("Row 2, Io: replaced 1.35 with hidden (Ctrl+Z undoes)")) << said.toStdString();
  SelectCell(0, kIoColumn);
  // Four lines go down from row 1, but only two meet a value: 2.35 in row 1 and "hidden" in row 2.
  // The message therefore counts 2, not 4, and no longer lists single values.
  window_->paste(QStringLiteral("1\n2\n3\n4\n"));
  EXPECT_TRUE(window_->statusBar()->currentMessage().contains("replaced 2 values (Ctrl+Z undoes)"))
      << window_->statusBar()->currentMessage().toStdString();
}

}  // namespace
}  // namespace notebooktest
