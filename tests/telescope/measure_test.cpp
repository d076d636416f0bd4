// Measuring with the mouse: the X/Y and distance readouts, the crosshair
// cursor and the capture, positions outside the field, and the display aids.
#include <gtest/gtest.h>

#include "tests/telescope/viewfixture.h"

using telescope::ObservationWindow;
using telescope::ViewState;

namespace telescopetest {
namespace {

constexpr int kCrosshair = ObservationWindow::kMeasureCursorId;

class MeasureTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartProgram();
    MainState().options.IncludeClouds = 0;
    ConfirmStart(Instant(1992, 12, 16));
  }
  // The readout box shows exactly these two lines.
  ::testing::AssertionResult ReadoutShows(const std::string& xy, const std::string& distance) {
    std::vector<Line> lines{{440, 375, xy}};
    if (!distance.empty()) lines.push_back({440, 400, distance});
    return BoxShows(kReadoutBox, lines);
  }
};

// A press at a point of the field at a magnification, and the lines it shows.
struct ReadoutCase {
  int button;
  int x, y;
  const char* xyLine;
  const char* distanceLine;
};
constexpr ReadoutCase kReadouts[] = {
    // Jupiter's centre at every magnification.
    {ObservationWindow::kId100X, 311, 164, " X:  311, Y:  164 ", "X= 0.00W,   R= 0.00 "},
    {ObservationWindow::kId200X, 311, 164, " X:  311, Y:  164 ", "X= 0.00W,   R= 0.00 "},
    {ObservationWindow::kId300X, 311, 164, " X:  311, Y:  164 ", "X= 0.00W,   R= 0.00 "},
    {ObservationWindow::kId400X, 311, 164, " X:  311, Y:  164 ", "X= 0.00W,   R= 0.00 "},
    // One diameter east at 400X; off the axis at 200X; west at 100X.
    {ObservationWindow::kId400X, 231, 164, " X:  231, Y:  164 ", "X= 1.00E,   R= 1.00 "},
    {ObservationWindow::kId200X, 251, 150, " X:  251, Y:  150 ", "X= 1.50E,   R= 1.54 "},
    {ObservationWindow::kId100X, 370, 167, " X:  370, Y:  167 ", "X= 2.95W,   R= 2.95 "},
    // On the centre's column below it: west, by the letter rule.
    {ObservationWindow::kId300X, 311, 224, " X:  311, Y:  224 ", "X= 0.00W,   R= 1.00 "},
    // The field's corners.
    {ObservationWindow::kId100X, 0, 0, " X:    0, Y:    0 ", "X=15.55E,   R=17.58 "},
    {ObservationWindow::kId100X, 635, 330, " X:  635, Y:  330 ", "X=16.20W,   R=18.20 "},
};

TEST_F(MeasureTest, ReadoutsOfAPressAndItsRelease) {
  for (const ReadoutCase& c : kReadouts) {
    SCOPED_TRACE(std::string(c.xyLine) + " at button " + std::to_string(c.button));
    Click(c.button);
    Press(c.x, c.y);
    EXPECT_EQ(View().Shown().xyLine, c.xyLine);
    EXPECT_EQ(View().Shown().distanceLine, c.distanceLine);
    EXPECT_TRUE(ReadoutShows(c.xyLine, c.distanceLine));
    Release(c.x, c.y);
    // The release position's readouts stay.
    EXPECT_EQ(View().Shown().xyLine, c.xyLine);
    EXPECT_EQ(View().Shown().distanceLine, c.distanceLine);
    EXPECT_TRUE(ReadoutShows(c.xyLine, c.distanceLine));
  }
}

TEST_F(MeasureTest, CrosshairAndCaptureFromPressToRelease) {
  EXPECT_EQ(platform::test::CurrentCursorId(), 0);
  Press(100, 100);
  EXPECT_TRUE(View().IsMeasuring());
  EXPECT_EQ(platform::test::CurrentCursorId(), kCrosshair);
  EXPECT_TRUE(platform::test::HasMouseCapture(View()));
  Move(120, 110);
  EXPECT_EQ(View().Shown().xyLine, " X:  120, Y:  110 ");
  Release(130, 115);
  EXPECT_FALSE(View().IsMeasuring());
  EXPECT_EQ(platform::test::CurrentCursorId(), 0);
  EXPECT_FALSE(platform::test::HasMouseCapture(View()));
  EXPECT_EQ(View().Shown().xyLine, " X:  130, Y:  115 ");
  // Moves without the button do nothing.
  Move(200, 200);
  EXPECT_EQ(View().Shown().xyLine, " X:  130, Y:  115 ");
}

