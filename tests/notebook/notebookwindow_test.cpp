// The notebook's window driven as a user drives it: typing by keys, refused
// cells, undo and redo, pasting, the file on disk after each change, another
// program's change as the window shows it, the help, the window's place.
// What the document does without a window is in sheetdocument_test.cpp.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDialog>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextBrowser>
#include <QUndoStack>

#include <filesystem>

#include "notebook/windowplacement.h"
#include "notebookfixture.h"

namespace notebooktest {
namespace {

using notebook::kCallistoColumn;
using notebook::kDateColumn;
using notebook::kEuropaColumn;
using notebook::kGanymedeColumn;
using notebook::kIoColumn;
using notebook::kNoteColumn;
using notebook::kSkyColumn;
using notebook::kTimeColumn;

// Three nights of a group's readings.
analysis::Sheet ThreeNights() {
  // The nights are 1992-12-16, 17 and 18 at midnight. Io reads -1, 0, 1 and Europa 2.5, 1.5, 0.5;
  // the other moons, the sky and the notes are left unset. The tests below recognise rows by these
  // values after they move.
  analysis::Sheet sheet;
  sheet.notes = {"# names: Ann Lee; Bo Chan", "# table: 7"};
  for (int i = 0; i < 3; ++i) {
    analysis::Reading r;
    r.instant = At(1992, 12, 16 + i);
    r.moons[0] = {analysis::MoonCell::Kind::Number, -1.0 + i};
    r.moons[1] = {analysis::MoonCell::Kind::Number, 2.5 - i};
    sheet.rows.push_back(r);
  }
  return sheet;
}

using NotebookWindow = NotebookTest;

TEST_F(NotebookWindow, ARowTypedByKeys) {
  // A new sheet starts with one row to type in and is written to disk at once, before anything is
  // entered.
  ASSERT_TRUE(Document()->create(QPath("group.csv")));
  ASSERT_EQ(Model()->rowCount(), 1);
  ExpectFileIsSheet();
  SelectCell(0, kDateColumn);
  Type("1992-12-16");
  Press(Qt::Key_Tab);
  EXPECT_EQ(Table()->currentIndex().column(), kTimeColumn);
  Type("06:00");
  Press(Qt::Key_Tab);
  Type("-1.84");
  Press(Qt::Key_Tab);
  // A direction letter may follow the number: W leaves it positive, so the cell shows 4.02.
  Type("4.02W");
  Press(Qt::Key_Tab);
  Type("hidden");
  Press(Qt::Key_Return);
  EXPECT_EQ(Cell(0, kDateColumn), "1992-12-16");
  EXPECT_EQ(Cell(0, kTimeColumn), "06:00:00");
  EXPECT_EQ(Cell(0, kIoColumn), "-1.84");
  EXPECT_EQ(Cell(0, kEuropaColumn), "4.02");
  EXPECT_EQ(Cell(0, kEuropaColumn + 1), "hidden");
  // Enter past the last row started a row 24 hours on, at the column where
  // the Tabs began.
  ASSERT_EQ(Model()->rowCount(), 2);
  EXPECT_EQ(Table()->currentIndex().row(), 1);
  EXPECT_EQ(Table()->currentIndex().column(), kDateColumn);
  // With a single row there is no spacing to copy, so the new row falls a full day later: 16
  // December 06:00 gives 17 December 06:00.
  EXPECT_EQ(Cell(1, kDateColumn), "1992-12-17");
  EXPECT_EQ(Cell(1, kTimeColumn), "06:00:00");
  ExpectFileIsSheet();
  // Reading the file back through the parser shows that the typed value survives as a number,
  // which comparing two texts written by the same code would not.
  const auto reread = analysis::ReadSheetFile(Path("group.csv"));
  ASSERT_TRUE(reread.sheet) << reread.error.Text();
  EXPECT_EQ(reread.sheet->rows[0].moons[0], (analysis::MoonCell{analysis::MoonCell::Kind::Number, -1.84}));
  // The next Add Row keeps the spacing of the last two rows; Enter alone
  // goes straight down.
  SelectCell(1, kTimeColumn);
  Type("12:00");
  Press(Qt::Key_Return);
  ASSERT_EQ(Model()->rowCount(), 3);
  EXPECT_EQ(Table()->currentIndex(), Model()->index(2, kTimeColumn));
  // The last two rows are now 16 December 06:00 and 17 December 12:00, 30 hours apart. Another 30
  // hours gives 18 December 18:00.
  EXPECT_EQ(Cell(2, kDateColumn), "1992-12-18");
  EXPECT_EQ(Cell(2, kTimeColumn), "18:00:00");
}

TEST_F(NotebookWindow, NewAsksForTheFileNameInTheDocumentsFolder) {
  // The answer runs inside the dialog's own loop: whatever is shown there is
  // closed, so that a wrong window fails the test instead of waiting forever.
  bool sawFileDialog = false;
  QString shownFolder;
  // The timer has to be set before askForNewSheet is called, because that call does not return
  // until its dialog closes. The zero delay makes the lambda run as soon as the dialog's event
  // loop starts.
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    // This stays false both when no modal window is up and when it is some other window, so the
    // assertion after the call covers both cases.
    sawFileDialog = dialog != nullptr;
    if (dialog) {
      shownFolder = dialog->directory().absolutePath();
      dialog->selectFile(QPath("new.csv"));
      // QFileDialog's accept is protected, so it is called by name through the meta-object.
      QMetaObject::invokeMethod(dialog, "accept");
    } else if (auto* other = qobject_cast<QDialog*>(modal)) {
      other->reject();
    } else if (modal) {
      modal->close();
    }
  });
  window_->askForNewSheet();
  ASSERT_TRUE(sawFileDialog) << "New showed no file dialog";
  // The main of these tests points the documents folder into a scratch folder, so this does not
  // depend on the user's home.
  EXPECT_EQ(shownFolder, QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath());
  EXPECT_EQ(Document()->path(), QPath("new.csv"));
  EXPECT_EQ(Model()->rowCount(), 1);
  ExpectFileIsSheet("new.csv");
}

