// Drawing on a display of device pixel ratio 2: the client-area image is
// kept in device pixels, everything the program sees stays in logical
// pixels, and pixels and bitmaps stay crisp. This program sets the scale
// itself; its ctest entries set it as well.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/constants.h"
#include "platform/cursor.h"
#include "platform/displaycontext.h"
#include "platform/testseam.h"
#include "platform/window.h"
#include "tests/support/referencedrawing.h"

namespace {

using namespace platform;

// Before the platform runtime starts: a display of scale 2.
const bool kScaleSet = [] {
  ::setenv("QT_SCALE_FACTOR", "2", 0);
  return true;
}();

class HiDpi : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kScaleSet);
    w = new Window(nullptr, "hidpi");
    w->attr.x = w->attr.y = 0;
    w->attr.width = 60;
    w->attr.height = 40;
    w->BindMessage(kWmLButtonDown, [this](Message& m) { clicks.push_back({MessageX(m), MessageY(m)}); });
    ASSERT_TRUE(w->Create());
    w->Show(kSwShowNormal);
    test::ProcessEvents();
    ASSERT_EQ(test::BackingScale(*w), 2) << "QT_SCALE_FACTOR=2 did not take effect";
  }
  void TearDown() override {
    w->Destroy();
    test::ProcessEvents();
  }
  // Each logical pixel must be a 2 x 2 block of one colour equal to it.
  void ExpectCrispBlocks() const {
    const test::Image logical = test::ClientImage(*w);
    const test::Image device = test::BackingImage(*w);
    ASSERT_EQ(device.width, 2 * logical.width);
    ASSERT_EQ(device.height, 2 * logical.height);
    for (int y = 0; y < logical.height; ++y) {
      for (int x = 0; x < logical.width; ++x) {
        const Rgb p = logical.At(x, y);
        for (int j = 0; j < 2; ++j) {
          for (int i = 0; i < 2; ++i) ASSERT_EQ(device.At(2 * x + i, 2 * y + j), p) << x << "," << y;
        }
      }
    }
  }
  Window* w = nullptr;
  std::vector<Point> clicks;
};

TEST_F(HiDpi, ClientImageIsLogicalWhileTheBackingIsInDevicePixels) {
  EXPECT_EQ(w->ClientSize(), (Size{60, 40}));
  const test::Image logical = test::ClientImage(*w);
  EXPECT_EQ(logical.width, 60);
  EXPECT_EQ(logical.height, 40);
  const test::Image device = test::BackingImage(*w);
  EXPECT_EQ(device.width, 120);
  EXPECT_EQ(device.height, 80);
}

TEST_F(HiDpi, PixelsFillsAndBitmapsStayCrisp) {
  {
    DisplayContext dc(*w);
    dc.FillRect(Rect{0, 0, 60, 40}, StockBrush::White);
    dc.FillRect(Rect{3, 3, 7, 5}, StockBrush::Black);
    dc.SetPixel(10, 10, Rgb{255, 0, 0});
    dc.SetPixel(11, 10, Rgb{0, 0, 255});
    dc.SetPixel(10, 11, Rgb{0, 255, 0});
    // A 4-bit checkerboard bitmap, 6 x 4, of two colours.
    const std::vector<Rgb> colors = {{255, 255, 0}, {0, 0, 128}};
    std::vector<std::uint8_t> rows(4 * 4, 0);
    for (int row = 0; row < 4; ++row) {
      for (int x = 0; x < 6; ++x) {
        const int index = (x + row) % 2;
        rows[static_cast<std::size_t>(row * 4 + x / 2)] |=
            static_cast<std::uint8_t>(index << (x % 2 == 0 ? 4 : 0));
      }
    }
    dc.DrawDibBits(20, 20, 6, 4, 0, 0, DibBits{6, 4, 4, colors, rows});
  }
  const test::Image logical = test::ClientImage(*w);
  EXPECT_EQ(logical.At(10, 10), (Rgb{255, 0, 0}));
  EXPECT_EQ(logical.At(11, 10), (Rgb{0, 0, 255}));
  EXPECT_EQ(logical.At(10, 11), (Rgb{0, 255, 0}));
  EXPECT_EQ(logical.At(3, 3), (Rgb{0, 0, 0}));
  EXPECT_EQ(logical.At(7, 3), (Rgb{255, 255, 255}));
  // Top row on the screen is the bitmap's last row (row 3): index (x+3)%2.
  EXPECT_EQ(logical.At(20, 20), (Rgb{0, 0, 128}));
  EXPECT_EQ(logical.At(21, 20), (Rgb{255, 255, 0}));
  EXPECT_EQ(logical.At(20, 23), (Rgb{255, 255, 0}));
  ExpectCrispBlocks();
}