TEST_F(MeasureTest, PressBelowTheFieldBlanksTheReadoutBoxUntilTheDragEntersIt) {
  Tap(370, 167);
  ASSERT_FALSE(View().Shown().xyLine.empty());
  Press(300, 331);
  EXPECT_EQ(platform::test::CurrentCursorId(), kCrosshair);
  EXPECT_TRUE(View().Shown().xyLine.empty());
  EXPECT_TRUE(View().Shown().distanceLine.empty());
  EXPECT_TRUE(BoxIsBlank(kReadoutBox));
  Move(300, 330);
  EXPECT_EQ(View().Shown().xyLine, " X:  300, Y:  330 ");
  Move(300, 200);
  EXPECT_EQ(View().Shown().xyLine, " X:  300, Y:  200 ");
  EXPECT_TRUE(ReadoutShows(" X:  300, Y:  200 ", "X= 0.55E,   R= 1.88 "));
  Release(300, 200);
}

TEST_F(MeasureTest, DragOutOfTheWindowToTheLeftShowsNegativeX) {
  Press(20, 164);
  Move(-20, 164);
  EXPECT_EQ(View().Shown().xyLine, " X:  -20, Y:  164 ");
  EXPECT_EQ(View().Shown().distanceLine, "X=16.55E,   R=16.55 ");
  EXPECT_TRUE(ReadoutShows(" X:  -20, Y:  164 ", "X=16.55E,   R=16.55 "));
  Move(-5, -7);
  EXPECT_EQ(View().Shown().xyLine, " X:   -5, Y:   -7 ");
  Release(-5, -7);
  EXPECT_EQ(View().Shown().xyLine, " X:   -5, Y:   -7 ");
}

TEST_F(MeasureTest, WideReadoutsTakeMoreColumnsAndTheReleaseLeavesNoTailOfThem) {
  Press(100, 100);
  Move(-20000, 164);
  EXPECT_EQ(View().Shown().xyLine, " X:-20000, Y:  164 ");
  EXPECT_EQ(View().Shown().distanceLine, "X=1015.55E,   R=1015.55 ");
  EXPECT_TRUE(ReadoutShows(" X:-20000, Y:  164 ", "X=1015.55E,   R=1015.55 "));
  Release(300, 200);
  EXPECT_TRUE(ReadoutShows(" X:  300, Y:  200 ", "X= 0.55E,   R= 1.88 "));
}

// Regression: each readout line used to be drawn over a white cell only as
// wide as its own text, so a narrower line left the right end of the one
// before on the screen while dragging. Each pair of moves goes from wider
// lines to narrower ones; the box then shows the new lines alone.
TEST_F(MeasureTest, ReadoutsLeaveNoRemnantsWhileDragging) {
  struct Drag {
    int fromX, fromY, toX, toY;
    const char* xyLine;
    const char* distanceLine;
  };
  const Drag drags[] = {
      {-20000, 164, 300, 200, " X:  300, Y:  200 ", "X= 0.55E,   R= 1.88 "},
      {311, 164, 311, 99, " X:  311, Y:   99 ", "X= 0.00W,   R= 3.25 "},
      {0, 0, 400, 150, " X:  400, Y:  150 ", "X= 4.45W,   R= 4.50 "},
  };
  for (const Drag& d : drags) {
    SCOPED_TRACE(d.xyLine);
    Press(d.fromX, d.fromY);
    Move(d.fromX, d.fromY);
    Move(d.toX, d.toY);
    EXPECT_EQ(View().Shown().xyLine, d.xyLine);
    EXPECT_EQ(View().Shown().distanceLine, d.distanceLine);
    EXPECT_TRUE(ReadoutShows(d.xyLine, d.distanceLine));
    Release(d.toX, d.toY);
    EXPECT_TRUE(ReadoutShows(d.xyLine, d.distanceLine));
  }
}

