// The class window on a class folder: the folder watch, the class result's
// click, the double click that opens a group's view, and a session that
// leaves every file of the folder as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileSystemWatcher>
#include <QSignalBlocker>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "classview/classfolder.h"
#include "classview/classresultview.h"
#include "classview/classtablemodel.h"
#include "classview/classwindow.h"
#include "classview/groupwindow.h"
#include "notebook/sheetmodel.h"
#include "tests/classview/classfixture.h"

namespace classtest {
namespace {

using classview::ClassTableModel;

// Drives a real ClassWindow over the fixture's class folder, changing files on disk and checking
// what the table, the result plot and the group windows then show. SetUp opens the folder in a
// visible window, so each test starts with the sheets already read. Most changes arrive through
// the event loop, by watcher or periodic rescan, so tests poll with QTest::qWaitFor; a few call
// rescan() directly to control when a read happens. Rows are looked up by file name, since the
// table can be sorted.
class ClassWindowTest : public ClassFixture {
 protected:
  void SetUp() override {
    ClassFixture::SetUp();
    window_ = std::make_unique<classview::ClassWindow>();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    ASSERT_TRUE(window_->openFolder(QFolder()));
  }
  // Resetting an already empty pointer does nothing, so a test may destroy the window itself
  // beforehand.
  void TearDown() override { window_.reset(); }

  // The row of the sorted table showing a file, -1 when none does.
  int ShownRow(const QString& file) const {
    // This is the model the view shows, so the row found is the row on screen and can be given
    // straight back to the table.
    QAbstractItemModel* m = window_->table()->model();
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, ClassTableModel::kFileColumn).data().toString() == file) return r;
    return -1;
  }
  QString ShownCell(const QString& file, int column) const {
    // A file without a row gives an empty string, so a wait that compares cell text simply polls
    // on until the row appears.
    const int r = ShownRow(file);
    return r < 0 ? QString() : window_->table()->model()->index(r, column).data().toString();
  }

  std::unique_ptr<classview::ClassWindow> window_;
};

TEST_F(ClassWindowTest, SheetWrittenIntoTheFolderAppearsWithinTwoSeconds) {
  ASSERT_EQ(window_->table()->model()->rowCount(), 5);
  // Written elsewhere, then renamed into place, as a careful copy does.
  testsheets::SheetShape shape = testsheets::RegularShape(2004, 5, 6.0, 80);
  const std::string text = analysis::SheetText(GroupSheet(shape, "Fay Gold", "6"));
  Write(".incoming.tmp", text);
  // A rename within one folder puts the complete sheet in place in one step, so a half-written
  // group-06.csv is never there to be read.
  std::filesystem::rename(Path(".incoming.tmp"), Path("group-06.csv"));
  // qWaitFor keeps the event loop running while it polls; a plain sleep would hold back the very
  // signals and timers that bring the new row. The 2500 ms are the two seconds promised plus half
  // a second of slack.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ShownRow(QStringLiteral("group-06.csv")) >= 0; }, 2500));
  EXPECT_EQ(ShownCell(QStringLiteral("group-06.csv"), ClassTableModel::kNamesColumn), QStringLiteral("Fay Gold"));
  EXPECT_EQ(ShownCell(QStringLiteral("group-06.csv"), ClassTableModel::kRowsColumn), QStringLiteral("80"));
  EXPECT_EQ(window_->table()->model()->rowCount(), 6);
}

TEST_F(ClassWindowTest, FolderThatSendsNoChangeEventsIsStillRescannedEveryTwoSeconds) {
  // A folder shared from another machine gives no events: the watcher's
  // signals silenced, only the periodic rescan can notice the new sheet.
  auto* watcher = window_->folder()->findChild<QFileSystemWatcher*>();
  ASSERT_TRUE(watcher);
  // The blocker lasts until the end of the test, so the watcher stays silent through the write and
  // the whole wait.
  const QSignalBlocker silence(watcher);
  testsheets::SheetShape shape = testsheets::RegularShape(2004, 6, 6.0, 60);
  Write("group-07.csv", analysis::SheetText(GroupSheet(shape, "Gil Hart", "7")));
  // One rescan period, and room for a machine under load.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ShownRow(QStringLiteral("group-07.csv")) >= 0; },
                              classview::ClassFolder::kRescanMs + 1500));
}

