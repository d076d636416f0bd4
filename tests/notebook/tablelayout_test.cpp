// The window's first layout on a 1280 x 800 laptop screen (the offscreen
// display set to that size by screen1280x800.json): beside the exercise's
// window there is room for the table or the plot, not both side by side, so
// the table goes above the plot and every column shows. The divider is
// remembered, and the column headers carry the readings' unit.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>

#include "notebook/plotview.h"
#include "notebook/windowplacement.h"
#include "notebookfixture.h"

namespace notebooktest {
namespace {

using notebook::kColumnCount;
using notebook::kIoColumn;

class TableLayout : public NotebookTest {
 protected:
  void SetUp() override {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->geometry(), QRect(0, 0, 1280, 800)) << "the laptop screen's configuration is not in use";
    NotebookTest::SetUp();
  }
  // Places the window as on a first start and lets the layout settle.
  void PlaceFirstTime() {
    window_->placeWindow();
    QTest::qWait(50);
  }
  QSplitter* MainSplit() const { return Find<QSplitter>("mainSplitter"); }
};

TEST_F(TableLayout, FirstWindowHidesTheTableBesideTheExerciseOnALaptop) {
  OpenSheet(SkySheet(At(2031, 2, 14), 6.0, 20));
  PlaceFirstTime();
  EXPECT_EQ(window_->frameGeometry().left(), notebook::kExerciseWindowWidth) << "beside the exercise's window";
  EXPECT_EQ(window_->frameGeometry().width(), 1280 - notebook::kExerciseWindowWidth);
  EXPECT_EQ(MainSplit()->orientation(), Qt::Vertical);
  EXPECT_TRUE(Find<QAction>("tableAboveAction")->isChecked());
  auto* plot = Find<notebook::PlotView>();
  EXPECT_LT(Table()->mapTo(window_.get(), QPoint(0, 0)).y(), plot->mapTo(window_.get(), QPoint(0, 0)).y());
  QHeaderView* header = Table()->horizontalHeader();
  const int shown = header->viewport()->width();
  for (int c = 0; c < kColumnCount; ++c) {
    const int left = header->sectionViewportPosition(c);
    EXPECT_GE(left, 0) << "column " << c;
    EXPECT_LE(left + header->sectionSize(c), shown) << "column " << c << " at " << left << " of a viewport " << shown << " wide";
    const QString title = Model()->headerData(c, Qt::Horizontal).toString();
    for (const QString& line : title.split(u'\n'))
      EXPECT_LE(header->fontMetrics().horizontalAdvance(line), header->sectionSize(c))
          << "the header's text " << line.toStdString() << " fits its column";
  }
  EXPECT_GE(MainSplit()->handleWidth(), 6) << "a divider wide enough to see and to catch";
  EXPECT_GE(Table()->viewport()->height(), 5 * Table()->rowHeight(0)) << "five rows or more show";
  EXPECT_GE(plot->height(), 240) << "the plot keeps room for its dots";
}

TEST_F(TableLayout, TheDividerAndTheTablesPlaceAreRememberedAsTheyWereLeft) {
  OpenSheet(SkySheet(At(2031, 2, 14), 6.0, 20));
  PlaceFirstTime();
  const int total = MainSplit()->sizes()[0] + MainSplit()->sizes()[1];
  MainSplit()->setSizes({total / 4, total - total / 4});
  const QList<int> left = MainSplit()->sizes();
  StopWindow();
  StartWindow();
  PlaceFirstTime();
  EXPECT_EQ(MainSplit()->orientation(), Qt::Vertical);
  EXPECT_EQ(MainSplit()->sizes(), left);
  // Put beside the plot by the View menu, and so again at the next start.
  Find<QAction>("tableAboveAction")->trigger();
  EXPECT_EQ(MainSplit()->orientation(), Qt::Horizontal);
  StopWindow();
  StartWindow();
  PlaceFirstTime();
  EXPECT_EQ(MainSplit()->orientation(), Qt::Horizontal);
  EXPECT_FALSE(Find<QAction>("tableAboveAction")->isChecked());
}

TEST_F(TableLayout, AMoonsHeaderNamesTheUnitAndItsTooltipTheWholeWording) {
  const QString title = Model()->headerData(kIoColumn, Qt::Horizontal).toString();
  EXPECT_TRUE(title.startsWith("Io")) << title.toStdString();
  EXPECT_TRUE(title.contains("diam.")) << title.toStdString();
  const QString tip = Model()->headerData(kIoColumn, Qt::Horizontal, Qt::ToolTipRole).toString();
  EXPECT_TRUE(tip.contains("Jupiter diameters")) << tip.toStdString();
  EXPECT_TRUE(tip.contains("Jupiter's centre")) << tip.toStdString();
  EXPECT_TRUE(tip.contains("west positive")) << tip.toStdString();
  EXPECT_TRUE(tip.contains("east (left in the view) negative")) << tip.toStdString();
}

TEST(TableFitsBesidePlot, OnlyWhereThePlotKeepsItsLeastWidth) {
  EXPECT_TRUE(notebook::TableFitsBesidePlot(1285, 640));
  EXPECT_TRUE(notebook::TableFitsBesidePlot(640 + notebook::kMinimumPlotWidth, 640));
  EXPECT_FALSE(notebook::TableFitsBesidePlot(640 + notebook::kMinimumPlotWidth - 1, 640));
  EXPECT_FALSE(notebook::TableFitsBesidePlot(645, 600));
}

}  // namespace
}  // namespace notebooktest
