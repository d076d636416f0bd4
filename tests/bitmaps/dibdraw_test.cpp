// Drawing loaded bitmaps into a window through a display context.
#include <gtest/gtest.h>

#include "bitmaps/dibdraw.h"
#include "platform/displaycontext.h"
#include "platform/testseam.h"
#include "platform/window.h"
#include "tests/bitmaps/bmpfixture.h"

namespace {

using bitmaps::DibImage;
using platform::Rgb;
using platform::test::ClientImage;

// No table colour equals this white: red 255 needs entry 255, whose green is 0. A pixel drawn by
// mistake therefore always differs from the background.
constexpr Rgb kBackground{255, 255, 255};

// A plain window of the given client size, on the screen for one test.
class DrawTest : public ::testing::Test {
 protected:
  // Each test calls this first, because Win() dereferences a pointer that is null until then.
  void Open(int width, int height) {
    window_ = new platform::Window(nullptr, "draw");
    window_->SetClientSize(width, height);
    ASSERT_TRUE(window_->Create());
    window_->Show(platform::kSwShowNormal);
    platform::test::ProcessEvents();
  }
  void TearDown() override {
    // The window is ended through Destroy, not delete. The check covers a test that stopped before
    // a window was made.
    if (window_) window_->Destroy();
    platform::test::ProcessEvents();
  }
  platform::Window& Win() { return *window_; }

  platform::Window* window_ = nullptr;
  bmptest::ScratchDir dir_;
};

TEST_F(DrawTest, LargeImageShowsItsLeftAndBottomPartWithinTheLimits) {
  // The window is larger than the 635 x 436 limits used below, so anything drawn past them would
  // land on visible background.
  Open(700, 520);
  // 700 x 500 at 8 bits: pixel (x, row from the bottom) has index
  // (x / 7 + row / 5) % 256, so any misplaced row or column shows.
  bmptest::BmpLayout layout;
  layout.width = 700;
  layout.height = 500;
  // 700 bytes are a multiple of 4, so the stored rows need no padding and row * 700 finds the
  // start of a row.
  layout.data.assign(700 * 500, 0);
  for (int row = 0; row < 500; ++row) {
    for (int x = 0; x < 700; ++x) {
      layout.data[static_cast<std::size_t>(row) * 700 + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>((x / 7 + row / 5) % 256);
    }
  }
  DibImage image;
  bitmaps::LoadDibImage(dir_.Write("big.bmp", bmptest::BuildBmp(layout)), image);
  ASSERT_TRUE(image.loaded);
  {
    platform::DisplayContext dc(Win());
    bitmaps::DrawDibImage(dc, 0, 0, 635, 436, image);
  }
  const platform::test::Image shown = ClientImage(Win());
  for (int y = 0; y < 520; ++y) {
    for (int x = 0; x < 700; ++x) {
      // Window row y shows image row 435 - y from the bottom.
      const Rgb want = x < 635 && y < 436 ? bmptest::TableColor((x / 7 + (435 - y) / 5) % 256) : kBackground;
      // Example: window pixel (0, 0) shows image row 435, index 435 / 5 = 87, and (0, 435) shows
      // row 0, index 0. Image rows 436 to 499 and columns 635 to 699 are cut off.
      ASSERT_EQ(shown.At(x, y), want) << x << "," << y;
    }
  }
  // Its palette was realized once and released.
  EXPECT_EQ(image.palette->RealizeCount(), 1);
  // Freeing drops the palette, so its count has to be read before this.
  bitmaps::FreeDibImage(image);
}

TEST_F(DrawTest, SmallImageIsDrawnWholeAtItsPlace) {
  Open(120, 80);
  bmptest::BmpLayout layout;
  layout.width = 5;
  layout.height = 3;
  layout.bitCount = 4;
  DibImage image;
  bitmaps::LoadDibImage(dir_.Write("small.bmp", bmptest::BuildBmp(layout)), image);
  ASSERT_TRUE(image.loaded);
  {
    platform::DisplayContext dc(Win());
    // The limits of 100 x 100 exceed the 5 x 3 image and must not stretch it.
    bitmaps::DrawDibImage(dc, 30, 20, 100, 100, image);
  }
  const platform::test::Image shown = ClientImage(Win());
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 120; ++x) {
      const bool inside = x >= 30 && x < 35 && y >= 20 && y < 23;
      // Stored rows run from the bottom, so window row 20 shows row 2 and row 22 shows row 0.
      // Pixel (30, 20) has index (0 + 10 + 1) % 16 = 11.
      const Rgb want = inside ? bmptest::TableColor(bmptest::PatternIndex(x - 30, 2 - (y - 20), 4)) : kBackground;
      ASSERT_EQ(shown.At(x, y), want) << x << "," << y;
    }
  }
}

TEST_F(DrawTest, ImageThatDidNotLoadDrawsNothing) {
  Open(60, 40);
  DibImage missing;
  bitmaps::LoadDibImage(dir_.Path() + "/nothere.bmp", missing);
  ASSERT_FALSE(missing.loaded);
  {
    platform::DisplayContext dc(Win());
    // Drawing and then freeing an image that never loaded must both do nothing; the I/O result is
    // still there to be checked afterwards.
    bitmaps::DrawDibImage(dc, 0, 0, 635, 436, missing);
    bitmaps::FreeDibImage(missing);
  }
  for (const Rgb& p : ClientImage(Win()).pixels) ASSERT_EQ(p, kBackground);
  EXPECT_EQ(missing.ioResult, 2);
}

TEST_F(DrawTest, FilesOfOtherToolsAreDrawnPixelForPixel) {
  Open(40, 20);
  for (const bmptest::ToolFixture& f : bmptest::ToolFixtures()) {
    SCOPED_TRACE(f.name);
    bmptest::Picture expected;
    ASSERT_TRUE(bmptest::ReadPlainPpm(bmptest::FixturePath(std::string(f.name) + ".ppm"), expected));
    DibImage image;
    bitmaps::LoadDibImage(bmptest::FixturePath(std::string(f.name) + ".bmp"), image);
    ASSERT_TRUE(image.loaded);
    {
      platform::DisplayContext dc(Win());
      // One window serves all fixtures, so it is cleared first; otherwise the pixels of a larger
      // picture before would remain beside a smaller one.
      dc.FillRect(platform::Rect{0, 0, 40, 20}, platform::StockBrush::White);
      bitmaps::DrawDibImage(dc, 2, 1, 635, 436, image);
    }
    bitmaps::FreeDibImage(image);
    const platform::test::Image shown = ClientImage(Win());
    for (int y = 0; y < expected.height; ++y) {
      for (int x = 0; x < expected.width; ++x) {
        // The picture was drawn at (2, 1), so each expected pixel is looked up with that shift.
        ASSERT_EQ(shown.At(x + 2, y + 1), expected.At(x, y)) << x << "," << y;
      }
    }
    // Nothing beyond the image.
    EXPECT_EQ(shown.At(2 + expected.width, 1), kBackground);
    // Together with the line above, this tests one pixel just right of the top row and one just
    // below the left column.
    EXPECT_EQ(shown.At(2, 1 + expected.height), kBackground);
  }
}

}  // namespace
