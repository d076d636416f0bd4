// The marks on the table's cells as the window shows them: readings left out
// by hand (a key and the table's menu), refusals that follow their cell.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QFont>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>

#include "notebookfixture.h"

namespace notebooktest {
namespace {

using analysis::Moon;
using notebook::kEuropaColumn;
using notebook::kIoColumn;
using notebook::kTimeColumn;

analysis::Sheet FourNights() {
  analysis::Sheet sheet;
  sheet.notes = {"# names: Ann Lee; Bo Chan", "# table: 7"};
  for (int i = 0; i < 4; ++i) {
    analysis::Reading r;
    r.instant = At(2031, 2, 14 + i);
    r.moons[0] = {analysis::MoonCell::Kind::Number, -1.0 + i};
    r.moons[1] = {analysis::MoonCell::Kind::Number, 2.5 - i};
    sheet.rows.push_back(r);
  }
  return sheet;
}

using TableMarks = NotebookTest;

TEST_F(TableMarks, CtrlLLeavesTheCurrentReadingOutAndTakesItBack) {
  OpenSheet(FourNights());
  SelectCell(2, kEuropaColumn);
  Press(Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(Model()->isLeftOutByHand(2, Moon::Europa));
  EXPECT_TRUE(Model()->index(2, kEuropaColumn).data(Qt::FontRole).value<QFont>().strikeOut());
  EXPECT_TRUE(Find<QAction>("leaveOutAction")->isChecked());
  EXPECT_TRUE(window_->statusBar()->currentMessage().contains("Row 3, Europa is left out of the fit"))
      << window_->statusBar()->currentMessage().toStdString();
  ExpectFileIsSheet();
  EXPECT_NE(testsupport::ReadText(Path("group.csv")).find("# left out: 2031-02-16 00:00:00 europa\n"),
            std::string::npos);
  // The fit leaves it out.
  ASSERT_TRUE(WaitForResults());
  bool leftOutOfTheFit = false;
  for (const auto& fit : Document()->lastResults()->report.moons)
    if (fit.moon == Moon::Europa)
      for (int line : fit.leftOutByHandLines) leftOutOfTheFit = leftOutOfTheFit || line == Model()->lineOfRow(2);
  EXPECT_TRUE(leftOutOfTheFit);
  Press(Qt::Key_L, Qt::ControlModifier);
  EXPECT_FALSE(Model()->isLeftOutByHand(2, Moon::Europa));
  EXPECT_FALSE(Find<QAction>("leaveOutAction")->isChecked());
  // Undo brings the mark back, and the menu's tick with it.
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(Model()->isLeftOutByHand(2, Moon::Europa));
  EXPECT_TRUE(Find<QAction>("leaveOutAction")->isChecked());
  ExpectFileIsSheet();
}

TEST_F(TableMarks, OnlyAMoonsNumberCanBeLeftOut) {
  OpenSheet(FourNights());
  SelectCell(1, kTimeColumn);
  EXPECT_FALSE(Find<QAction>("leaveOutAction")->isEnabled());
  Press(Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(Document()->undoStack()->count(), 0);
  SelectCell(1, kIoColumn);
  EXPECT_TRUE(Find<QAction>("leaveOutAction")->isEnabled());
  SelectCell(1, notebook::kGanymedeColumn);
  EXPECT_FALSE(Find<QAction>("leaveOutAction")->isEnabled()) << "an empty cell holds no reading";
}

TEST_F(TableMarks, TheTablesMenuLeavesOutTheReadingUnderThePointer) {
  OpenSheet(FourNights());
  SelectCell(0, kIoColumn);
  QWidget* viewport = Table()->viewport();
  const QPoint at = Table()->visualRect(Model()->index(3, kIoColumn)).center();
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    shown = true;
    for (QAction* a : menu->actions())
      if (a->objectName() == "leaveOutAction") {
        EXPECT_TRUE(a->isEnabled());
        a->trigger();
      }
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
  QApplication::sendEvent(viewport, &event);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Model()->isLeftOutByHand(3, Moon::Io));
  EXPECT_FALSE(Model()->isLeftOutByHand(0, Moon::Io));
  EXPECT_EQ(Table()->currentIndex(), Model()->index(3, kIoColumn)) << "the cell clicked became the current one";
}

class RefusalMarks : public NotebookTest {
 protected:
  // Types `text` into the cell as a user does: the cell chosen, F2, the old
  // text removed, the new one typed, Enter.
  void TypeInto(int row, int column, const QString& text) {
    SelectCell(row, column);
    Press(Qt::Key_F2);
    QApplication::focusWidget()->setProperty("text", QString());
    Type(text);
    Press(Qt::Key_Return);
  }
  bool Pink(int row, int column) const { return Model()->index(row, column).data(Qt::BackgroundRole).isValid(); }
};

TEST_F(RefusalMarks, StaleRefusalAfterAPasteMadeTheCellValid) {
  OpenSheet(FourNights());
  TypeInto(1, kIoColumn, QStringLiteral("abc"));
  ASSERT_TRUE(Pink(1, kIoColumn));
  ASSERT_TRUE(ReasonText().contains("Row 2, Io")) << ReasonText().toStdString();
  // A block from a spreadsheet puts a valid reading into the refused cell.
  SelectCell(1, kIoColumn);
  window_->paste(QStringLiteral("1.25\n"));
  EXPECT_EQ(Cell(1, kIoColumn), "1.25");
  EXPECT_FALSE(Pink(1, kIoColumn)) << "the cell is valid now";
  EXPECT_TRUE(Model()->refusal(1, kIoColumn).isEmpty());
  EXPECT_EQ(ReasonText().toStdString(), "") << "the message went with the refusal";

  // The same for a reading pasted from the telescope view.
  TypeInto(2, kEuropaColumn, QStringLiteral("2..5"));
  ASSERT_TRUE(Pink(2, kEuropaColumn));
  window_->paste(QStringLiteral("2031-02-16,00:00:00,Europa,0.75"));
  EXPECT_EQ(Cell(2, kEuropaColumn), "0.75");
  EXPECT_FALSE(Pink(2, kEuropaColumn));
  EXPECT_EQ(ReasonText().toStdString(), "");

  // And for a cell emptied (an empty cell is a valid one).
  TypeInto(3, kIoColumn, QStringLiteral("west"));
  ASSERT_TRUE(Pink(3, kIoColumn));
  SelectCell(3, kIoColumn);
  Press(Qt::Key_Delete);
  EXPECT_EQ(Cell(3, kIoColumn), "");
  EXPECT_FALSE(Pink(3, kIoColumn));
  EXPECT_EQ(ReasonText().toStdString(), "");
}

TEST_F(RefusalMarks, StaleRefusalNamesTheWrongRowAfterASort) {
  OpenSheet(FourNights());
  TypeInto(0, kIoColumn, QStringLiteral("abc"));
  ASSERT_TRUE(ReasonText().startsWith("Row 1, Io")) << ReasonText().toStdString();
  // The row's date moves it to the end: the message follows the cell.
  TypeInto(0, notebook::kDateColumn, QStringLiteral("2031-02-20"));
  ASSERT_EQ(Cell(3, notebook::kDateColumn), "2031-02-20")
      << "row 1: " << Cell(0, notebook::kDateColumn).toStdString() << "; " << ReasonText().toStdString();
  EXPECT_TRUE(Pink(3, kIoColumn)) << "the mark went with its row";
  EXPECT_FALSE(Pink(0, kIoColumn));
  EXPECT_TRUE(ReasonText().startsWith("Row 4, Io")) << ReasonText().toStdString();
  // Typing a valid value there clears both.
  TypeInto(3, kIoColumn, QStringLiteral("0.5"));
  EXPECT_FALSE(Pink(3, kIoColumn));
  EXPECT_EQ(ReasonText().toStdString(), "");
}

TEST_F(RefusalMarks, TheMessageOfARowDeletedGoesWithItAndComesBackWithUndo) {
  OpenSheet(FourNights());
  TypeInto(2, kIoColumn, QStringLiteral("abc"));
  ASSERT_FALSE(ReasonText().isEmpty());
  SelectCell(2, kIoColumn);
  Model()->deleteRows({2});
  EXPECT_EQ(Model()->rowCount(), 3);
  EXPECT_EQ(ReasonText().toStdString(), "");
  Document()->undoStack()->undo();
  EXPECT_TRUE(Pink(2, kIoColumn));
}

}  // namespace
}  // namespace notebooktest
