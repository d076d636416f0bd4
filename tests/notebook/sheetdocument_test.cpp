// The notebook's document without a window: opening, starting and saving a
// sheet, the file after each change, another program's change, the recent
// list, the fit's results and periodograms as its signals give them.
#include "notebook/sheetdocument.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <filesystem>
#include <memory>
#include <string>

#include "analysis/fit.h"
#include "analysis/sheet.h"
#include "notebook/sheetmodel.h"
#include "tests/notebook/skysheet.h"
#include "tests/support/filebytes.h"
#include "tests/support/workingfolder.h"

namespace notebooktest {
namespace {

using notebook::kIoColumn;

// Three nights of a group's readings.
analysis::Sheet ThreeNights() {
  analysis::Sheet sheet;
  sheet.notes = {"# names: Ann Lee; Bo Chan", "# table: 7"};
  for (int i = 0; i < 3; ++i) {
    analysis::Reading r;
    // The nights are 16, 17 and 18 December 1992 at 0h UT, with Io at -1.0, 0.0 and 1.0. The paste
    // test counts on 17 December being row 1.
    r.instant = analysis::Instant{1992, 12, 16 + i, 0, 0, 0.0};
    r.moons[0] = {analysis::MoonCell::Kind::Number, -1.0 + i};
    sheet.rows.push_back(r);
  }
  return sheet;
}

// The members' order matters: they are built as declared and destroyed in reverse. So settings_
// can take its path from folder_, and document_, which is handed a pointer to settings_, goes
// before the settings and the folder do. The settings are a file inside the temporary folder,
// which keeps the recent list of whoever runs the tests out of them.
class SheetDocument : public ::testing::Test {
 protected:
  SheetDocument()
      : settings_(QString::fromStdString(folder_.PathOf("notebook.ini")), QSettings::IniFormat),
        document_(std::make_unique<notebook::SheetDocument>(&settings_)) {}

  std::string Path(const std::string& name) const { return folder_.PathOf(name); }
  QString QPath(const std::string& name) const { return QString::fromStdString(Path(name)); }
  notebook::SheetModel* Model() const { return document_->model(); }

  // The bytes are written before the open, so a second call with the same name starts from a fresh
  // file. ASSERT_TRUE leaves this helper but not the test that called it: after a failed open the
  // test runs on with the failure recorded.
  void OpenSheet(const analysis::Sheet& sheet, const std::string& name = "group.csv") {
    testsupport::WriteBytes(Path(name), analysis::SheetText(sheet));
    ASSERT_TRUE(document_->open(QPath(name))) << document_->lastProblem().toStdString();
  }
  // The sheet's file must hold exactly the sheet the document has.
  void ExpectFileIsSheet(const std::string& name = "group.csv") const {
    // No events are run before the file is read, so a change made just before this call must have
    // been written by the time it returned.
    EXPECT_EQ(testsupport::ReadText(Path(name)), analysis::SheetText(document_->sheet()));
  }
  // qWaitFor runs the event loop while it polls, so signals and queued calls still arrive. It ends
  // as soon as the results are current and gives false at the timeout; callers assert on it
  // because they read lastResults() next.
  bool WaitForResults(int timeoutMs = 10000) {
    return QTest::qWaitFor([&] { return document_->resultsCurrent(); }, timeoutMs);
  }

