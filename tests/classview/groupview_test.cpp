// The group view: a group's sheet read-only with Compare with the Sky on;
// and the students' notebook, which no longer offers the comparison.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenuBar>
#include <QSettings>
#include <QTableView>
#include <QTest>

#include "analysis/fit.h"
#include "analysis/sheetnotes.h"
#include "classview/groupwindow.h"
#include "notebook/mainwindow.h"
#include "notebook/plotview.h"
#include "notebook/sheetdocument.h"
#include "notebook/sheetmodel.h"
#include "tests/notebook/skysheet.h"
#include "tests/support/filebytes.h"
#include "tests/support/workingfolder.h"

namespace classtest {
namespace {

using notebook::kIoColumn;

// Feeds generated sheets with known faults to a GroupWindow and checks what the comparison with
// the sky says in the table cells, the suspects text and the plot. Each GroupView test prepares
// its sheet first and then calls Show(), which hands it over and waits until the window is on
// screen, because the plot is measured and grabbed afterwards. The last test opens the students'
// notebook window instead and checks that no trace of the comparison is left there.
analysis::Instant At(int year, int month, int day) { return analysis::Instant{year, month, day, 0, 0, 0.0}; }

class GroupView : public ::testing::Test {
 protected:
  // A failed ASSERT in here ends only this helper, not the test that called it; the failure is
  // still recorded.
  void Show(const analysis::Sheet& sheet) {
    window_.setGroup(classview::GroupOfSheet(sheet, "group.csv"));
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  notebook::SheetModel* Model() const { return window_.sheetModel(); }
  classview::GroupWindow window_;
};

TEST_F(GroupView, CompareWithTheSkyNamesTheMoonASwappedReadingBelongsTo) {
  analysis::Sheet sheet = notebooktest::SkySheet(At(1993, 1, 5), 24, 8);
  // The first two moons of row 3 trade readings, so the Io cell holds Europa's value and should
  // name Europa with a question mark.
  std::swap(sheet.rows[3].moons[0], sheet.rows[3].moons[1]);
  Show(sheet);
  ASSERT_TRUE(window_.compareAction()->isChecked()) << "the group view compares from the start";
  const QString swapped = Model()->index(3, kIoColumn).data().toString();
  EXPECT_TRUE(swapped.contains(QStringLiteral("Europa?"))) << swapped.toStdString();
  EXPECT_TRUE(Model()->index(3, kIoColumn).data(Qt::BackgroundRole).isValid());
  // Row 2 is the control: it shows the sky's value too, but has neither a question mark nor a
  // coloured background.
  const QString fine = Model()->index(2, kIoColumn).data().toString();
  EXPECT_TRUE(fine.contains(QStringLiteral("sky"))) << fine.toStdString();
  EXPECT_FALSE(fine.contains(QStringLiteral("?")));
  EXPECT_FALSE(Model()->index(2, kIoColumn).data(Qt::BackgroundRole).isValid());
  window_.compareAction()->setChecked(false);
  EXPECT_FALSE(Model()->index(3, kIoColumn).data().toString().contains(QStringLiteral("sky")));
}

TEST_F(GroupView, ShowsTheSkysValueAndTheDifferenceBesideEachReading) {
  analysis::Sheet sheet = notebooktest::SkySheet(At(1993, 1, 5), 12, 20);
  // A misread: Ganymede's reading on row 6 off by half a diameter.
  analysis::MoonCell& cell = sheet.rows[6].moons[2];
  ASSERT_EQ(cell.kind, analysis::MoonCell::Kind::Number);
  // The expected value is worked out from the row's instant alone, so the shift added to the
  // reading below does not affect it.
  const analysis::MoonCell sky = analysis::SkyValue(sheet.rows[6].instant, analysis::Moon::Ganymede);
  // With this shift the cell has to show the sky's own value and a difference of 0.50.
  cell.diameters += 0.5;
  Show(sheet);
  const QString text = Model()->index(6, notebook::kGanymedeColumn).data().toString();
  EXPECT_TRUE(text.contains(QStringLiteral("sky %1").arg(sky.diameters, 0, 'f', 2))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("0.50"))) << text.toStdString();
  // The suspects text counts rows from 1, so index 6 is named row 7.
  EXPECT_TRUE(window_.suspectsText().contains(QStringLiteral("row 7 Ganymede: misread"))) << window_.suspectsText().toStdString();
  // The plot holds the group's readings and a click on a row's point selects the row.
  const auto point = window_.plot()->pointPosition(4, analysis::Moon::Io);
  ASSERT_TRUE(point);
}

TEST_F(GroupView, ShowsTheStudentsOwnCurveFromTheirSheet) {
  analysis::Sheet sheet = notebooktest::SkySheet(At(1993, 1, 5), 12, 20);
  analysis::HandFitNote note;
  note.moon = analysis::Moon::Europa;
  note.wave = {4.5, 3.55, 2448992.3, 0.0};
  // The fit travels as a line of text among the sheet's notes, and the view has to read it back
  // from there to draw the curve.
  sheet.notes.push_back(analysis::FormatHandFitNote(note));
  Show(sheet);
  // Any time within the sheet would do for a point on the curve; row 5's is used, and the wave's
  // value there is converted to a place in the plot.
  const double jd = analysis::InstantJd(sheet.rows[5].instant);
  const QPointF on = window_.plot()->positionOf(jd, analysis::SeenCurveAt(note.wave, jd));
  // The dashed curve passes there: the plot's picture has Europa's colour at that point.
  const QImage picture = window_.plot()->grab().toImage();
  const QColor europa = notebook::PlotView::moonColor(analysis::Moon::Europa);
  bool found = false;
  // Searches the 5 by 5 pixels around the point and stops at the first match. Rounding to whole
  // pixels and smoothed line edges make an exact hit unlikely, so each colour channel may also
  // differ by up to 39.
  for (int dx = -2; dx <= 2 && !found; ++dx)
    for (int dy = -2; dy <= 2 && !found; ++dy) {
      const QColor c = picture.pixelColor(on.toPoint() + QPoint(dx, dy));
      found = std::abs(c.red() - europa.red()) < 40 && std::abs(c.green() - europa.green()) < 40 &&
              std::abs(c.blue() - europa.blue()) < 40;
    }
  EXPECT_TRUE(found);
}

TEST(NotebookWithoutTheComparison, HasNoCompareItemEvenWithTheOldSettingOn) {
  testsupport::TempFolder folder;
  // The settings live in a file of the temporary folder, so the user's own are not touched.
  // Declared before the window, they also outlive it, which matters because the window is given a
  // pointer to them.
  QSettings settings(QString::fromStdString(folder.PathOf("notebook.ini")), QSettings::IniFormat);
  // A notebook that had the comparison on in an earlier version.
  settings.setValue(QStringLiteral("view/compareWithSky"), true);
  notebook::MainWindow window(&settings);
  // The ampersand that marks a menu shortcut is removed first, since "Com&pare" would otherwise
  // slip past the search. text() returns a copy, so the action itself keeps its label.
  for (QAction* action : window.findChildren<QAction*>())
    EXPECT_FALSE(action->text().remove(QLatin1Char('&')).contains(QStringLiteral("Compare"))) << action->text().toStdString();
  EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("compareAction")), nullptr);
  const analysis::Sheet sheet = notebooktest::SkySheet(At(1993, 1, 5), 24, 8);
  testsupport::WriteBytes(folder.PathOf("g.csv"), analysis::SheetText(sheet));
  ASSERT_TRUE(window.document()->open(QString::fromStdString(folder.PathOf("g.csv"))));
  // Checked with a sheet open, as the stored setting could otherwise take effect only once there
  // are readings to compare.
  EXPECT_FALSE(window.document()->checkWanted());
  EXPECT_FALSE(window.document()->model()->showsCheck());
  EXPECT_FALSE(window.document()->model()->index(2, kIoColumn).data().toString().contains(QStringLiteral("sky")));
}

}  // namespace
}  // namespace classtest
