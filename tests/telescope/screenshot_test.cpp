// Pictures of the main window with the telescope view: 100X and 400X for
// 1992 December 16 with a reading taken, and clouded. Each picture is read
// back and must show the view as drawn; it is kept in the test's scratch
// folder, or where TALDRIS_SCREENSHOT_DIR names, for a person to look at.
#include <gtest/gtest.h>

#include <string>

#include "platform/testseam.h"
#include "tests/support/shotpath.h"
#include "tests/telescope/viewfixture.h"

using telescope::ObservationWindow;
using telescope::ViewState;

namespace telescopetest {
namespace {

using platform::test::Image;

// Whether the picture holds the view's field, date box, label box and readout
// box, pixel for pixel, at one offset (the menu bar lies above the view; the
// buttons, drawn by their own widgets, are left out).
::testing::AssertionResult PictureShowsTheView(const Image& picture, const Image& view) {
  if (picture.width < view.width || picture.height < view.height) {
    return ::testing::AssertionFailure()
           << "picture " << picture.width << " x " << picture.height << " is smaller than the view";
  }
  const platform::Rect areas[] = {kField, kDateBox, kLabelBox, kReadoutBox};
  auto matchesAt = [&](int dx, int dy) {
    for (const platform::Rect& r : areas) {
      for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
          if (!(picture.At(x + dx, y + dy) == view.At(x, y))) return false;
        }
      }
    }
    return true;
  };
  for (int dy = 0; dy <= picture.height - view.height; ++dy) {
    for (int dx = 0; dx <= picture.width - view.width; ++dx) {
      if (matchesAt(dx, dy)) return ::testing::AssertionSuccess();
    }
  }
  return ::testing::AssertionFailure() << "the view's picture is not in the saved one";
}

TEST_F(ViewTest, ScreenshotsOfTheViewShowTheView) {
  StartProgram();
  MainState().options.IncludeClouds = 1;
  MainState().options.PercentCloudy = 0;
  ConfirmStart(Instant(1992, 12, 16, 0, 0, 0.0f, 0.0f));

  auto shoot = [&](const std::string& name) {
    const std::string path = testsupport::ShotPath(name);
    EXPECT_TRUE(platform::test::SaveScreenshot(Main(), path));
    EXPECT_TRUE(PictureShowsTheView(platform::test::ReadPng(path), Picture())) << name;
  };

  // 100X with a reading on Io.
  Tap(277, 166);
  ASSERT_EQ(View().Shown().label, " I. Io ");
  shoot("telescope-100x.png");

  // 400X with a reading on Europa.
  Click(ObservationWindow::kId400X);
  Tap(609, 174);
  ASSERT_EQ(View().Shown().label, " II. Europa ");
  shoot("telescope-400x.png");

  MainState().options.PercentCloudy = 100;
  Next();
  ASSERT_EQ(View().CurrentViewState(), ViewState::Clouded);
  shoot("telescope-clouded.png");
}

}  // namespace
}  // namespace telescopetest
