// The sheet's file kept safe by the notebook's document: opening leaves the
// file as it is, a change rewrites only what changed, undo gives the file's
// bytes back; readings not on disk are told; a sheet the user may not write,
// a folder the user may not write, links, owner, group and mode; another
// program's change seen while idle.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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

const std::string kSemicolonSheet =
    "\xEF\xBB\xBF# names: Ann; Bo\r\n"
    "date;time_ut;io;europa;ganymede;callisto;sky;note\r\n"
    "2031-02-14;00:00:30,5;-2,1;;;;;\r\n"
    "2031-02-15;00:00;1,84E;;;;;\n"
    "2031-02-16;00:00;0,5;;;;;";

class DocumentSafety : public ::testing::Test {
 protected:
  DocumentSafety()
      : settings_(QString::fromStdString(folder_.PathOf("notebook.ini")), QSettings::IniFormat),
        document_(std::make_unique<notebook::SheetDocument>(&settings_)) {}

  std::string Path(const std::string& name) const { return folder_.PathOf(name); }
  QString QPath(const std::string& name) const { return QString::fromStdString(Path(name)); }
  notebook::SheetModel* Model() const { return document_->model(); }

  // Writes `bytes` as a file dated an hour ago, so that any write shows in
  // its modification time.
  void PlaceFile(const std::string& name, const std::string& bytes) {
    testsupport::WriteBytes(Path(name), bytes);
    std::filesystem::last_write_time(Path(name), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }
  std::filesystem::file_time_type MTime(const std::string& name) const {
    return std::filesystem::last_write_time(Path(name));
  }

  testsupport::TempFolder folder_;
  QSettings settings_;
  std::unique_ptr<notebook::SheetDocument> document_;
};

TEST_F(DocumentSafety, OpeningASheetRewroteIt) {
  PlaceFile("group.csv", kSemicolonSheet);
  const auto before = MTime("group.csv");
  ASSERT_TRUE(document_->open(QPath("group.csv"))) << document_->lastProblem().toStdString();
  QTest::qWait(50);
  EXPECT_EQ(testsupport::ReadText(Path("group.csv")), kSemicolonSheet);
  EXPECT_EQ(MTime("group.csv"), before);
  EXPECT_TRUE(document_->everythingOnDisk());
}

TEST_F(DocumentSafety, OneChangeRewroteEveryLineOfASemicolonSheet) {
  PlaceFile("group.csv", kSemicolonSheet);
  ASSERT_TRUE(document_->open(QPath("group.csv")));
  const int row = 2;  // the 16th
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
  ASSERT_NE(testsupport::ReadText(Path("group.csv")), kSemicolonSheet);
  while (document_->undoStack()->canUndo()) document_->undoStack()->undo();
  EXPECT_EQ(testsupport::ReadText(Path("group.csv")), kSemicolonSheet);
}

}  // namespace
}  // namespace notebooktest