TEST_F(ClassWindowTest, ChangedSheetIsReadAgainInPlaceAndRemovedOneGoes) {
  const QString file = QStringLiteral("group-01.csv");
  ASSERT_EQ(ShownCell(file, ClassTableModel::kRowsColumn), QStringLiteral("120"));
  // The group adds readings in place (same file, new size and time).
  analysis::Sheet more = sheets["group-01.csv"];
  // Ten extra rows on top of the 120 checked above make the 130 waited for below.
  testsheets::SheetShape extra = testsheets::RegularShape(2004, 4, 6.0, 10);
  for (analysis::Reading r : testsheets::ShapedSheet(extra).rows) more.rows.push_back(r);
  {
    // The inner block closes the stream, and so flushes the sheet, before the wait begins.
    std::ofstream out(Path("group-01.csv"), std::ios::binary | std::ios::trunc);
    out << analysis::SheetText(more);
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return ShownCell(file, ClassTableModel::kRowsColumn) == QStringLiteral("130"); },
                              2500));
  // Still five rows: the changed file was updated in its own row rather than added as a second
  // one.
  EXPECT_EQ(window_->table()->model()->rowCount(), 5);
  std::filesystem::remove(Path("group-02.csv"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ShownRow(QStringLiteral("group-02.csv")) < 0; }, 2500));
  EXPECT_EQ(window_->table()->model()->rowCount(), 4);
}

TEST_F(ClassWindowTest, SameSizeChangeWithinTheClocksResolutionIsStillRead) {
  // A USB stick's FAT keeps modification times to two seconds: a sheet
  // copied again at once with one digit changed has the same size and time.
  const std::string before = analysis::SheetText(sheets["group-01.csv"]);
  std::string text = before;
  // The text searched for is 21 characters long (1 for the newline, 10 for the date, 1, 8 for the
  // time, 1), so this lands on the first character of the field after the time. The loop then
  // steps over a sign or other non-digit.
  std::size_t at = text.find("\n2004-03-01,00:00:00,") + 21;
  while (!std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  // One digit replaces another, so the length stays the same, and a 7 becomes an 8 so that the
  // text is sure to differ.
  text[at] = text[at] == '7' ? '8' : '7';
  // The time is taken before the rewrite and put back after it, which leaves the content as the
  // only difference.
  const auto written = std::filesystem::last_write_time(Path("group-01.csv"));
  Write("group-01.csv", text);
  std::filesystem::last_write_time(Path("group-01.csv"), written);
  classview::ClassFolder* classFolder = window_->folder();
  // With watching off, only the explicit rescan below can read the file, so the two comparisons
  // see the state before and after exactly that call.
  classFolder->setWatching(false);
  // The group is looked up by name again on each call, so no reference is kept across the rescan.
  auto shown = [&] {
    return analysis::SheetText(classFolder->groups()[static_cast<std::size_t>(classFolder->indexOf(QStringLiteral("group-01.csv")))].sheet);
  };
  // No events have been processed since the write, so the folder still holds the old sheet.
  ASSERT_EQ(shown(), before);
  classFolder->rescan();
  EXPECT_EQ(shown(), text);
}

TEST_F(ClassWindowTest, RescanWithoutChangesReadsNothing) {
  classview::ClassFolder* classFolder = window_->folder();
  // Files last changed an hour ago: their sizes and times can be trusted.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    std::filesystem::last_write_time(entry.path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  // The result of this first rescan is not checked, because the times have just been changed and
  // the files may be read again; the next one must report no change.
  classFolder->rescan();
  EXPECT_FALSE(classFolder->rescan());
  // The groups are the very objects read at the start.
  const classview::GroupSheet* first = &classFolder->groups().front();
  EXPECT_FALSE(classFolder->rescan());
  EXPECT_EQ(first, &classFolder->groups().front());
}

TEST_F(ClassWindowTest, ClickOnAGroupInTheClassResultSelectsItsRow) {
  classview::ClassResultView* result = window_->resultView();
  ASSERT_FALSE(result->plottedFiles().isEmpty());
  // The last plotted group is used. The same index k serves plottedFiles() and pointPosition(),
  // which must keep the same order.
  const int k = static_cast<int>(result->plottedFiles().size()) - 1;
  const QString file = result->plottedFiles()[k];
  // Lets pending layout and paint events run, so the point's position is the final one.
  QTest::qWait(50);
  QWidget* viewport = result->findChild<QWidget*>(QStringLiteral("classResultChart"));
  ASSERT_TRUE(viewport);
  // pointPosition() answers in the result view's coordinates, while the click below is sent to the
  // chart inside it.
  const QPoint at = viewport->mapFrom(result, result->pointPosition(k).toPoint());
  QTest::mouseClick(static_cast<QAbstractScrollArea*>(viewport)->viewport(), Qt::LeftButton, {}, at);
  // selectedRows() returns the indexes of column 0, so the comparison below relies on the file
  // name being in that column.
  const QModelIndexList selected = window_->table()->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.front().data().toString(), file);
}