TEST_F(NotebookWindow, InvalidCellsAreRefusedWithTheFormerValueKept) {
  OpenSheet(ThreeNights());
  const std::string before = testsupport::ReadText(Path("group.csv"));
  // Here typed is what goes into the emptied editor, and kept is the text the cell must still show
  // afterwards.
  struct Case {
    int row, column;
    const char* typed;
    const char* kept;
  };
  // The cases cover text that is no number, a sign together with a direction letter ("4.02W"
  // without a sign is accepted), a day that February does not have, an hour past 23, an instant
  // another row already holds, an unknown sky word and a missing date.
  const Case cases[] = {
      {0, kIoColumn, "abc", "-1.00"},
      {0, kIoColumn, "-1.84W", "-1.00"},
      {1, kDateColumn, "1993-02-30", "1992-12-17"},
      {1, kTimeColumn, "25:00", "00:00:00"},
      {1, kDateColumn, "1992-12-18", "1992-12-17"},  // the instant of the next row
      {2, kSkyColumn, "rainy", ""},
      {2, kDateColumn, "", "1992-12-18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SelectCell(c.row, c.column);
    Press(Qt::Key_F2);
    // F2 opens the editor with the old value in it, so it is emptied first or the keys would be
    // added to that value. Setting the property by name works for whatever editor class the column
    // uses. For the last case this empty text is itself the input.
    QApplication::focusWidget()->setProperty("text", QString());
    Type(QString::fromLatin1(c.typed));
    Press(Qt::Key_Return);
    EXPECT_EQ(Cell(c.row, c.column), QString::fromLatin1(c.kept));
    const QModelIndex index = Model()->index(c.row, c.column);
    EXPECT_TRUE(index.data(Qt::BackgroundRole).isValid()) << "the cell is marked";
    // The reason is kept per cell. The label under the table and the status bar must both contain
    // it, so the user reads the same explanation in either place.
    EXPECT_FALSE(Model()->refusal(c.row, c.column).isEmpty());
    EXPECT_TRUE(ReasonText().contains(Model()->refusal(c.row, c.column)));
    EXPECT_TRUE(window_->statusBar()->currentMessage().contains(Model()->refusal(c.row, c.column)));
    EXPECT_EQ(testsupport::ReadText(Path("group.csv")), before) << "nothing refused is written";
    // After an accepted value Enter moves down. Here it must stay, so that the user can correct
    // the cell.
    EXPECT_EQ(Table()->currentIndex(), index) << "Enter stays on a refused cell";
  }
  // A refusal marks the cell but is not a change to the sheet, so after seven of them there is
  // still nothing to undo.
  EXPECT_EQ(Document()->undoStack()->count(), 0);
  // A valid value then clears the mark.
  EXPECT_TRUE(Model()->editCell(0, kIoColumn, "-1.5"));
  EXPECT_TRUE(Model()->refusal(0, kIoColumn).isEmpty());
  EXPECT_FALSE(Model()->index(0, kIoColumn).data(Qt::BackgroundRole).isValid());
}

TEST_F(NotebookWindow, UndoAndRedoEveryChange) {
  OpenSheet(ThreeNights());
  // states[0] is the file as opened and states[i] the file after the i-th change. Undo and redo
  // are checked against these texts, so they must restore the file byte for byte, not just the
  // table.
  std::vector<std::string> states{testsupport::ReadText(Path("group.csv"))};
  auto record = [&] {
    ExpectFileIsSheet();
    states.push_back(testsupport::ReadText(Path("group.csv")));
  };
  ASSERT_TRUE(Model()->editCell(0, kIoColumn, "-1.84"));
  record();
  window_->addRow();
  record();
  Model()->deleteRows({1});
  record();
  ASSERT_TRUE(Model()->editCell(0, kTimeColumn, "12:00"));
  record();
  Model()->setGroupNames("Ann Lee; Bo Chan; Cy Dee");
  record();
  window_->paste("1.1\t2.2\n3.3\t4.4\n");
  record();
  const int changes = int(states.size()) - 1;
  // Six changes were recorded, and each must be exactly one undo step. If one took two steps, the
  // loops below would compare against the wrong state.
  ASSERT_EQ(Document()->undoStack()->count(), changes);
  // The i-th undo step leads back to the state before it: with six changes, the first undo must
  // give states[5] and the last one states[0].
  for (int i = changes; i > 0; --i) {
    Document()->undoStack()->undo();
    EXPECT_EQ(testsupport::ReadText(Path("group.csv")), states[size_t(i - 1)]) << "undo to state " << i - 1;
  }
  for (int i = 1; i <= changes; ++i) {
    Document()->undoStack()->redo();
    EXPECT_EQ(testsupport::ReadText(Path("group.csv")), states[size_t(i)]) << "redo to state " << i;
  }
}

TEST_F(NotebookWindow, ABlockPastedFromASpreadsheet) {
  OpenSheet(ThreeNights());
  SelectCell(1, kIoColumn);
  // Two rows over the last two, a third past the end, a bad cell among them.
  window_->paste("0.50\t1.25W\thidden\t\tcloudy\t\"a\tnote\"\n0.75\txyz\n1.00\t-2.00\n");
  EXPECT_EQ(Cell(1, kIoColumn), "0.50");
  EXPECT_EQ(Cell(1, kEuropaColumn), "1.25");
  EXPECT_EQ(Cell(1, kEuropaColumn + 1), "hidden");
  EXPECT_EQ(Cell(1, kSkyColumn), "cloudy");
  // The quotes keep the tab inside one field, as spreadsheets write it. Without that, the note
  // would be split into two cells.
  EXPECT_EQ(Cell(1, kNoteColumn), "a\tnote");
  EXPECT_EQ(Cell(2, kIoColumn), "0.75");
  EXPECT_EQ(Cell(2, kEuropaColumn), "0.50") << "the refused cell keeps its value";
  // One bad cell does not stop the paste: "xyz" is refused and marked while the 0.75 beside it and
  // the row after it go in.
  EXPECT_FALSE(Model()->refusal(2, kEuropaColumn).isEmpty());
  ASSERT_EQ(Model()->rowCount(), 4);
  // The third pasted line had no row, so one was added. The rows before it are a day apart, which
  // puts it on 19 December.
  EXPECT_EQ(Cell(3, kDateColumn), "1992-12-19");
  EXPECT_EQ(Cell(3, kEuropaColumn), "-2.00");
  ExpectFileIsSheet();
  EXPECT_EQ(Document()->undoStack()->count(), 1) << "one paste, one change";
  Document()->undoStack()->undo();
  // Undoing the paste also removes the row it added.
  EXPECT_EQ(Model()->rowCount(), 3);
  EXPECT_EQ(Cell(1, kIoColumn), "0.00");

  // Whole rows with their dates, out of order: each goes to its place.
  SelectCell(3, kDateColumn);
  window_->paste("1992-12-25\t00:00\t1.5\n1992-12-10\t00:00\t-0.5\n");
  // Three rows plus two new ones. 10 December sorts before the first night and 25 December after
  // the last, so they end up as rows 0 and 4.
  ASSERT_EQ(Model()->rowCount(), 5);
  EXPECT_EQ(Cell(0, kDateColumn), "1992-12-10");
  EXPECT_EQ(Cell(0, kIoColumn), "-0.50");
  EXPECT_EQ(Cell(4, kDateColumn), "1992-12-25");
  ExpectFileIsSheet();
}

TEST_F(NotebookWindow, CopyPasteAndDeleteByTheStandardKeys) {
  OpenSheet(ThreeNights());
  SelectCell(0, kIoColumn);
  // SelectCell selects just one cell, so the block of two rows by two columns is selected here.
  // The current cell stays at its corner.
  Table()->selectionModel()->select(QItemSelection(Model()->index(0, kIoColumn), Model()->index(1, kEuropaColumn)),
                                    QItemSelectionModel::ClearAndSelect);
  Press(Qt::Key_C, Qt::ControlModifier);
  // Cells are copied as shown, with two decimals, tabs between columns and a line end after each
  // row. This is the form paste reads.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "-1.00\t2.50\n0.00\t1.50\n");
  SelectCell(2, kGanymedeColumn);
  Press(Qt::Key_V, Qt::ControlModifier);
  // The two copied rows start at the last row, so the second one needs a new row. Its Callisto
  // cell receives the block's last value, 1.50.
  ASSERT_EQ(Model()->rowCount(), 4);
  EXPECT_EQ(Cell(2, kGanymedeColumn), "-1.00");
  EXPECT_EQ(Cell(3, kCallistoColumn), "1.50");
  SelectCell(2, kIoColumn);
  Press(Qt::Key_Delete);
  EXPECT_EQ(Cell(2, kIoColumn), "");
  // Delete empties the selected cell and leaves the row and its other readings alone.
  EXPECT_EQ(Cell(2, kGanymedeColumn), "-1.00");
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(2, kIoColumn), "1.00");
  // Redo by the platform's own keys for it.
  QTest::keySequence(QApplication::focusWidget(), QKeySequence(QKeySequence::Redo));
  EXPECT_EQ(Cell(2, kIoColumn), "");
  ExpectFileIsSheet();
}

