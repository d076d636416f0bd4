// The readings plot in the notebook's window: a click on a reading selects
// its moon's cell in the table, a right click leaves the reading out of the
// fit by hand (a "# left out:" note in the sheet) and a second takes it
// back, Copy Plot puts the plot on the clipboard as a picture.
#include <gtest/gtest.h>

#include <QChartView>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <string>

#include "analysis/sheetnotes.h"
#include "notebook/plotview.h"
#include "tests/notebook/notebookfixture.h"
#include "tests/notebook/plotpicture.h"
#include "tests/support/filebytes.h"

namespace {

using analysis::Moon;
using notebook::PlotView;

class PlotInWindow : public notebooktest::NotebookTest {
 protected:
  void SetUp() override {
    NotebookTest::SetUp();
    window_->resize(1400, 900);
    sheet_ = notebooktest::MonthSheet();
    OpenSheet(sheet_);
    plot_ = Find<PlotView>();
    ASSERT_NE(plot_, nullptr);
    QCoreApplication::processEvents();
    ASSERT_GT(plot_->width(), 500) << "room to tell the readings apart";
  }
  QWidget* Surface() { return plot_->findChild<QChartView*>()->viewport(); }
  QPoint OnSurface(QPointF inPlot) { return Surface()->mapFrom(plot_, inPlot.toPoint()); }
  int LeftOutNotes() {
    const auto& notes = Model()->notes();
    return static_cast<int>(std::count_if(notes.begin(), notes.end(), [](const std::string& n) {
      return analysis::ParseLeftOutNote(n).has_value();
    }));
  }

  analysis::Sheet sheet_;
  PlotView* plot_ = nullptr;
};

TEST_F(PlotInWindow, ClickOnAReadingSelectsItsMoonsCell) {
  for (Moon moon : {Moon::Callisto, Moon::Europa}) {
    const std::vector<int> rows = notebooktest::ClearRows(*plot_, sheet_, moon, 12.0);
    ASSERT_FALSE(rows.empty());
    const int row = rows[rows.size() / 2];
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, OnSurface(*plot_->pointPosition(row, moon)));
    const QModelIndex current = Find<notebook::SheetTableView>()->currentIndex();
    EXPECT_EQ(current.row(), row) << analysis::MoonName(moon);
    EXPECT_EQ(current.column(), notebook::ColumnOfMoon(moon)) << analysis::MoonName(moon);
  }
}

TEST_F(PlotInWindow, RightClickLeavesAReadingOutByHandAndASecondTakesItBack) {
  const std::vector<int> rows = notebooktest::ClearRows(*plot_, sheet_, Moon::Ganymede, 12.0);
  ASSERT_FALSE(rows.empty());
  const int row = rows[0];
  const QPoint at = OnSurface(*plot_->pointPosition(row, Moon::Ganymede));
  ASSERT_EQ(LeftOutNotes(), 0);
  QTest::mouseClick(Surface(), Qt::RightButton, {}, at);
  ASSERT_EQ(LeftOutNotes(), 1);
  EXPECT_TRUE(Model()->isLeftOutByHand(row, Moon::Ganymede));
  EXPECT_FALSE(Model()->isLeftOutByHand(row, Moon::Io));
  // The note names the reading, and it is in the file on disk.
  const std::string note = analysis::FormatLeftOutNote({sheet_.rows[static_cast<std::size_t>(row)].instant, Moon::Ganymede});
  EXPECT_NE(std::find(Model()->notes().begin(), Model()->notes().end(), note), Model()->notes().end()) << note;
  EXPECT_NE(testsupport::ReadText(Path("group.csv")).find(note), std::string::npos);
  // The plot draws it crossed at once: no longer a filled dot.
  const QImage crossed = plot_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_FALSE(notebooktest::DotAt(crossed, *plot_->pointPosition(row, Moon::Ganymede), PlotView::moonColor(Moon::Ganymede)));
  // A second right click takes it back; so does undo after a third.
  QTest::mouseClick(Surface(), Qt::RightButton, {}, at);
  EXPECT_EQ(LeftOutNotes(), 0);
  EXPECT_FALSE(Model()->isLeftOutByHand(row, Moon::Ganymede));
  QTest::mouseClick(Surface(), Qt::RightButton, {}, at);
  ASSERT_EQ(LeftOutNotes(), 1);
  Document()->undoStack()->undo();
  EXPECT_EQ(LeftOutNotes(), 0);
}

TEST_F(PlotInWindow, CopyPlotPutsThePlotOnTheClipboard) {
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(window_.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  QChartView* view = plot_->findChild<QChartView*>();
  EXPECT_EQ(copied.size(), view->size() * view->devicePixelRatio());
  // The readings are in it where the plot has them.
  const std::vector<int> rows = notebooktest::ClearRows(*plot_, sheet_, Moon::Io, 12.0);
  ASSERT_FALSE(rows.empty());
  const QPoint p = view->mapFrom(plot_, plot_->pointPosition(rows[0], Moon::Io)->toPoint());
  EXPECT_TRUE(notebooktest::DotAt(copied.convertToFormat(QImage::Format_RGB32), p, PlotView::moonColor(Moon::Io)));
}

}  // namespace
