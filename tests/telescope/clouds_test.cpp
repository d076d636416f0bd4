// Clouds: the draw after each Next, the clouded picture, the magnification
// buttons' beep while clouded, and the way back to the magnification.
#include <gtest/gtest.h>

#include "bitmaps/dibimage.h"
#include "platform/clock.h"
#include "tests/telescope/viewfixture.h"

using telescope::ObservationWindow;
using telescope::ViewState;

namespace telescopetest {
namespace {

using platform::test::Image;

constexpr int kMagnificationButtons[] = {ObservationWindow::kId100X, ObservationWindow::kId200X,
                                         ObservationWindow::kId300X, ObservationWindow::kId400X};

class CloudsTest : public ViewTest {
 protected:
  void OpenWithClouds(int includeClouds, int percentCloudy, float intervalHours = 24.0f) {
    StartProgram();
    MainState().options.IncludeClouds = static_cast<std::uint8_t>(includeClouds);
    MainState().options.PercentCloudy = static_cast<std::int8_t>(percentCloudy);
    ConfirmStart(Instant(1992, 12, 16, 0, 0, 0.0f, intervalHours));
  }
};

TEST_F(CloudsTest, AlwaysCloudyEveryNextIsCloudedAndTheButtonsOnlyBeep) {
  for (int percent : {100, 99}) {
    SCOPED_TRACE(percent);
    OpenWithClouds(1, percent);
    for (int step = 1; step <= 20; ++step) {
      Next();
      ASSERT_EQ(View().CurrentViewState(), ViewState::Clouded) << "step " << step;
      // The instant still moves on with each Next.
      EXPECT_EQ(View().CurrentInstant().day, (16 + step - 1) % 31 + 1);
      for (int button : kMagnificationButtons) {
        const int beeps = platform::test::BeepCount();
        Click(button);
        EXPECT_EQ(platform::test::BeepCount(), beeps + 1);
        EXPECT_EQ(View().CurrentViewState(), ViewState::Clouded);
        EXPECT_EQ(View().CurrentFieldView().scale, 10);
      }
    }
    app_.reset();
    platform::test::ProcessEvents();
  }
}

// How often Next clouds, over many seeded draws: the bounds lie well over
// three standard deviations of the binomial count from its mean.
TEST_F(CloudsTest, CloudedNextsComeAtTheirPercentage) {
  struct Case {
    int percentCloudy;
    std::uint32_t seed;
    int steps;
    int atLeast, atMost;  // clouded Nexts
  };
  const Case cases[] = {
      {0, 19930105, 3000, 12, 50},  // about one in a hundred: mean 30, deviation about 5.4
      {49, 7, 2000, 930, 1070},     // r <= 49 clouds, 50 of the 100 values: mean 1000, deviation about 22
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percentCloudy);
    OpenWithClouds(1, c.percentCloudy);
    platform::SeedRandom(c.seed);
    int clouded = 0;
    for (int i = 0; i < c.steps; ++i) {
      Next();
      if (View().CurrentViewState() == ViewState::Clouded) ++clouded;
    }
    EXPECT_GE(clouded, c.atLeast);
    EXPECT_LE(clouded, c.atMost);
    app_.reset();
    platform::test::ProcessEvents();
  }
}

TEST_F(CloudsTest, CloudsOffOrANegativePercentNeverCloud) {
  struct Case {
    int includeClouds;
    int percentCloudy;
    int steps;
  };
  const Case cases[] = {
      {0, 100, 100},  // clouds off: the percentage does not count
      {1, -1, 200},   // no draw is at or under -1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "clouds " << c.includeClouds << ", " << c.percentCloudy << " %");
    OpenWithClouds(c.includeClouds, c.percentCloudy);
    for (int i = 0; i < c.steps; ++i) {
      Next();
      ASSERT_EQ(View().CurrentViewState(), ViewState::View100X) << i;
    }
    app_.reset();
    platform::test::ProcessEvents();
  }
}

TEST_F(CloudsTest, ClearNextAfterCloudsReturnsToTheMagnification) {
  OpenWithClouds(1, 100);
  Click(ObservationWindow::kId300X);
  Next();
  ASSERT_EQ(View().CurrentViewState(), ViewState::Clouded);
  Next();  // clouds lift, and come again
  ASSERT_EQ(View().CurrentViewState(), ViewState::Clouded);
  MainState().options.PercentCloudy = 0;
  int steps = 0;
  do {
    Next();
  } while (View().CurrentViewState() == ViewState::Clouded && ++steps < 20);
  EXPECT_EQ(View().CurrentViewState(), ViewState::View300X);
  EXPECT_EQ(View().CurrentFieldView().scale, 30);
  EXPECT_EQ(View().Shown().caption, " 300X ");
  EXPECT_TRUE(TextShownAt(10, 10, " 300X "));
}

TEST_F(CloudsTest, CloudedPictureIsTheCloudsImageWithoutCaptionOrDots) {
  OpenWithClouds(1, 100, 0.0f);
  Click(ObservationWindow::kId400X);
  const ephemeris::MoonScreenPoints points = View().MoonPoints();
  Tap(points[0].x, points[0].y);
  ASSERT_EQ(View().Shown().label, " I. Io ");
  Next();
  ASSERT_EQ(View().CurrentViewState(), ViewState::Clouded);

  bitmaps::DibImage clouds = LoadPicture("cloudsx.bmp");
  ASSERT_TRUE(clouds.loaded);
  const int w = std::min(bitmaps::DibWidth(clouds), 635);
  const int h = std::min(bitmaps::DibHeight(clouds), 330);
  const int top = bitmaps::DibHeight(clouds) - h;
  const Image picture = Picture();
  int mismatches = 0;
  for (int y = 0; y < 330; ++y) {
    for (int x = 0; x < 635; ++x) {
      const platform::Rgb want = (x < w && y < h) ? bitmaps::DibPixel(clouds, x, top + y) : kBlack;
      if (!(picture.At(x, y) == want)) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
  bitmaps::FreeDibImage(clouds);
  EXPECT_TRUE(View().Shown().caption.empty());
  EXPECT_TRUE(View().Shown().label.empty());
  EXPECT_TRUE(BoxIsBlank(kLabelBox));
  // The date lines are written as usual.
  EXPECT_EQ(View().Shown().dateLine, " December 16, 1992 ");
}

TEST_F(CloudsTest, LaterStartWhileCloudedKeepsCloudsAndMagnification) {
  OpenWithClouds(1, 100);
  MainState().options.AllowRestart = 1;
  Click(ObservationWindow::kId400X);
  Next();
  ASSERT_EQ(View().CurrentViewState(), ViewState::Clouded);
  ConfirmStart(Instant(1993, 1, 5));
  EXPECT_EQ(View().CurrentViewState(), ViewState::Clouded);
  EXPECT_EQ(View().Shown().dateLine, " January 5, 1993 ");
  EXPECT_TRUE(View().Shown().caption.empty());
  // The next clear Next shows the magnification that was left.
  MainState().options.IncludeClouds = 1;
  MainState().options.PercentCloudy = -1;
  Next();
  EXPECT_EQ(View().CurrentViewState(), ViewState::View400X);
  EXPECT_EQ(View().Shown().dateLine, " January 6, 1993 ");
}

// A later Start makes no cloud draw: on a clear view with every draw sure to
// cloud (clouds on at 100 percent), Start after Start leaves it clear at its
// magnification, its caption drawn for each new instant.
TEST_F(CloudsTest, LaterStartsOnAClearViewMakeNoCloudDraw) {
  OpenWithClouds(1, 100);
  MainState().options.AllowRestart = 1;
  Click(ObservationWindow::kId300X);
  ASSERT_EQ(View().CurrentViewState(), ViewState::View300X);
  const char* dateLines[] = {" January 5, 1993 ", " January 2, 1993 ", " December 16, 1992 ",
                             " March 1, 2024 "};
  const ephemeris::ObsDateTime starts[] = {Instant(1993, 1, 5), Instant(1993, 1, 2),
                                           Instant(1992, 12, 16), Instant(2024, 3, 1)};
  for (std::size_t i = 0; i < std::size(starts); ++i) {
    ConfirmStart(starts[i]);
    EXPECT_EQ(View().CurrentViewState(), ViewState::View300X) << dateLines[i];
    EXPECT_EQ(View().Shown().dateLine, dateLines[i]);
    EXPECT_EQ(View().Shown().caption, " 300X ") << dateLines[i];
  }
}

}  // namespace
}  // namespace telescopetest