// A fit or the sky's values arriving while a cell was being typed used to
// put the cell's old value back into its editor, losing the keys typed.
TEST_F(NotebookWindow, TypedTextSurvivesTheTableChangingAroundIt) {
  OpenSheet(ThreeNights());
  SelectCell(1, kIoColumn);
  // Typing straight into a selected cell opens its editor and replaces the old value. The editor
  // now holds "-1" and nothing has reached the model yet.
  Type("-1");
  ASSERT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << "the cell is being typed";
  // Every moon cell changes its text: the sky's values shown beside the readings.
  Document()->setCheckWanted(true);
  Model()->setShowCheck(true);
  // There is one list per moon, holding line numbers of the file rather than row numbers, hence
  // lineOfRow. This marks Io's reading in the very row that is being edited.
  Model()->setOutliers({std::vector<int>{Model()->lineOfRow(1)}, {}, {}, {}});
  // The results have to arrive while the editor is still open, since their arrival is what could
  // overwrite the typed text.
  ASSERT_TRUE(WaitForResults());
  Type(".5");
  Press(Qt::Key_Tab);
  // The ".5" was added to the "-1" already there. Had the editor been refilled in between, the
  // cell would hold something else.
  EXPECT_EQ(Cell(1, kIoColumn), "-1.50");
  ExpectFileIsSheet();
}

