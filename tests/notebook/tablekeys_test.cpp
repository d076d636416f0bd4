// The window's keys with real key events: Tab stays in the table, Ctrl+Tab
// and F6 go from pane to pane, the desktop's standard shortcuts work while
// the table has the focus, and a key that opens a cell's editor is kept
// while the model changes under it.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>

#include <functional>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QUndoStack>

#include "notebook/handfitpanel.h"
#include "notebook/plotview.h"
#include "notebook/resultsview.h"
#include "notebookfixture.h"

namespace notebooktest {
namespace {

using notebook::kCallistoColumn;
using notebook::kDateColumn;
using notebook::kIoColumn;
using notebook::kNoteColumn;

analysis::Sheet ThreeNights() {
  analysis::Sheet sheet;
  sheet.notes = {"# names: Ann Lee", "# table: 7"};
  for (int i = 0; i < 3; ++i) {
    analysis::Reading r;
    r.instant = At(2031, 2, 14 + i);
    r.moons[0] = {analysis::MoonCell::Kind::Number, -1.0 + i};
    sheet.rows.push_back(r);
  }
  return sheet;
}

class TableKeys : public NotebookTest {
 protected:
  // The pane that holds the focus: 0 the table, 1 the plot, 2 the results,
  // 3 the fit panel, -1 none of them.
  int FocusedPane() const {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return -1;
    const QWidget* panes[] = {Table(), Find<notebook::PlotView>(), Find<notebook::ResultsView>(),
                              Find<notebook::HandFitPanel>()};
    for (int i = 0; i < 4; ++i)
      if (focus == panes[i] || panes[i]->isAncestorOf(focus)) return i;
    return -1;
  }
};

TEST_F(TableKeys, TabStaysInTheTableAsInASpreadsheet) {
  OpenSheet(ThreeNights());
  SelectCell(2, kNoteColumn);
  Press(Qt::Key_Tab);
  EXPECT_EQ(FocusedPane(), 0);
  SelectCell(0, kDateColumn);
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(FocusedPane(), 0);
}

TEST_F(TableKeys, CtrlTabNeverLeavesTheTable) {
  OpenSheet(ThreeNights());
  SelectCell(1, kIoColumn);
  ASSERT_EQ(FocusedPane(), 0);
  const int order[] = {1, 2, 3, 0};
  for (int pane : order) {
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(FocusedPane(), pane) << "Ctrl+Tab";
  }
  for (int pane : order) {
    Press(Qt::Key_F6);
    EXPECT_EQ(FocusedPane(), pane) << "F6";
  }
  const int back[] = {3, 2, 1, 0};
  for (int pane : back) {
    Press(Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(FocusedPane(), pane) << "Shift+F6";
  }
  for (int pane : back) {
    Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(FocusedPane(), pane) << "Ctrl+Shift+Tab";
  }
  EXPECT_EQ(Table()->currentIndex(), Model()->index(1, kIoColumn)) << "back on the cell it left";
}

TEST_F(TableKeys, TheFitPanelAndTheResultsAreShownWhenTheKeysGoThere) {
  OpenSheet(ThreeNights());
  SelectCell(0, kIoColumn);
  Press(Qt::Key_F6);
  Press(Qt::Key_F6);
  Press(Qt::Key_F6);
  ASSERT_EQ(FocusedPane(), 3);
  EXPECT_TRUE(Find<notebook::HandFitPanel>()->isVisible()) << "its tab was brought forward";
  Press(Qt::Key_F6, Qt::ShiftModifier);
  ASSERT_EQ(FocusedPane(), 2);
  EXPECT_TRUE(Find<notebook::ResultsView>()->isVisible());
}

TEST_F(TableKeys, AMoveToAnotherPaneWhileACellIsTypedTakesTheCell) {
  OpenSheet(ThreeNights());
  SelectCell(2, kCallistoColumn);
  Type("1.5");
  Press(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(FocusedPane(), 1);
  EXPECT_EQ(Cell(2, kCallistoColumn), "1.50");
  ExpectFileIsSheet();
}

TEST_F(TableKeys, SaveAsShortcutDoesNothingWhileTheTableHasFocus) {
  OpenSheet(ThreeNights());
  SelectCell(0, kNoteColumn);
  QString title;
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      title = dialog->windowTitle();
      dialog->reject();
    }
  });
  Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(title.toStdString(), "Save Readings Sheet As");
  EXPECT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << "the key opened no cell";
  EXPECT_EQ(Document()->undoStack()->count(), 0);
}

TEST_F(TableKeys, RedoKeyDoesNotRedoWhileTheTableHasFocus) {
  OpenSheet(ThreeNights());
  for (const auto& [key, modifiers] : {std::pair{Qt::Key_Y, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                      std::pair{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}}) {
    SelectCell(1, kIoColumn);
    Type("2.5");
    Press(Qt::Key_Return);
    ASSERT_EQ(Cell(1, kIoColumn), "2.50");
    SelectCell(1, kIoColumn);
    Press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Cell(1, kIoColumn), "0.00");
    Press(key, modifiers);
    EXPECT_EQ(Cell(1, kIoColumn), "2.50") << QKeySequence(modifiers | key).toString().toStdString();
    EXPECT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    Press(Qt::Key_Z, Qt::ControlModifier);
  }
}

// Under load a typed "2.01" was once saved as "0.01": the key that opened
// the cell's editor was lost. Each way the model changes under a cell being
// typed comes here right after that first key; none loses it (the window
// losing the focus did, below).
TEST_F(TableKeys, TheFirstKeyStaysWhenTheModelChangesUnderTheNewEditor) {
  OpenSheet(ThreeNights());
  ASSERT_TRUE(WaitForResults());
  struct Change {
    const char* what;
    std::function<void()> happen;
  };
  const Change changes[] = {
      {"the cell's mark changes", [&] { Model()->setOutliers({std::vector<int>{Model()->lineOfRow(1)}, {}, {}, {}}); }},
      {"every cell changes", [&] { emit Model()->dataChanged(Model()->index(0, 0), Model()->index(2, kNoteColumn)); }},
      {"the layout changes", [&] {
         emit Model()->layoutAboutToBeChanged();
         emit Model()->layoutChanged();
       }},
      {"a fit arrives", [&] {
         Document()->fitRunner()->submit(Model()->sheet(), false);
         QElapsedTimer t;
         t.start();
         while (!Document()->resultsCurrent() && t.elapsed() < 10000) QCoreApplication::processEvents();
       }},
      {"the sky's values come", [&] {
         Document()->setCheckWanted(true);
         Model()->setShowCheck(true);
       }},
      {"another cell's note is left out", [&] { Model()->setLeftOutByHand(2, analysis::Moon::Io, true); }},
      {"the group's names change", [&] { Model()->setGroupNames(QStringLiteral("Ann Lee; Cy Dunn")); }},
  };
  int row = 0;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const int column = kIoColumn + 1 + (row % 3);
    SelectCell(row % 3, column);
    QTest::keyClick(Table(), '2');
    ASSERT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << "the first key opened the editor";
    change.happen();
    Type(".01");
    Press(Qt::Key_Tab);
    EXPECT_EQ(Cell(row % 3, column), "2.01");
    ++row;
  }
  ExpectFileIsSheet();
}

