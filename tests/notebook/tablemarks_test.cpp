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
  Press(Qt::Key_L, Qt::ControlModifier);
  EXPECT_FALSE(Model()->isLeftOutByHand(2, Moon::Europa));
  EXPECT_FALSE(Find<QAction>("leaveOutAction")->isChecked());
  // Undo brings the mark back, and the menu's tick with it.
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(Model()->isLeftOutByHand(2, Moon::Europa));
  EXPECT_TRUE(Find<QAction>("leaveOutAction")->isChecked());
  ExpectFileIsSheet();
}

TEST_F(TableMarks, OnlyAMoonsCellCanBeLeftOut) {
  OpenSheet(FourNights());
  SelectCell(1, kTimeColumn);
  EXPECT_FALSE(Find<QAction>("leaveOutAction")->isEnabled());
  Press(Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(Document()->undoStack()->count(), 0);
  SelectCell(1, kIoColumn);
  EXPECT_TRUE(Find<QAction>("leaveOutAction")->isEnabled());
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

}  // namespace
}  // namespace notebooktest