TEST_F(NotebookWindow, ARowWhoseInstantIsEditedMovesWithTheSelection) {
  OpenSheet(ThreeNights());
  SelectCell(0, kTimeColumn);
  Press(Qt::Key_F2);
  QApplication::focusWidget()->setProperty("text", QString());
  // A time of 12:00 on 16 December keeps the row first, so this edit does not move it. The date
  // edit that follows does.
  Type("12:00");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  SelectCell(0, kDateColumn);
  Press(Qt::Key_F2);
  QApplication::focusWidget()->setProperty("text", QString());
  Type("1992-12-20");
  Press(Qt::Key_Tab);
  EXPECT_EQ(Cell(2, kDateColumn), "1992-12-20");
  // Io's -1.00 was the first night's reading, so the whole row moved and not just its date.
  EXPECT_EQ(Cell(2, kIoColumn), "-1.00");
  EXPECT_EQ(Table()->currentIndex().row(), 2) << "the selection went with the row";
  // Tab goes one column right of the date, counted in the row's new place. A selection that stayed
  // at row 0 would put the next keys into another night's reading.
  EXPECT_EQ(Table()->currentIndex().column(), kTimeColumn);
  ExpectFileIsSheet();
}

TEST_F(NotebookWindow, TheFileOnDiskIsTheSheetAfterEachChangeAndReopensTheSame) {
  ASSERT_TRUE(Document()->create(QPath("group.csv")));
  Find<QLineEdit>("namesEdit")->setText("Ann Lee; Bo Chan");
  // QLineEdit::setText does not emit editingFinished as typing and leaving the field would, so the
  // names are handed to the model directly.
  Model()->setGroupNames(Find<QLineEdit>("namesEdit")->text());
  ExpectFileIsSheet();
  Model()->setTableNumber("7");
  ExpectFileIsSheet();
  ASSERT_TRUE(Model()->editCell(0, kDateColumn, "1992-12-16"));
  ExpectFileIsSheet();
  for (int i = 0; i < 6; ++i) {
    window_->addRow();
    ExpectFileIsSheet();
    // Rows 1 to 6 get -1.50, -1.00, -0.50, 0.00, 0.50 and 1.00.
    ASSERT_TRUE(Model()->editCell(i + 1, kIoColumn, QString::number(-1.5 + 0.5 * i, 'f', 2)));
    ExpectFileIsSheet();
  }
  ASSERT_TRUE(Model()->editCell(3, kSkyColumn, "cloudy"));
  ExpectFileIsSheet();
  // The note contains both a comma and a line break, which would split the CSV row if the field
  // were not quoted on writing and joined again on reading.
  ASSERT_TRUE(Model()->editCell(2, kNoteColumn, "Io faint, near the edge\nsecond line"));
  ExpectFileIsSheet();
  ASSERT_TRUE(Model()->editCell(4, kCallistoColumn, "hidden"));
  ExpectFileIsSheet();
  Document()->undoStack()->undo();
  ExpectFileIsSheet();

  // The cells are kept as shown text, because the model they come from is destroyed with the
  // window.
  std::vector<QStringList> shown;
  for (int r = 0; r < Model()->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < Model()->columnCount(); ++c) row << Cell(r, c);
    shown.push_back(row);
  }
  // A new window on the same folder shares nothing with the old one except the files, so what it
  // shows must come from disk.
  StopWindow();
  StartWindow();
  ASSERT_TRUE(Document()->open(QPath("group.csv")));
  ASSERT_EQ(Model()->rowCount(), int(shown.size()));
  for (int r = 0; r < Model()->rowCount(); ++r)
    for (int c = 0; c < Model()->columnCount(); ++c) EXPECT_EQ(Cell(r, c), shown[size_t(r)][c]) << r << "," << c;
  // The names and the table number are stored as note lines in the sheet, and opening it must put
  // them back into their fields.
  EXPECT_EQ(Find<QLineEdit>("namesEdit")->text(), "Ann Lee; Bo Chan");
  EXPECT_EQ(Find<QLineEdit>("tableEdit")->text(), "7");
}