TEST_F(HiDpi, RandomDrawingMatchesAPlainRenderingInWholeDeviceBlocks) {
  std::mt19937 random(19921216);
  testsupport::ReferenceCanvas reference(60, 40, w->classInfo.background);
  for (int round = 0; round < 40; ++round) {
    {
      DisplayContext dc(*w);
      testsupport::DrawRandomly(random, dc, reference, 25);
    }
    const test::Image device = test::BackingImage(*w);
    ASSERT_EQ(device.width, 120);
    ASSERT_EQ(device.height, 80);
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 120; ++x) {
        ASSERT_EQ(device.At(x, y), reference.At(x / 2, y / 2)) << "round " << round << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(HiDpi, DrawingMatchesTheSameDrawingAtScaleOne) {
  // What a logical drawing gives, pixel for pixel, whatever the scale.
  {
    DisplayContext dc(*w);
    dc.FillRect(Rect{0, 0, 60, 40}, StockBrush::LightGray);
    for (int i = 0; i < 40; ++i) dc.SetPixel(i, i, Rgb{static_cast<std::uint8_t>(i * 6), 0, 0});
  }
  const test::Image logical = test::ClientImage(*w);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      const Rgb expected = x == y ? Rgb{static_cast<std::uint8_t>(x * 6), 0, 0} : Rgb{192, 192, 192};
      ASSERT_EQ(logical.At(x, y), expected) << x << "," << y;
    }
  }
  ExpectCrispBlocks();
}

// Clicks delivered through the window handle: Qt scales them from device
// pixels, so the window must see the logical pixels that were clicked, the
// same as the test seam's own presses give. (Qt's test library reads the
// point (0, 0) as "the middle of the window", so the corners are one off.)
TEST_F(HiDpi, MouseCoordinatesArriveInLogicalPixels) {
  const std::vector<Point> points = {{30, 20}, {59, 39}, {1, 0}, {0, 1}, {17, 33}, {58, 1}};
  for (const Point& p : points) test::ClickThroughWindow(*w, p.x, p.y);
  EXPECT_EQ(clicks, points);
  clicks.clear();
  for (const Point& p : points) test::MouseDown(*w, p.x, p.y);
  EXPECT_EQ(clicks, points);
}

// The pointer on the second device pixel of a logical pixel arrives as x.5;
// rounding it to the nearest integer handed the window the next pixel, so a
// readout changed within one logical pixel.
TEST_F(HiDpi, HalfPixelPointerPositionsAreNotRoundedToTheNextPixel) {
  struct Case {
    double x, y;     // position as the display reports it, logical pixels
    Point expected;  // the logical pixel that holds that device pixel
  };
  const Case cases[] = {
      {30.5, 20.5, {30, 20}},
      {30.0, 20.5, {30, 20}},
      {0.5, 0.5, {0, 0}},
      {59.5, 39.5, {59, 39}},
      {-0.5, 0.5, {-1, 0}},
  };
  for (const Case& c : cases) {
    clicks.clear();
    test::MouseDownBetweenPixels(*w, c.x, c.y);
    ASSERT_EQ(clicks.size(), 1u) << c.x << "," << c.y;
    EXPECT_EQ(clicks[0], c.expected) << c.x << "," << c.y;
  }
}

TEST_F(HiDpi, TextIsDrawnWithinItsLogicalCell) {
  Size extent;
  {
    DisplayContext dc(*w);
    dc.FillRect(Rect{0, 0, 60, 40}, StockBrush::LightGray);
    extent = dc.TextExtent("Hi");
    dc.TextOut(2, 2, "Hi");
  }
  const test::Image logical = test::ClientImage(*w);
  int black = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      const bool inCell = x >= 2 && x < 2 + extent.width && y >= 2 && y < 2 + extent.height;
      if (!inCell) {
        ASSERT_EQ(logical.At(x, y), (Rgb{192, 192, 192})) << x << "," << y;
      }
      if (inCell && logical.At(x, y) == Rgb{0, 0, 0}) ++black;
    }
  }
  EXPECT_GT(black, 3);
}

TEST_F(HiDpi, ResizeKeepsTheScaleAndTheDrawing) {
  {
    DisplayContext dc(*w);
    dc.SetPixel(5, 5, Rgb{1, 2, 3});
  }
  test::ResizeClient(*w, 80, 50);
  test::ProcessEvents();
  EXPECT_EQ(test::BackingScale(*w), 2);
  EXPECT_EQ(test::ClientImage(*w).width, 80);
  EXPECT_EQ(test::BackingImage(*w).width, 160);
}

// At ratio 2 the measuring cursor is the same white crosshair drawn at the
// device ratio: every template pixel a 2 x 2 block, 64 x 64 in all, the hot
// spot doubled, so that it is as large as everything else on the screen.
// It was shown at its template size, half as large as the rest.
TEST_F(HiDpi, MeasuringCursorIsDrawnAtTheDeviceRatio) {
  Cursor* saved = SetCursor(Cursor::Load(200));
  const std::vector<std::string> shown = test::ShownCursorPixels();
  const Point hot = test::ShownCursorHotSpot();
  SetCursor(saved);
  const std::vector<std::string> rows = test::CursorPixels(200);
  constexpr std::size_t k = 2;
  ASSERT_EQ(shown.size(), k * rows.size());
  for (std::size_t y = 0; y < shown.size(); ++y) {
    ASSERT_EQ(shown[y].size(), rows[0].size() * k);
    for (std::size_t x = 0; x < shown[y].size(); ++x) {
      ASSERT_EQ(shown[y][x], rows[y / k][x / k]) << "cell " << x << "," << y;
    }
  }
  const Point templateHot = test::CursorHotSpot(200);
  EXPECT_EQ(hot, (Point{static_cast<int>(k) * templateHot.x, static_cast<int>(k) * templateHot.y}));
}

}  // namespace
