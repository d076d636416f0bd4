// The sheet's file kept safe by the notebook's document: opening leaves the
// file as it is, a change rewrites only what changed, undo gives the file's
// bytes back; readings not on disk are told; a sheet the user may not write,
// a folder the user may not write, links, owner, group and mode; another
// program's change seen while idle.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "notebook/sheetdocument.h"
#include "notebook/sheetmodel.h"
#include "tests/support/filebytes.h"
#include "tests/support/workingfolder.h"

namespace notebooktest {
namespace {

using notebook::kIoColumn;

// The bytes mix a byte order mark, decimal commas, times with and without seconds, both "\r\n" and
// "\n", and a last line with no line end. A save that evened out one of these would differ from
// this string, so the tests compare the whole file and not single fields. The data rows are 0 to 2
// in the model.
const std::string kSemicolonSheet =
    "\xEF\xBB\xBF# names: Ann; Bo\r\n"
    "date;time_ut;io;europa;ganymede;callisto;sky;note\r\n"
    "2031-02-14;00:00:30,5;-2,1;;;;;\r\n"
    "2031-02-15;00:00;1,84E;;;;;\n"
    "2031-02-16;00:00;0,5;;;;;";

// Gives each test a fresh folder and a document with no window around it. The tests edit through
// the model and then read the file back from disk, so they check what was really written and not
// what the document believes.
class DocumentSafety : public ::testing::Test {
 protected:
  DocumentSafety()
      : settings_(QString::fromStdString(folder_.PathOf("notebook.ini")), QSettings::IniFormat),
        document_(std::make_unique<notebook::SheetDocument>(&settings_)) {}

  std::string Path(const std::string& name) const { return folder_.PathOf(name); }
  QString QPath(const std::string& name) const { return QString::fromStdString(Path(name)); }
  // Asked of the document at each use, so no test keeps a model pointer across open(), saveAs() or
  // reload().
  notebook::SheetModel* Model() const { return document_->model(); }