TEST_F(NotebookWindow, AChangeByAnotherProgramStopsTheWritesAndOffersReloadOrSaveAs) {
  OpenSheet(ThreeNights());
  ASSERT_TRUE(Model()->editCell(0, kIoColumn, "-1.84"));
  // Another program (a spreadsheet) saves the file meanwhile.
  analysis::Sheet theirs = ThreeNights();
  // This text appears only in the other program's version, which makes it easy to tell later whose
  // sheet the window shows.
  theirs.rows[0].note = "changed elsewhere";
  const std::string theirText = analysis::SheetText(theirs);
  testsupport::WriteBytes(Path("group.csv"), theirText);
  // The edit succeeds in the table even though it can't be saved. The document finds that the file
  // is no longer the one it wrote, and leaves it alone.
  ASSERT_TRUE(Model()->editCell(1, kIoColumn, "0.42"));
  EXPECT_TRUE(Document()->writesStopped());
  EXPECT_EQ(testsupport::ReadText(Path("group.csv")), theirText);
  auto* bar = window_->findChild<QFrame*>("conflictBar");
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->isVisible());
  // The stop lasts: a second edit must not overwrite the other program's file either.
  ASSERT_TRUE(Model()->editCell(2, kIoColumn, "0.43"));
  EXPECT_EQ(testsupport::ReadText(Path("group.csv")), theirText) << "nothing more is written";

  // Save As keeps what was typed and goes on in the new file.
  ASSERT_TRUE(Document()->saveAs(QPath("mine.csv")));
  EXPECT_FALSE(Document()->writesStopped());
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(Cell(1, kIoColumn), "0.42");
  ExpectFileIsSheet("mine.csv");
  ASSERT_TRUE(Model()->editCell(2, kIoColumn, "0.44"));
  ExpectFileIsSheet("mine.csv");
  // After Save As the document writes to mine.csv alone, and group.csv still holds the other
  // program's text.
  EXPECT_EQ(testsupport::ReadText(Path("group.csv")), theirText);

  // Reload reads the other program's version.
  ASSERT_TRUE(Document()->open(QPath("group.csv")));
  // Their file gains a fourth row, so the row count shows below that the new version was read.
  testsupport::WriteBytes(Path("group.csv"), theirText + "1993-01-01,00:00:00,1.00,,,,clear,\n");
  // It takes an edit for the document to notice the change and stop. This 0.1 is given up by the
  // reload.
  ASSERT_TRUE(Model()->editCell(0, kIoColumn, "0.1"));
  ASSERT_TRUE(Document()->writesStopped());
  window_->findChild<QPushButton*>("reloadButton")->click();
  EXPECT_FALSE(Document()->writesStopped());
  EXPECT_EQ(Model()->rowCount(), 4);
  EXPECT_EQ(Cell(0, kNoteColumn), "changed elsewhere");
}