TEST_F(ClassWindowTest, DoubleClickOpensTheGroupViewWithItsSkyComparison) {
  const int row = ShownRow(QStringLiteral("group-03.csv"));
  ASSERT_GE(row, 0);
  QTableView* table = window_->table();
  const QRect cell = table->visualRect(table->model()->index(row, ClassTableModel::kFileColumn));
  // A double click as a view takes it: the first click, then the second.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  classview::GroupWindow* group = nullptr;
  // Group windows are found as children of the class window and told apart by file name.
  for (auto* w : window_->findChildren<classview::GroupWindow*>())
    if (w->fileName() == QStringLiteral("group-03.csv")) group = w;
  ASSERT_TRUE(group);
  EXPECT_TRUE(group->isVisible());
  EXPECT_TRUE(group->compareAction()->isChecked());
  const int swapped = swappedRows.front();
  const QString text = group->sheetModel()->index(swapped, notebook::kIoColumn).data().toString();
  EXPECT_TRUE(text.contains(QStringLiteral("Europa?"))) << text.toStdString();
  EXPECT_TRUE(group->suspectsText().contains(QStringLiteral("Suspect readings (6)"))) << group->suspectsText().toStdString();
  // Nothing in the group view edits the sheet.
  const QModelIndex shown = group->table()->model()->index(0, notebook::kIoColumn);
  // Both ways in are checked: the flags keep the view from starting an editor, and setData() must
  // refuse a direct call as well.
  EXPECT_FALSE(group->table()->model()->flags(shown) & Qt::ItemIsEditable);
  EXPECT_FALSE(group->table()->model()->setData(shown, QStringLiteral("9.99")));
  // An error row opens nothing.
  EXPECT_EQ(window_->openGroup(QStringLiteral("group-05.csv")), nullptr);
}