TEST_F(MeasureTest, DragBelowOrRightOfTheFieldBlanksTheReadoutsAndKeepsTheLabel) {
  // Io's dot at 100X.
  Press(277, 166);
  ASSERT_EQ(View().Shown().label, " I. Io ");
  for (platform::Point p : {platform::Point{277, 331}, {636, 166}, {700, 500}}) {
    Move(277, 166);
    ASSERT_FALSE(View().Shown().xyLine.empty());
    Move(p.x, p.y);
    EXPECT_TRUE(View().Shown().xyLine.empty()) << p.x << "," << p.y;
    EXPECT_TRUE(BoxIsBlank(kReadoutBox));
    EXPECT_EQ(View().Shown().label, " I. Io ");
    EXPECT_TRUE(BoxShows(kLabelBox, {{440, 350, " I. Io "}}));
  }
  // Released outside: the box stays blank.
  Release(277, 400);
  EXPECT_TRUE(View().Shown().xyLine.empty());
  EXPECT_TRUE(BoxIsBlank(kReadoutBox));
}

TEST_F(MeasureTest, SecondPressDuringAMeasurementIsIgnored) {
  Press(100, 100);
  Press(200, 200);
  EXPECT_EQ(View().Shown().xyLine, " X:  100, Y:  100 ");
  EXPECT_TRUE(View().IsMeasuring());
  Release(150, 150);
  EXPECT_FALSE(View().IsMeasuring());
  EXPECT_EQ(platform::test::CurrentCursorId(), 0);
}

TEST_F(MeasureTest, DisplayAidsOffShowOnlyTheXYLine) {
  struct {
    int identifyMoon, showDistance;
  } cases[] = {{0, 0}, {0, 1}, {1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.identifyMoon) + std::to_string(c.showDistance));
    MainState().options.IdentifyMoon = static_cast<std::uint8_t>(c.identifyMoon);
    MainState().options.ShowDistance = static_cast<std::uint8_t>(c.showDistance);
    Next();  // a fresh picture, same instant forward a day
    Next();
    const ephemeris::ScreenPoint io = View().MoonPoints()[0];
    Tap(io.x, io.y);
    const std::string xy = View().Shown().xyLine;
    EXPECT_FALSE(xy.empty());
    if (c.identifyMoon) {
      EXPECT_EQ(View().Shown().label, " I. Io ");
    } else {
      EXPECT_TRUE(View().Shown().label.empty());
      EXPECT_TRUE(BoxIsBlank(kLabelBox));
    }
    if (c.showDistance) {
      EXPECT_FALSE(View().Shown().distanceLine.empty());
    } else {
      EXPECT_TRUE(View().Shown().distanceLine.empty());
      EXPECT_TRUE(ReadoutShows(xy, ""));
    }
  }
}

TEST_F(MeasureTest, NextAfterAMeasurementRemovesTheReadouts) {
  Tap(370, 167);
  ASSERT_FALSE(View().Shown().xyLine.empty());
  Next();
  EXPECT_TRUE(View().Shown().xyLine.empty());
  EXPECT_TRUE(View().Shown().distanceLine.empty());
  EXPECT_TRUE(BoxIsBlank(kReadoutBox));
  EXPECT_EQ(View().Shown().dateLine, " December 17, 1992 ");
}

TEST_F(MeasureTest, ReadoutsWorkWhileClouded) {
  MainState().options.IncludeClouds = 1;
  MainState().options.PercentCloudy = 100;
  Next();
  ASSERT_EQ(View().CurrentViewState(), ViewState::Clouded);
  Tap(251, 150);
  EXPECT_EQ(View().Shown().xyLine, " X:  251, Y:  150 ");
  EXPECT_EQ(View().Shown().distanceLine, "X= 3.00E,   R= 3.08 ");
}

TEST_F(MeasureTest, ViewDestroyedDuringAMeasurementGivesBackTheCursor) {
  Press(100, 100);
  ASSERT_EQ(platform::test::CurrentCursorId(), kCrosshair);
  View().Destroy();
  platform::test::ProcessEvents();
  EXPECT_EQ(MainState().observationWindow, nullptr);
  EXPECT_EQ(platform::test::CurrentCursorId(), 0);
}

TEST_F(MeasureTest, RedrawDuringADragLeavesTheMeasurementGoing) {
  Press(100, 100);
  Next();  // as from the keyboard during a drag
  EXPECT_TRUE(View().IsMeasuring());
  EXPECT_TRUE(View().Shown().xyLine.empty());
  Move(110, 100);
  EXPECT_EQ(View().Shown().xyLine, " X:  110, Y:  100 ");
  Release(110, 100);
  EXPECT_EQ(platform::test::CurrentCursorId(), 0);
}

}  // namespace
}  // namespace telescopetest