TEST_F(NotebookWindow, AReadingPastedFromTheViewGoesToItsInstantAndMoon) {
  OpenSheet(ThreeNights());
  SelectCell(0, kNoteColumn);
  // A line of date, time, moon and value is placed by its own contents. The current cell is the
  // note of row 0, yet the value goes to Io on 17 December.
  window_->paste("1992-12-17,00:00:00,Io,-1.73");
  EXPECT_EQ(Cell(1, kIoColumn), "-1.73");
  EXPECT_EQ(Model()->rowCount(), 3);
  // A new instant adds its row; an empty name fills the current cell's column.
  SelectCell(0, kCallistoColumn);
  window_->paste("1992-12-16,18:30:00,,2.05\n");
  ASSERT_EQ(Model()->rowCount(), 4);
  // 18:30 on 16 December falls between the first two nights, so the new row becomes row 1 and the
  // later nights move down by one.
  EXPECT_EQ(Cell(1, kDateColumn), "1992-12-16");
  EXPECT_EQ(Cell(1, kTimeColumn), "18:30:00");
  EXPECT_EQ(Cell(1, kCallistoColumn), "2.05");
  EXPECT_EQ(Table()->currentIndex().row(), 1);
  ExpectFileIsSheet();
  // Without a name and not in a moon's column: nothing is pasted.
  SelectCell(0, kNoteColumn);
  window_->paste("1992-12-18,00:00:00,,1.00");
  // 18 December is row 3 since the row was added. The instant matches, but neither the text nor
  // the current column names a moon, so the value has nowhere to go and the label must say why.
  EXPECT_EQ(Cell(3, kCallistoColumn), "");
  EXPECT_EQ(Model()->rowCount(), 4);
  EXPECT_FALSE(ReasonText().isEmpty());
}