  // Writes `bytes` as a file dated an hour ago, so that any write shows in
  // its modification time.
  void PlaceFile(const std::string& name, const std::string& bytes) {
    // Writing comes first: it sets the modification time itself and would undo the back-dating.
    testsupport::WriteBytes(Path(name), bytes);
    std::filesystem::last_write_time(Path(name), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }
  std::filesystem::file_time_type MTime(const std::string& name) const {
    return std::filesystem::last_write_time(Path(name));
  }

  // The order of these members matters. The settings file's path comes from folder_, and document_
  // is given a pointer to settings_, so each must be built after the one it uses and destroyed
  // before it.
  testsupport::TempFolder folder_;
  QSettings settings_;
  std::unique_ptr<notebook::SheetDocument> document_;
};

TEST_F(DocumentSafety, OpeningASheetRewroteIt) {
  PlaceFile("group.csv", kSemicolonSheet);
  const auto before = MTime("group.csv");
  ASSERT_TRUE(document_->open(QPath("group.csv"))) << document_->lastProblem().toStdString();
  // Runs the event loop for a moment, so that a write put off to a timer or a queued call would
  // happen before the checks.
  QTest::qWait(50);
  EXPECT_EQ(testsupport::ReadText(Path("group.csv")), kSemicolonSheet);
  // A rewrite with the same bytes passes the text check above and shows only here.
  EXPECT_EQ(MTime("group.csv"), before);
  EXPECT_TRUE(document_->everythingOnDisk());
}

TEST_F(DocumentSafety, OneChangeRewroteEveryLineOfASemicolonSheet) {
  PlaceFile("group.csv", kSemicolonSheet);
  ASSERT_TRUE(document_->open(QPath("group.csv")));
  const int row = 2;  // the 16th
  // Typed with a point, while this sheet writes decimals with a comma: 0.75 has to reach the file
  // as 0,75. The row is also the one without a line end, which must not gain one.
  ASSERT_TRUE(Model()->editCell(row, kIoColumn, QStringLiteral("0.75")));
  EXPECT_EQ(testsupport::ReadText(Path("group.csv")),
            "\xEF\xBB\xBF# names: Ann; Bo\r\n"
            "date;time_ut;io;europa;ganymede;callisto;sky;note\r\n"
            "2031-02-14;00:00:30,5;-2,1;;;;;\r\n"
            "2031-02-15;00:00;1,84E;;;;;\n"
            "2031-02-16;00:00;0,75;;;;;");
  EXPECT_TRUE(document_->everythingOnDisk());
}

TEST_F(DocumentSafety, UndoToTheOpenedSheetGaveOtherBytes) {
  PlaceFile("group.csv", kSemicolonSheet);
  ASSERT_TRUE(document_->open(QPath("group.csv")));
  ASSERT_TRUE(Model()->editCell(0, kIoColumn, QStringLiteral("-2.25")));
  Model()->addRow();
  // Proves that the changes reached the file. Without it the last check would also pass if nothing
  // had ever been written.
  ASSERT_NE(testsupport::ReadText(Path("group.csv")), kSemicolonSheet);
  while (document_->undoStack()->canUndo()) document_->undoStack()->undo();
  EXPECT_EQ(testsupport::ReadText(Path("group.csv")), kSemicolonSheet);
}

// A comma sheet of two nights.
const std::string kCommaSheet =
    "# names: Ann\n"
    "date,time_ut,io,europa,ganymede,callisto,sky,note\n"
    "2031-02-14,00:00,1.5,,,,,\n"
    "2031-02-15,00:00,2.0,,,,,\n";

// The word struct is needed in the return type because stat also names the function. If the call
// fails, the test is marked failed but goes on with a zeroed result.
struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

TEST_F(DocumentSafety, SavingBrokeTheSheetsHardLinks) {
  PlaceFile("group.csv", kCommaSheet);
  // Two names for one file. A save that puts a new file in place of group.csv would leave
  // shared.csv with the old bytes.
  std::filesystem::create_hard_link(Path("group.csv"), Path("shared.csv"));
  ASSERT_TRUE(document_->open(QPath("group.csv")));
  ASSERT_TRUE(Model()->editCell(0, kIoColumn, QStringLiteral("1.75")));
  const std::string written = testsupport::ReadText(Path("group.csv"));
  EXPECT_NE(written.find("1.75"), std::string::npos);
  EXPECT_EQ(testsupport::ReadText(Path("shared.csv")), written);
  // Equal text could also come from two separate files; the same inode and a link count of 2 show
  // that the link itself is still there.
  EXPECT_EQ(StatOf(Path("group.csv")).st_ino, StatOf(Path("shared.csv")).st_ino);
  EXPECT_EQ(StatOf(Path("group.csv")).st_nlink, 2u);
}

TEST_F(DocumentSafety, SavingChangedASharedSheetsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another owner takes root";
  PlaceFile("group.csv", kCommaSheet);
  const uid_t owner = 65534;  // nobody
  const gid_t group = 65534;
  ASSERT_EQ(::chown(Path("group.csv").c_str(), owner, group), 0);
  // Mode 0664 lets the group write, a bit that the common umask 022 takes from a newly made file
  // (0644). Together with the foreign owner this makes a sheet replaced by a fresh file of root's
  // show up.
  ASSERT_EQ(::chmod(Path("group.csv").c_str(), 0664), 0);
  ASSERT_TRUE(document_->open(QPath("group.csv")));
  ASSERT_TRUE(Model()->editCell(0, kIoColumn, QStringLiteral("1.75")));
  // Makes sure a save took place; an unwritten file would keep its owner and mode anyway.
  ASSERT_NE(testsupport::ReadText(Path("group.csv")).find("1.75"), std::string::npos);
  const struct stat after = StatOf(Path("group.csv"));
  EXPECT_EQ(after.st_uid, owner);
  EXPECT_EQ(after.st_gid, group);
  // The mask drops the file type bits and keeps the permission, set-id and sticky bits: 0100664
  // becomes 0664.
  EXPECT_EQ(after.st_mode & 07777, 0664u);
}

// These need a user whom the file's mode binds: root may write any file and
// folder. The test list runs them again as the user nobody.
TEST_F(DocumentSafety, AsAUserAReadOnlySheetWasOverwrittenByTheFirstKeystroke) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write a read-only file; run as a user";
  PlaceFile("group.csv", kCommaSheet);
  ASSERT_EQ(::chmod(Path("group.csv").c_str(), 0444), 0);
  const auto before = MTime("group.csv");
  ASSERT_TRUE(document_->open(QPath("group.csv")));
  QSignalSpy refused(document_.get(), &notebook::SheetDocument::editRefused);
  EXPECT_TRUE(document_->readOnly());
  Model()->editCell(0, kIoColumn, QStringLiteral("1.75"));
  EXPECT_EQ(testsupport::ReadText(Path("group.csv")), kCommaSheet);
  EXPECT_EQ(MTime("group.csv"), before);
  // The model still shows the old reading, 1.5 in the file, with two decimals.
  EXPECT_EQ(Model()->index(0, kIoColumn).data().toString(), QStringLiteral("1.50"));
  ASSERT_EQ(refused.count(), 1);
  // The first argument of the first signal is the reason given to the user.
  EXPECT_TRUE(refused.front().front().toString().contains(QStringLiteral("Save As")));
  // Save As goes on in a file that may be written.
  ASSERT_TRUE(document_->saveAs(QPath("copy.csv")));
  EXPECT_FALSE(document_->readOnly());
  EXPECT_TRUE(Model()->editCell(0, kIoColumn, QStringLiteral("1.75")));
  EXPECT_NE(testsupport::ReadText(Path("copy.csv")).find("1.75"), std::string::npos);
}

TEST_F(DocumentSafety, AsAUserASheetInAFolderThatTakesNoNewFileWasNeverSaved) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write in any folder; run as a user";
  std::filesystem::create_directory(Path("locked"));
  PlaceFile("locked/group.csv", kCommaSheet);
  // Mode 0555 forbids making or renaming files in the folder, while the sheet itself stays
  // writable. A save through a temporary file cannot work here, only writing into the sheet. The
  // sheet must therefore be placed before the folder is locked.
  ASSERT_EQ(::chmod(Path("locked").c_str(), 0555), 0);
  ASSERT_TRUE(document_->open(QPath("locked/group.csv")));
  QSignalSpy status(document_.get(), &notebook::SheetDocument::status);
  QSignalSpy problem(document_.get(), &notebook::SheetDocument::problem);
  ASSERT_TRUE(Model()->editCell(0, kIoColumn, QStringLiteral("1.75")));
  ::chmod(Path("locked").c_str(), 0755);
  // Writing in place counts as success: it is told as a status, not as a problem.
  EXPECT_EQ(problem.count(), 0);
  EXPECT_NE(testsupport::ReadText(Path("locked/group.csv")).find("1.75"), std::string::npos);
  ASSERT_GE(status.count(), 1);
  EXPECT_TRUE(status.back().front().toString().contains(QStringLiteral("crash-safe")));
  EXPECT_TRUE(document_->everythingOnDisk());
}

TEST_F(DocumentSafety, AnotherProgramsChangeWasSeenOnlyAtTheNextWrite) {
  PlaceFile("group.csv", kCommaSheet);
  ASSERT_TRUE(document_->open(QPath("group.csv")));
  QSignalSpy stopped(document_.get(), &notebook::SheetDocument::writesStoppedChanged);
  testsupport::WriteBytes(Path("group.csv"), kCommaSheet + "2031-02-16,00:00,2.5,,,,,\n");
  // Nothing typed: the banner comes from watching the file.
  ASSERT_TRUE(QTest::qWaitFor([&] { return document_->writesStopped(); }, 5000));
  EXPECT_TRUE(document_->conflictText().contains(QStringLiteral("changed by another program")));
  EXPECT_GE(stopped.count(), 1);
}

TEST_F(DocumentSafety, ADeletedSheetWasCalledNotAReadingsSheetOnReload) {
  PlaceFile("group.csv", kCommaSheet);
  ASSERT_TRUE(document_->open(QPath("group.csv")));
  std::filesystem::remove(Path("group.csv"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return document_->writesStopped(); }, 5000));
  EXPECT_TRUE(document_->conflictText().contains(QStringLiteral("was deleted"))) << document_->conflictText().toStdString();
  // Set up after the deletion was noticed, so that the count below holds just what reload()
  // reports.
  QSignalSpy problem(document_.get(), &notebook::SheetDocument::problem);
  EXPECT_FALSE(document_->reload());
  ASSERT_EQ(problem.count(), 1);
  const QString text = problem.front().at(1).toString();
  EXPECT_FALSE(text.contains(QStringLiteral("not a readings sheet"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("was deleted"))) << text.toStdString();
  // What was typed is kept, and not on disk.
  Model()->editCell(0, kIoColumn, QStringLiteral("1.75"));
  EXPECT_FALSE(document_->everythingOnDisk());
  // Typing must not bring the deleted sheet back.
  EXPECT_FALSE(std::filesystem::exists(Path("group.csv")));
}

TEST_F(DocumentSafety, NamesTypedBeforeThereWasASheetWereLost) {
  const QString documents = QPath("Documents");
  document_->setFirstSheetFolder(documents);
  // Yesterday's first sheet already has today's name: the next is -2.
  const QString first = notebook::SheetDocument::FirstSheetPath(documents, QDateTime::currentDateTimeUtc().date());
  // Made after the path was asked for, so first is the name without a number; the file written
  // there then takes that name.
  std::filesystem::create_directory(Path("Documents"));
  testsupport::WriteBytes(first.toStdString(), kCommaSheet);
  // Setting names with no sheet open is what starts one. It may open later from the event loop,
  // hence the wait.
  Model()->setGroupNames(QStringLiteral("Ann Lee; Bo Chan"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return document_->isOpen(); }, 3000));
  EXPECT_TRUE(document_->path().endsWith(QStringLiteral("-2.csv"))) << document_->path().toStdString();
  EXPECT_TRUE(document_->path().startsWith(documents));
  EXPECT_NE(testsupport::ReadText(document_->path().toStdString()).find("# names: Ann Lee; Bo Chan"),
            std::string::npos);
  EXPECT_TRUE(document_->everythingOnDisk());
  // The sheet that already had the name keeps its bytes.
  EXPECT_EQ(testsupport::ReadText(first.toStdString()), kCommaSheet);
}

TEST(FirstSheetPath, IsReadingsAndTheDateThenTheFirstFreeNumber) {
  testsupport::TempFolder folder;
  const QString at = QString::fromStdString(folder.Path().string());
  const QDate day(2031, 2, 14);
  EXPECT_EQ(notebook::SheetDocument::FirstSheetPath(at, day), at + QStringLiteral("/readings-2031-02-14.csv"));
  // The content is no readings sheet, as a name counts as taken by the file's mere existence. With
  // the plain name and -2 taken, the result is -3.
  testsupport::WriteBytes(folder.PathOf("readings-2031-02-14.csv"), std::string("x"));
  testsupport::WriteBytes(folder.PathOf("readings-2031-02-14-2.csv"), std::string("x"));
  EXPECT_EQ(notebook::SheetDocument::FirstSheetPath(at, day), at + QStringLiteral("/readings-2031-02-14-3.csv"));
}

}  // namespace
}  // namespace notebooktest