TEST_F(ClassWindowTest, OpenGroupViewFollowsItsFileAndSaysWhenItIsGone) {
  classview::GroupWindow* group = window_->openGroup(QStringLiteral("group-01.csv"));
  ASSERT_TRUE(group);
  analysis::Sheet more = sheets["group-01.csv"];
  // The sheet is cut from 120 rows to 100, so a count of 100 can only come from a fresh read.
  more.rows.resize(100);
  Write("group-01.csv", analysis::SheetText(more));
  EXPECT_TRUE(QTest::qWaitFor([&] { return group->sheetModel()->rowCount() == 100; }, 3000));
  EXPECT_FALSE(group->isStale());
  Write("group-01.csv", BrokenSheetText());
  EXPECT_TRUE(QTest::qWaitFor([&] { return group->isStale(); }, 3000));
  EXPECT_TRUE(group->windowTitle().contains(QStringLiteral("no longer reads"))) << group->windowTitle().toStdString();
  EXPECT_EQ(group->sheetModel()->rowCount(), 100) << "the sheet stays as last read";
  // The window has to recover by itself once the file reads again; it is not reopened here.
  Write("group-01.csv", analysis::SheetText(more));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !group->isStale(); }, 3000));
  std::filesystem::remove(Path("group-01.csv"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return group->isStale(); }, 3000));
  // The title tells a removed file from one that no longer reads, though isStale() is true for
  // both.
  EXPECT_TRUE(group->windowTitle().contains(QStringLiteral("removed"))) << group->windowTitle().toStdString();
}

TEST_F(ClassWindowTest, EnterOnARowOpensItsGroupAsADoubleClickDoes) {
  QTableView* table = window_->table();
  table->setFocus();
  const int row = ShownRow(QStringLiteral("group-02.csv"));
  // Return acts on the current cell, so it is set first.
  table->setCurrentIndex(table->model()->index(row, ClassTableModel::kFileColumn));
  QTest::keyClick(table, Qt::Key_Return);
  classview::GroupWindow* group = nullptr;
  for (auto* w : window_->findChildren<classview::GroupWindow*>())
    if (w->fileName() == QStringLiteral("group-02.csv")) group = w;
  ASSERT_TRUE(group);
  EXPECT_TRUE(group->isVisible());
  // Again: the same window comes to the front, no second one.
  QTest::keyClick(table, Qt::Key_Return);
  int views = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (auto* w : window_->findChildren<classview::GroupWindow*>()) views += w->fileName() == QStringLiteral("group-02.csv");
  EXPECT_EQ(views, 1);
}

// A file's bytes and modification time.
struct FileState {
  std::string bytes;
  std::filesystem::file_time_type modified;
  bool operator==(const FileState&) const = default;
};
// Subfolders are not entered. The map is keyed by file name, so comparing two states also shows
// files added, removed or renamed, whatever order the directory is listed in.
std::map<std::string, FileState> FolderState(const std::filesystem::path& folder) {
  std::map<std::string, FileState> state;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    state[entry.path().filename().string()] = {testsupport::ReadText(entry.path()), entry.last_write_time()};
  return state;
}

TEST_F(ClassWindowTest, SessionLeavesEveryFileOfTheFolderAsItWas) {
  const auto before = FolderState(folder.Path());
  window_->table()->sortByColumn(ClassTableModel::kMassColumn, Qt::DescendingOrder);
  for (const char* file : {"group-01.csv", "group-03.csv", "group-04.csv"}) {
    classview::GroupWindow* group = window_->openGroup(QString::fromLatin1(file));
    ASSERT_TRUE(group);
    group->compareAction()->setChecked(false);
    group->compareAction()->setChecked(true);
    // Typing, Return and Delete would change a cell in an editable table; here they must leave no
    // trace on disk.
    QTest::keyClicks(group->table(), QStringLiteral("1.23"));
    QTest::keyClick(group->table(), Qt::Key_Return);
    QTest::keyClick(group->table(), Qt::Key_Delete);
    group->close();
  }
  window_->folder()->rescan();
  // Waits beyond one rescan period, so the periodic rescan has its turn as well as the explicit
  // one.
  QTest::qWait(classview::ClassFolder::kRescanMs + 200);
  window_->close();
  // The window is destroyed before the folder is compared, so a write made while closing or in a
  // destructor would be caught too.
  window_.reset();
  EXPECT_TRUE(FolderState(folder.Path()) == before);
}

}  // namespace
}  // namespace classtest
