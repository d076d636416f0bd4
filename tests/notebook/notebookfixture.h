// A notebook window on a sheet in a scratch folder, with its settings kept
// in that folder, and the helpers the notebook's tests share.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>
#include <string>

#include "analysis/check.h"
#include "analysis/sheet.h"
#include "notebook/mainwindow.h"
#include "notebook/sheetdocument.h"
#include "notebook/sheetmodel.h"
#include "notebook/sheettableview.h"
#include "tests/notebook/skysheet.h"
#include "tests/support/filebytes.h"
#include "tests/support/workingfolder.h"

namespace notebooktest {

inline analysis::Instant At(int year, int month, int day, int hour = 0, int minute = 0, double second = 0) {
  analysis::Instant i;
  i.year = year;
  i.month = month;
  i.day = day;
  i.hour = hour;
  i.minute = minute;
  i.second = second;
  return i;
}

class NotebookTest : public ::testing::Test {
 protected:
  void SetUp() override { StartWindow(); }
  void TearDown() override { StopWindow(); }

  void StartWindow() {
    settings_ = std::make_unique<QSettings>(QString::fromStdString(folder_.PathOf("notebook.ini")),
                                            QSettings::IniFormat);
    window_ = std::make_unique<notebook::MainWindow>(settings_.get());
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // Keys go to the focus widget, which an inactive window does not have.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  void StopWindow() {
    if (window_) window_->close();
    window_.reset();
    settings_.reset();
  }

  std::string Path(const std::string& name) const { return folder_.PathOf(name); }
  QString QPath(const std::string& name) const { return QString::fromStdString(Path(name)); }

  // Writes a sheet to the scratch folder and opens it.
  void OpenSheet(const analysis::Sheet& sheet, const std::string& name = "group.csv") {
    testsupport::WriteBytes(Path(name), analysis::SheetText(sheet));
    ASSERT_TRUE(Document()->open(QPath(name))) << Document()->lastProblem().toStdString();
  }

  notebook::SheetDocument* Document() const { return window_->document(); }
  notebook::SheetModel* Model() const { return Document()->model(); }
  // The window's parts, found as a user finds them: by their kind, or by
  // their name where the window has more than one of a kind.
  template <class Part>
  Part* Find(const char* name = nullptr) const {
    Part* part = name ? window_->findChild<Part*>(QString::fromLatin1(name)) : window_->findChild<Part*>();
    EXPECT_TRUE(part) << (name ? name : "a part") << " not found";
    return part;
  }
  notebook::SheetTableView* Table() const { return Find<notebook::SheetTableView>(); }
  // The reason under the table.
  QString ReasonText() const { return Find<QLabel>("reasonLabel")->text(); }
  QString Cell(int row, int column) const { return Model()->index(row, column).data(Qt::EditRole).toString(); }

  void SelectCell(int row, int column) {
    Table()->setFocus();
    Table()->selectionModel()->setCurrentIndex(Model()->index(row, column), QItemSelectionModel::ClearAndSelect);
  }
  // Keys as the user types them, to whatever has the focus.
  void Type(const QString& text) {
    for (QChar c : text) {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Table();
      QTest::keyClick(target, c.toLatin1());
    }
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Table();
    QTest::keyClick(target, key, modifiers);
    // The delegate takes the cell after Enter from the event loop.
    QCoreApplication::processEvents();
  }

  // The sheet's file must hold exactly the sheet the window shows.
  void ExpectFileIsSheet(const std::string& name = "group.csv") const {
    EXPECT_EQ(testsupport::ReadText(Path(name)), analysis::SheetText(Model()->sheet()));
  }

  // Waits until the window shows the fit of the sheet as it stands.
  bool WaitForResults(int timeoutMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
      if (Document()->resultsCurrent()) return true;
      QTest::qWait(5);
    }
    return false;
  }

  testsupport::TempFolder folder_;
  std::unique_ptr<QSettings> settings_;
  std::unique_ptr<notebook::MainWindow> window_;
};

}  // namespace notebooktest