// The same loss when the window loses the focus for a moment between the
// first key and the next (another window, a grab of the keyboard, or under
// load a focus that comes back late): the editor took the "2" as the cell's
// value and closed, and ".01" opened a new editor.
TEST_F(TableKeys, FirstKeyLostWhenTheWindowLosesTheFocusForAMoment) {
  OpenSheet(ThreeNights());
  SelectCell(1, kIoColumn);
  QTest::keyClick(Table(), '2');
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(editor);
  QWidget other;
  other.resize(200, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  EXPECT_EQ(QApplication::focusWidget(), editor) << "the cell is still being typed";
  Type(".01");
  Press(Qt::Key_Tab);
  EXPECT_EQ(Cell(1, kIoColumn), "2.01");
  EXPECT_EQ(Document()->undoStack()->count(), 1) << "one change, the value typed";
  ExpectFileIsSheet();
}

TEST_F(TableKeys, AReadingFromTheTelescopePastedWhileACellIsTypedGoesToItsRow) {
  OpenSheet(ThreeNights());
  SelectCell(2, notebook::kEuropaColumn);
  Type("0.7");
  ASSERT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
  QGuiApplication::clipboard()->setText(QStringLiteral("2031-02-14,00:00:00,Io,-1.73"));
  Press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Cell(0, kIoColumn), "-1.73");
  EXPECT_EQ(Cell(2, notebook::kEuropaColumn), "0.70") << "the cell typed was taken as the cursor left it";
  // Other text pastes into the cell being typed, as in any text field.
  SelectCell(1, notebook::kNoteColumn);
  Type("seen ");
  QGuiApplication::clipboard()->setText(QStringLiteral("low"));
  Press(Qt::Key_V, Qt::ControlModifier);
  Press(Qt::Key_Return);
  EXPECT_EQ(Cell(1, notebook::kNoteColumn), "seen low");
  ExpectFileIsSheet();
}

TEST_F(TableKeys, ACellBeingTypedIsTakenWhenTheWindowCloses) {
  OpenSheet(ThreeNights());
  SelectCell(1, kIoColumn);
  Type("1.75");
  StopWindow();
  const analysis::SheetReadResult read = analysis::ReadSheetFile(Path("group.csv"));
  ASSERT_TRUE(read.sheet);
  EXPECT_EQ(analysis::FormatMoonCell(read.sheet->rows[1].moons[0]), "1.75");
}

}  // namespace
}  // namespace notebooktest