  testsupport::TempFolder folder_;
  QSettings settings_;
  std::unique_ptr<notebook::SheetDocument> document_;
};

TEST_F(SheetDocument, ANewSheetHasTheGroupsNotesAndOneRowTodayAt0hUt) {
  // The spies are attached before create() so that they catch the signals it sends itself; each of
  // the three must come exactly once.
  QSignalSpy opened(document_.get(), &notebook::SheetDocument::opened);
  QSignalSpy path(document_.get(), &notebook::SheetDocument::pathChanged);
  QSignalSpy changed(document_.get(), &notebook::SheetDocument::changed);
  // The UTC date is taken on both sides of the create, since midnight may pass in between; the new
  // row may bear either date.
  const QDate before = QDateTime::currentDateTimeUtc().date();
  ASSERT_TRUE(document_->create(QPath("new.csv")));
  const QDate after = QDateTime::currentDateTimeUtc().date();
  EXPECT_TRUE(document_->isOpen());
  EXPECT_EQ(document_->path(), QPath("new.csv"));
  EXPECT_EQ(opened.count(), 1);
  ASSERT_EQ(path.count(), 1);
  EXPECT_EQ(path.front().front().toString(), QPath("new.csv"));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(document_->undoStack()->count(), 0) << "a new sheet is no change to undo";
  // The file is read back, rather than the document's own sheet, to show that create() has already
  // written it.
  const analysis::SheetReadResult read = analysis::ReadSheetFile(Path("new.csv"));
  ASSERT_TRUE(read.sheet) << read.error.Text();
  EXPECT_EQ(read.sheet->notes, (std::vector<std::string>{"# names: ", "# table: "}));
  ASSERT_EQ(read.sheet->rows.size(), 1u);
  const analysis::Instant first = read.sheet->rows[0].instant;
  const QDate day(first.year, first.month, first.day);
  EXPECT_TRUE(day == before || day == after) << analysis::FormatDate(first);
  EXPECT_EQ(analysis::FormatTime(first), "00:00:00");
}

TEST_F(SheetDocument, EveryChangeAndItsUndoReachTheFile) {
  OpenSheet(ThreeNights());
  ASSERT_TRUE(Model()->editCell(0, kIoColumn, "-1.84"));
  ExpectFileIsSheet();
  Model()->addRow();
  ExpectFileIsSheet();
  EXPECT_EQ(analysis::ReadSheetFile(Path("group.csv")).sheet->rows.size(), 4u);
  // The first undo takes back the added row, the second turns Io's -1.84 back into -1.0. Each must
  // write the file too, which then equals the starting text byte for byte.
  document_->undoStack()->undo();
  document_->undoStack()->undo();
  EXPECT_EQ(testsupport::ReadText(Path("group.csv")), analysis::SheetText(ThreeNights()));
}

TEST_F(SheetDocument, AFileThatIsNoSheetIsNotOpenedNorWritten) {
  OpenSheet(ThreeNights());
  QSignalSpy problem(document_.get(), &notebook::SheetDocument::problem);
  const std::string bad = "date,time_ut,io\n1993-02-30,00:00,1.0\n";
  testsupport::WriteBytes(Path("bad.csv"), bad);
  EXPECT_FALSE(document_->open(QPath("bad.csv")));
  EXPECT_TRUE(document_->lastProblem().contains("line 2")) << document_->lastProblem().toStdString();
  EXPECT_TRUE(document_->lastProblem().contains("date")) << document_->lastProblem().toStdString();
  ASSERT_EQ(problem.count(), 1);
  EXPECT_EQ(problem.front().at(1).toString(), document_->lastProblem());
  EXPECT_EQ(document_->path(), QPath("group.csv")) << "the open sheet stays";
  // An edit after the refused open shows where writes go now: to group.csv, while bad.csv keeps
  // its bytes.
  ASSERT_TRUE(Model()->editCell(0, kIoColumn, "1.0"));
  EXPECT_EQ(testsupport::ReadText(Path("bad.csv")), bad);
  ExpectFileIsSheet();
}

TEST_F(SheetDocument, AChangeByAnotherProgramStopsTheWritesUntilReloadOrSaveAs) {
  OpenSheet(ThreeNights());
  QSignalSpy stopped(document_.get(), &notebook::SheetDocument::writesStoppedChanged);
  analysis::Sheet theirs = ThreeNights();
  // The other program changes row 0's note and the edit below changes row 1's Io. The two do not
  // overlap, yet the write must be held back, for it would replace the whole file and lose the
  // note.
  theirs.rows[0].note = "changed elsewhere";
  const std::string theirText = analysis::SheetText(theirs);
  testsupport::WriteBytes(Path("group.csv"), theirText);
  // The edit itself succeeds, as the model takes it; what is held back is the write to the file.
  ASSERT_TRUE(Model()->editCell(1, kIoColumn, "0.42"));
  EXPECT_TRUE(document_->writesStopped());
  ASSERT_EQ(stopped.count(), 1);
  EXPECT_TRUE(stopped.front().at(0).toBool());
  EXPECT_TRUE(document_->conflictText().contains("group.csv"));
  EXPECT_EQ(stopped.front().at(1).toString(), document_->conflictText());
  EXPECT_EQ(testsupport::ReadText(Path("group.csv")), theirText) << "nothing is written";
  ASSERT_TRUE(document_->reload());
  EXPECT_FALSE(document_->writesStopped());
  EXPECT_FALSE(stopped.back().at(0).toBool());
  EXPECT_EQ(Model()->index(0, notebook::kNoteColumn).data(Qt::EditRole).toString(), "changed elsewhere");
  // The same edit made again now reaches the file, so the reload has put the document back in step
  // with the disk.
  ASSERT_TRUE(Model()->editCell(1, kIoColumn, "0.42"));
  ExpectFileIsSheet();
}

TEST_F(SheetDocument, ASheetReachedThroughALinkStaysLinked) {
  std::filesystem::create_directory(folder_.Path() / "kept");
  testsupport::WriteBytes(Path("kept/group.csv"), analysis::SheetText(ThreeNights()));
  // The link's target is relative, so it is resolved from the folder that holds the link and not
  // from the test's working directory.
  std::filesystem::create_symlink("kept/group.csv", Path("link.csv"));
  ASSERT_TRUE(document_->open(QPath("link.csv")));
  ASSERT_TRUE(Model()->editCell(0, kIoColumn, "-1.84"));
  // The second edit is needed: if the first write through the link were later taken for another
  // program's change, the writes would stop here.
  ASSERT_TRUE(Model()->editCell(1, kIoColumn, "0.5"));
  EXPECT_FALSE(document_->writesStopped());
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.csv")));
  ExpectFileIsSheet("kept/group.csv");
}

TEST_F(SheetDocument, APasteGoesWhereItsKindSays) {
  EXPECT_TRUE(document_->paste("1.5", 0, kIoColumn).message.isEmpty()) << "no sheet, nothing pasted";
  OpenSheet(ThreeNights());
  auto cell = [&](int row, int column) { return Model()->index(row, column).data(Qt::EditRole).toString(); };
  // A reading from the view goes to its instant's row, whatever the current cell.
  notebook::PasteOutcome outcome = document_->paste("1992-12-17,00:00:00,Io,-1.73\n", 0, notebook::kNoteColumn);
  EXPECT_FALSE(outcome.refused) << outcome.message.toStdString();
  // Rows count from 0, so 17 December is row 1, although the current cell handed in is row 0's
  // note.
  EXPECT_EQ(outcome.row, 1);
  EXPECT_EQ(cell(1, kIoColumn), "-1.73");
  // With the moon's field left empty the text is still taken for a reading, and refused for the
  // missing name rather than put into the note as a block.
  outcome = document_->paste("1992-12-17,00:00:00,,-1.73", 0, notebook::kNoteColumn);
  EXPECT_TRUE(outcome.refused);
  EXPECT_TRUE(outcome.message.contains("moon's name")) << outcome.message.toStdString();
  // A block goes to the current cell, or below the last row without one.
  outcome = document_->paste("0.50\t1.25W\n0.75\txyz\n", 1, kIoColumn);
  // The block starts at row 1's Io, so 0.50 and 1.25W fall in row 1, 0.75 and xyz in row 2. The
  // one cell not taken is xyz: Europa stays empty there while 0.50 is kept. A paste taken in part
  // therefore also counts as refused.
  EXPECT_TRUE(outcome.refused);
  EXPECT_TRUE(outcome.message.startsWith("1 pasted cell not taken")) << outcome.message.toStdString();
  EXPECT_EQ(cell(1, kIoColumn), "0.50");
  EXPECT_EQ(cell(2, notebook::kEuropaColumn), "");
  // Row and column -1 mean no current cell. The block then makes a fourth row, its fields going to
  // the date, the time and Io.
  outcome = document_->paste("1993-01-05\t00:00\t2.00\n", -1, -1);
  EXPECT_EQ(outcome.message, "Pasted.");
  ASSERT_EQ(Model()->rowCount(), 4);
  EXPECT_EQ(cell(3, kIoColumn), "2.00");
  ExpectFileIsSheet();
}

TEST_F(SheetDocument, TheRecentListHoldsTheLastEightSheetsLatestFirst) {
  QSignalSpy changed(document_.get(), &notebook::SheetDocument::recentFilesChanged);
  for (int i = 1; i <= 10; ++i) OpenSheet(ThreeNights(), "sheet" + std::to_string(i) + ".csv");
  OpenSheet(ThreeNights(), "sheet5.csv");
  ASSERT_TRUE(document_->saveAs(QPath("saved.csv")));
  // Ten sheets opened, sheet5 opened again and one save under a new name make 12 signals.
  EXPECT_EQ(changed.count(), 12);
  QStringList expected = {QPath("saved.csv"), QPath("sheet5.csv")};
  // Opening sheet5 again moves it up instead of listing it twice, so the loop skips it. After
  // saved and sheet5 come 10, 9, 8, 7, 6 and 4, which makes eight; 3, 2 and 1 have dropped off.
  for (int i = 10; expected.size() < notebook::SheetDocument::kRecentFileCount; --i)
    if (i != 5) expected << QPath("sheet" + std::to_string(i) + ".csv");
  EXPECT_EQ(document_->recentFiles(), expected);
  // The list is kept in the settings, for the next document.
  notebook::SheetDocument next(&settings_);
  EXPECT_EQ(next.recentFiles(), expected);
}

TEST_F(SheetDocument, ResultsAndPeriodogramsFollowTheLatestSheetAndTheChosenMoon) {
  QSignalSpy results(document_.get(), &notebook::SheetDocument::resultsUpdated);
  QSignalSpy periodograms(document_.get(), &notebook::SheetDocument::periodogramChanged);
  const analysis::Sheet sheet = MonthSheet();
  OpenSheet(sheet);
  ASSERT_TRUE(WaitForResults());
  ASSERT_GE(results.count(), 1);
  EXPECT_FALSE(document_->lastResults()->checked);
  ASSERT_GE(periodograms.count(), 1);
  EXPECT_EQ(periodograms.back().at(0).value<analysis::Moon>(), analysis::Moon::Io);

  // Another moon's periodogram is the one the analysis computes for it.
  periodograms.clear();
  document_->setPeriodogramMoon(analysis::Moon::Europa);
  // No events are run between the choice and this count, so the signal must be sent from within
  // setPeriodogramMoon().
  ASSERT_EQ(periodograms.count(), 1);
  EXPECT_EQ(periodograms.front().at(0).value<analysis::Moon>(), analysis::Moon::Europa);
  const auto shown = periodograms.front().at(1).value<analysis::Periodogram>();
  // The direct computation takes the sheet that came with the results, so both sides start from
  // the same input and the numbers can be compared exactly.
  const analysis::Periodogram direct = analysis::ComputePeriodogram(document_->lastResults()->sheet,
                                                                    analysis::Moon::Europa);
  EXPECT_EQ(shown.periodsDays, direct.periodsDays);
  EXPECT_EQ(shown.chosenPeriodDays, direct.chosenPeriodDays);
  document_->setPeriodogramMoon(analysis::Moon::Europa);
  EXPECT_EQ(periodograms.count(), 1) << "the same moon again changes nothing";

  // The check against the sky is asked for with the next sheet handed in.
  document_->setCheckWanted(true);
  // The results must stop being current as soon as the check is asked for. Otherwise this wait
  // would end at once with the old, unchecked ones.
  ASSERT_TRUE(WaitForResults());
  EXPECT_TRUE(document_->lastResults()->checked);
  // The moon chosen earlier goes along with the new fit, which does not fall back to Io.
  EXPECT_EQ(document_->lastResults()->periodogramMoon, analysis::Moon::Europa);
}

}  // namespace
}  // namespace notebooktest