TEST_F(NotebookWindow, OpenRecentListsTheSheetsLastOpenedFirst) {
  OpenSheet(ThreeNights(), "first.csv");
  OpenSheet(SkySheet(At(1993, 1, 5), 24, 2), "second.csv");
  QMenu* recent = nullptr;
  // The menu is found by its title. The & that marks the shortcut letter is removed first, so
  // moving it to another letter does not break the test.
  for (QMenu* menu : window_->findChildren<QMenu*>())
    if (menu->title().remove('&') == "Open Recent") recent = menu;
  ASSERT_TRUE(recent);
  QStringList names;
  for (QAction* a : recent->actions()) names << a->text();
  EXPECT_EQ(names, QStringList({"second.csv", "first.csv"}));
  recent->actions().back()->trigger();
  EXPECT_EQ(Document()->path(), QPath("first.csv"));
  // The first sheet has three rows and the second only two, so the file was really loaded and not
  // just its path set.
  EXPECT_EQ(Model()->rowCount(), 3);
  // The list outlives the window.
  StopWindow();
  StartWindow();
  // The old pointer belonged to the window that was destroyed, so it is cleared. If the new window
  // has no such menu, the assertion then fails instead of using a dead object.
  recent = nullptr;
  for (QMenu* menu : window_->findChildren<QMenu*>())
    if (menu->title().remove('&') == "Open Recent") recent = menu;
  ASSERT_TRUE(recent);
  // Opening first.csv again moved its entry to the front without adding another, so there are
  // still two. The list is read back from the settings file in the scratch folder.
  ASSERT_EQ(recent->actions().size(), 2);
  EXPECT_EQ(recent->actions().front()->text(), "first.csv");
}

TEST_F(NotebookWindow, HelpShowsHowToUseTheNotebook) {
  QAction* howTo = nullptr;
  for (QAction* a : window_->findChildren<QAction*>())
    if (a->text().remove('&') == "How to Use the Notebook") howTo = a;
  ASSERT_TRUE(howTo);
  // The dialog must not block: trigger returns with it open, and the test then finds it among the
  // window's children.
  howTo->trigger();
  auto* dialog = Find<QDialog>("howToDialog");
  ASSERT_TRUE(dialog);
  auto* text = dialog->findChild<QTextBrowser*>();
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->toPlainText().contains("How to use the Taldris Notebook"));
  EXPECT_TRUE(text->toPlainText().contains("Kepler's third law")) << "the whole text";
  dialog->close();
}

// A plain TEST without the fixture, because the frame is computed from the screen's rectangle
// alone and needs no window.
TEST(FirstWindowFrame, BesideTheExerciseWhereTheScreenHasRoomElseAsFarRightAsItGoes) {
  struct Case {
    QRect available, frame;
  };
  // The exercise takes the first 635 pixels. On a 1280 wide screen 645 are left, which is enough,
  // so the frame shrinks to fit. At 1024 only 389 are left, so it keeps its 1000 and ends at the
  // right edge: 1024 - 1000 = 24. A second screen adds its own left edge: 1920 + 635 = 2555.
  const Case cases[] = {
      {QRect(0, 0, 1920, 1080), QRect(635, 0, 1000, 720)},     // room for the first size beside it
      {QRect(0, 0, 1280, 800), QRect(635, 0, 645, 720)},       // the rest beside it, just wide enough
      {QRect(0, 0, 1024, 768), QRect(24, 0, 1000, 720)},       // too narrow beside it: overlapping, at the right
      {QRect(0, 30, 800, 600), QRect(0, 30, 800, 600)},        // a small screen under a top panel: all of it
      {QRect(1920, 0, 1920, 1080), QRect(2555, 0, 1000, 720)}, // a second screen
  };
  for (const Case& c : cases) EXPECT_EQ(notebook::FirstWindowFrame(c.available), c.frame) << c.available.width();
}

TEST_F(NotebookWindow, OpensBesideTheExerciseFirstThenWhereItWasLeft) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_TRUE(screen);
  const QRect free = screen->availableGeometry();
  window_->placeWindow();
  // On a screen with less than 640 pixels beside the exercise the window overlaps it, so its left
  // edge is checked only where there is room. The top and right edges hold in both cases.
  if (free.width() - notebook::kExerciseWindowWidth >= 640) {
    EXPECT_EQ(window_->frameGeometry().left(), free.left() + notebook::kExerciseWindowWidth);
  }
  EXPECT_EQ(window_->frameGeometry().top(), free.top());
  EXPECT_LE(window_->frameGeometry().right(), free.right());
  window_->setGeometry(QRect(free.left() + 50, free.top() + 60, 700, 500));
  // Read back from the window rather than copied from the request, so the comparison uses the
  // geometry it really had when it was closed.
  const QRect left = window_->geometry();
  StopWindow();
  StartWindow();
  // Closing the old window kept its place in the settings, and placeWindow must now prefer that to
  // the first position beside the exercise.
  window_->placeWindow();
  EXPECT_EQ(window_->geometry().size(), left.size());
  EXPECT_EQ(window_->geometry().topLeft(), left.topLeft());
}

}  // namespace
}  // namespace notebooktest
