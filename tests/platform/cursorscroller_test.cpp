// Cursors and the scroller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/constants.h"
#include "platform/displaycontext.h"
#include "platform/testseam.h"
#include "platform/window.h"
#include "platform/scroller.h"
#include "platform/cursor.h"

namespace {

using namespace platform;

TEST(Cursor, MeasuringCrosshairHasItsShapeAndHotSpot) {
  const std::vector<std::string> rows = test::CursorPixels(200);
  ASSERT_EQ(rows.size(), 32u);
  // White on row 14 at columns 1-6, 10-12, 18-20, 24-29; in column 15 at
  // rows 0-5, 9-11, 17-19, 23-28; everything else transparent.
  auto inRuns = [](int v, std::initializer_list<std::pair<int, int>> runs) {
    for (auto [a, b] : runs) {
      if (v >= a && v <= b) return true;
    }
    return false;
  };
  for (int y = 0; y < 32; ++y) {
    ASSERT_EQ(rows[static_cast<std::size_t>(y)].size(), 32u);
    for (int x = 0; x < 32; ++x) {
      const bool white = (y == 14 && inRuns(x, {{1, 6}, {10, 12}, {18, 20}, {24, 29}})) ||
                         (x == 15 && inRuns(y, {{0, 5}, {9, 11}, {17, 19}, {23, 28}}));
      ASSERT_EQ(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)], white ? '#' : '.') << x << "," << y;
    }
  }
  EXPECT_EQ(test::CursorHotSpot(200), (Point{15, 14}));
  EXPECT_TRUE(test::CursorPixels(201).empty());
}

// The cursor reached Qt as an opaque black square with the crosshair's
// strokes transparent: its bitmap and mask were read with inverted bits.
// What Qt shows must be the template, white where it draws, clear elsewhere.
TEST(Cursor, MeasuringCursorNotInverted) {
  Cursor* saved = SetCursor(Cursor::Load(200));
  const std::vector<std::string> shown = test::ShownCursorPixels();
  const Point hot = test::ShownCursorHotSpot();
  SetCursor(saved);
  const std::vector<std::string> rows = test::CursorPixels(200);
  ASSERT_EQ(shown.size(), rows.size());
  int white = 0;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    ASSERT_EQ(shown[y].size(), rows[y].size());
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      EXPECT_EQ(shown[y][x], rows[y][x]) << "cell " << x << "," << y;
      white += shown[y][x] == '#';
    }
  }
  EXPECT_EQ(white, 36);
  EXPECT_EQ(hot, (Point{15, 14}));
  EXPECT_TRUE(test::ShownCursorPixels().empty());  // the arrow again
}

TEST(Cursor, SetCursorReturnsThePreviousOne) {
  Cursor* cross = Cursor::Load(200);
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(Cursor::Load(200), cross);  // loaded once
  EXPECT_EQ(Cursor::Load(999), nullptr);
  EXPECT_EQ(test::CurrentCursorId(), 0);
  Cursor* saved = SetCursor(cross);
  EXPECT_EQ(saved, Cursor::Arrow());
  EXPECT_EQ(test::CurrentCursorId(), 200);
  EXPECT_EQ(SetCursor(cross), cross);  // the same again
  EXPECT_EQ(SetCursor(saved), cross);
  EXPECT_EQ(test::CurrentCursorId(), 0);
  EXPECT_EQ(SetCursor(nullptr), Cursor::Arrow());  // none means the arrow
  EXPECT_EQ(CurrentCursor(), Cursor::Arrow());
}

// A window with both scroll bars that paints a marker at (0, 0) of its
// scrolled drawing and records the origin each paint had.
class Scrolled : public Window {
 public:
  Scrolled() : Window(nullptr, "scrolled") {
    attr.style = 0x80FF0000u;
    attr.x = attr.y = 0;
    SetClientSize(200, 150);
    SetScroller(std::make_unique<Scroller>(*this, 1, 1, 200, 200));
  }
  std::vector<Point> origins;

 protected:
  void Paint(DisplayContext& dc, const PaintInfo&) override {
    origins.push_back(dc.Origin());
    dc.FillRect(Rect{0, 0, 400, 400}, StockBrush::LightGray);
    dc.FillRect(Rect{100, 100, 104, 104}, StockBrush::Black);
  }
};

class ScrollerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = new Scrolled();
    w->GetScroller()->autoMode = false;
    w->GetScroller()->trackMode = false;
    ASSERT_TRUE(w->Create());
    w->Show(kSwShowNormal);
    test::ProcessEvents();
  }
  void TearDown() override {
    w->Destroy();
    test::ProcessEvents();
  }
  Scroller& S() { return *w->GetScroller(); }
  Scrolled* w = nullptr;
};

TEST_F(ScrollerTest, PaintOriginIsMinusPositionTimesUnit) {
  S().SetUnits(8, 10);
  S().ScrollTo(3, 2);
  test::ProcessEvents();
  ASSERT_FALSE(w->origins.empty());
  EXPECT_EQ(w->origins.back(), (Point{-24, -20}));
  // The marker drawn at (100, 100) shows at (76, 80).
  const test::Image image = test::ClientImage(*w);
  EXPECT_EQ(image.At(76, 80), (Rgb{0, 0, 0}));
  EXPECT_EQ(image.At(75, 80), (Rgb{192, 192, 192}));
  EXPECT_EQ(image.At(80, 84), (Rgb{192, 192, 192}));
}

