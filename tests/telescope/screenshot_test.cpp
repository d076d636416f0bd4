// Pictures of the main window with the telescope view, for a person to look
// at: 100X and 400X for 1992 December 16 with a reading taken, and clouded.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testseam.h"
#include "tests/telescope/viewfixture.h"

namespace telescopetest {
namespace {

const std::filesystem::path kShotFolder = "/tmp/shots";

TEST_F(ViewTest, ScreenshotsOfTheView) {
  std::filesystem::create_directories(kShotFolder);
  StartProgram();
  MainState().options.IncludeClouds = 1;
  MainState().options.PercentCloudy = 0;
  ConfirmStart(Instant(1992, 12, 16, 0, 0, 0.0f, 0.0f));

  // 100X with a reading on Io.
  Press(277, 166);
  Release(277, 166);
  EXPECT_TRUE(platform::test::SaveScreenshot(Main(), (kShotFolder / "telescope-100x.png").string()));

  // 400X with a reading on Europa.
  Click(ObservationWindow::kId400X);
  Press(609, 174);
  Release(609, 174);
  EXPECT_TRUE(platform::test::SaveScreenshot(Main(), (kShotFolder / "telescope-400x.png").string()));

  MainState().options.PercentCloudy = 100;
  Next();
  ASSERT_EQ(View().CurrentViewState(), ViewState::Clouded);
  EXPECT_TRUE(platform::test::SaveScreenshot(Main(), (kShotFolder / "telescope-clouded.png").string()));
}

}  // namespace
}  // namespace telescopetest