TEST_F(ScrollerTest, ScrollToAndSetRangeKeepThePositionInRange) {
  struct Case {
    long xRange, yRange, toX, toY, x, y;
  };
  const Case cases[] = {
      {200, 200, 50, 60, 50, 60},  {200, 200, 500, -5, 200, 0}, {10, 20, 50, 60, 10, 20},
      {-30, -1, 5, 5, 0, 0},       {0, 0, 1, 1, 0, 0},          {100000, 40000, 99999, 40000, 99999, 40000},
  };
  for (const Case& c : cases) {
    S().SetRange(c.xRange, c.yRange);
    S().ScrollTo(c.toX, c.toY);
    EXPECT_EQ(S().XPos(), c.x);
    EXPECT_EQ(S().YPos(), c.y);
    EXPECT_EQ(S().XRange(), c.xRange);
    EXPECT_EQ(S().YRange(), c.yRange);
  }
  // A smaller range pulls the position back.
  S().SetRange(500, 500);
  S().ScrollTo(300, 400);
  S().SetRange(100, 50);
  EXPECT_EQ(S().XPos(), 100);
  EXPECT_EQ(S().YPos(), 50);
}

TEST_F(ScrollerTest, BarRangesAreLimitedToZeroTo32767) {
  struct Case {
    long range;
    int barMaximum;
  };
  const Case cases[] = {{200, 200}, {0, 0}, {-20, 0}, {32767, 32767}, {40000, 32767}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    S().SetRange(c.range, c.range);
    for (bool vertical : {false, true}) {
      const test::ScrollBarState bar = test::ScrollBar(*w, vertical);
      ASSERT_TRUE(bar.present);
      EXPECT_EQ(bar.minimum, 0);
      EXPECT_EQ(bar.maximum, c.barMaximum);
    }
  }
  S().SetRange(100000, 10);
  S().ScrollTo(50000, 3);
  EXPECT_EQ(test::ScrollBar(*w, false).value, 32767);
  EXPECT_EQ(test::ScrollBar(*w, true).value, 3);
}

TEST_F(ScrollerTest, NoThumbTrackingMovesTheViewWhenTheThumbIsLetGo) {
  EXPECT_FALSE(test::ScrollBar(*w, true).tracking);
  test::DragScrollBar(*w, true, 40);
  test::ProcessEvents();
  EXPECT_EQ(S().YPos(), 40);
  EXPECT_EQ(w->origins.back(), (Point{0, -40}));
}

TEST(Scroller, TrackModeFollowsTheThumb) {
  auto* w = new Scrolled();
  ASSERT_TRUE(w->GetScroller()->trackMode);
  ASSERT_TRUE(w->Create());
  EXPECT_TRUE(test::ScrollBar(*w, false).tracking);
  test::DragScrollBar(*w, false, 30);
  EXPECT_EQ(w->GetScroller()->XPos(), 30);
  w->Destroy();
  test::ProcessEvents();
}

TEST(Scroller, WindowWithoutScrollBarsHasNone) {
  auto* w = new Window(nullptr, "plain");
  ASSERT_TRUE(w->Create());
  EXPECT_FALSE(test::ScrollBar(*w, false).present);
  EXPECT_EQ(w->GetScroller(), nullptr);
  w->Destroy();
  test::ProcessEvents();
}

// Help windows scrolled only by their scroll bar. The wheel, the page and
// arrow keys, Home and End move the view within the scroller's range, in its
// units: a page is the client height in units, an arrow one unit.
TEST_F(ScrollerTest, ScrollsByWheelAndKeysNotOnlyByScrollBar) {
  Scroller& s = *w->GetScroller();
  const long page = w->ClientSize().height / s.YUnit();
  ASSERT_GT(page, 1);
  struct Step {
    test::Key key;
    long y;
  };
  const Step steps[] = {{test::Key::PageDown, page},       {test::Key::Down, page + 1},
                        {test::Key::Up, page},             {test::Key::End, 200},
                        {test::Key::PageDown, 200},        {test::Key::PageUp, 200 - page},
                        {test::Key::Home, 0},              {test::Key::Up, 0}};
  for (const Step& step : steps) {
    test::PressKey(*w, step.key);
    test::ProcessEvents();
    EXPECT_EQ(s.YPos(), step.y) << static_cast<int>(step.key);
    EXPECT_EQ(test::ScrollBar(*w, true).value, step.y);
  }
  test::PressKey(*w, test::Key::Right);
  EXPECT_EQ(s.XPos(), 1);
  test::PressKey(*w, test::Key::Left);
  test::PressKey(*w, test::Key::Left);
  EXPECT_EQ(s.XPos(), 0);
  // The wheel: towards the user scrolls down, by whole units, and back.
  test::Wheel(*w, -1);
  test::ProcessEvents();
  const long notch = s.YPos();
  EXPECT_GT(notch, 0);
  test::Wheel(*w, -2);
  EXPECT_EQ(s.YPos(), 3 * notch);
  test::Wheel(*w, 3);
  EXPECT_EQ(s.YPos(), 0);
  test::Wheel(*w, -1, true);
  EXPECT_GT(s.XPos(), 0);
  // The view was painted at the scrolled origin.
  test::Wheel(*w, -1);
  test::ProcessEvents();
  EXPECT_EQ(w->origins.back().y, static_cast<int>(-s.YPos() * s.YUnit()));
}

}  // namespace
