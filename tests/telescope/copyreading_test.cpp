// Ctrl+C in the telescope view: the reading of the lower panel on the
// clipboard as one line of the readings sheet, whichever button has the
// focus; a beep and nothing copied when the panel shows no distance.
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "platform/clipboard.h"
#include "tests/support/controlids.h"
#include "tests/telescope/viewfixture.h"

using telescope::ObservationWindow;
using telescope::ViewState;
using telescope::ShownTexts;

namespace telescopetest {
namespace {

namespace ids = testsupport::ids;

using platform::test::Key;

// What the clipboard holds before each copy, to see that a refused copy
// leaves it alone.
constexpr const char* kBefore = "held before";

class CopyReadingTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartProgram();
    MainState().options.IncludeClouds = 0;
    ConfirmStart(Instant(1992, 12, 16, 0, 0, 0.0f, 6.5f));
  }
  // Ctrl+C as the keyboard sends it to the focused widget; returns what the
  // clipboard holds then.
  std::string CtrlC() {
    platform::SetClipboardText(kBefore);
    platform::test::PressKey(View(), Key::CtrlC);
    platform::test::ProcessEvents();
    return platform::ClipboardText();
  }
  int Focused() { return platform::test::FocusedChildId(View()); }
  // The names and sizes of the files in the working folder.
  std::map<std::string, std::uintmax_t> Files() const {
    std::map<std::string, std::uintmax_t> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
      files[entry.path().filename().string()] = entry.is_regular_file() ? entry.file_size() : 0;
    return files;
  }
};

// The worked example at 400X: Io 1.73 diameters east, Europa 3.73 west.
TEST_F(CopyReadingTest, CopiesTheReadingWhicheverButtonHasTheFocus) {
  Click(ObservationWindow::kId400X);
  Tap(173, 172);
  ASSERT_EQ(View().Shown().label, " I. Io ");
  ASSERT_EQ(View().Shown().distanceLine, "X= 1.73E,   R= 1.73 ");
  const int beeps = platform::test::BeepCount();
  // The tap left the focus on the view itself (-1); Tab then goes round the
  // buttons.
  std::set<int> focused;
  for (int i = 0; i < 6; ++i) {
    focused.insert(Focused());
    EXPECT_EQ(CtrlC(), "1992-12-16,00:00:00,Io,-1.73") << "focus on " << Focused();
    // The key presses no button: the view stays as it was.
    EXPECT_EQ(View().CurrentViewState(), ViewState::View400X);
    EXPECT_EQ(View().CurrentInstant().time.hour, 0);
    EXPECT_EQ(View().Shown().distanceLine, "X= 1.73E,   R= 1.73 ");
    platform::test::PressKey(View(), Key::Tab);
    platform::test::ProcessEvents();
  }
  EXPECT_EQ(focused, (std::set<int>{-1, ids::kView100X, ids::kView200X, ids::kView300X, ids::kView400X, ids::kViewNext}));
  EXPECT_EQ(platform::test::BeepCount(), beeps);
  Tap(609, 174);
  EXPECT_EQ(CtrlC(), "1992-12-16,00:00:00,Europa,3.73");
}

TEST_F(CopyReadingTest, NameAsTheLabelBoxShowsIt) {
  // With the instructor's name label off the students choose the column: any
  // reading is copied without a name, off every moon as on one.
  MainState().options.IdentifyMoon = 0;
  Tap(311, 164);
  EXPECT_EQ(CtrlC(), "1992-12-16,00:00:00,,0.00");
  Tap(251, 150);
  EXPECT_EQ(CtrlC(), "1992-12-16,00:00:00,,-3.00");
  Tap(277, 166);
  EXPECT_TRUE(View().Shown().label.empty());
  EXPECT_EQ(CtrlC(), "1992-12-16,00:00:00,,-1.70");
  // After Next the line carries the new instant.
  MainState().options.IdentifyMoon = 1;
  Next();
  const ephemeris::MoonScreenPoints points = View().MoonPoints();
  Tap(points[2].x, points[2].y);
  ASSERT_EQ(View().Shown().label, " III. Ganymede ");
  const std::string line = CtrlC();
  EXPECT_EQ(line.substr(0, 29), "1992-12-16,06:30:00,Ganymede,");
  const int dx = points[2].x - 311;
  EXPECT_DOUBLE_EQ(std::stod(line.substr(29)), std::round(dx / 20.0 * 100) / 100) << line;
}

TEST_F(CopyReadingTest, BeepsWithoutADistanceOnThePanel) {
  struct Case {
    const char* what;
    std::function<void()> before;
  };
  const Case cases[] = {
      {"nothing measured yet", [] {}},
      {"measured, then Next", [this] {
         Tap(277, 166);
         Next();
       }},
      {"measured, then a magnification", [this] {
         Tap(277, 166);
         Click(ObservationWindow::kId200X);
       }},
      {"released below the field", [this] {
         Press(277, 166);
         Release(277, 340);
       }},
      {"the distance readout off", [this] {
         MainState().options.ShowDistance = 0;
         Tap(277, 166);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    const int beeps = platform::test::BeepCount();
    EXPECT_EQ(CtrlC(), kBefore);
    EXPECT_EQ(platform::test::BeepCount(), beeps + 1);
  }
}

// With the names shown, a spot off every moon is no sighting: the label box
// is blank and Ctrl+C beeps; the readout stays on the panel.
TEST_F(CopyReadingTest, EmptySpotIsNotCopiedWhileMoonNamesAreShown) {
  for (const auto& [x, y] : {std::pair{311, 164}, std::pair{251, 150}, std::pair{5, 5}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    Tap(x, y);
    ASSERT_TRUE(View().Shown().label.empty());
    ASSERT_FALSE(View().Shown().distanceLine.empty());
    const std::string distance = View().Shown().distanceLine;
    const int beeps = platform::test::BeepCount();
    EXPECT_EQ(CtrlC(), kBefore);
    EXPECT_EQ(platform::test::BeepCount(), beeps + 1);
    EXPECT_EQ(View().Shown().distanceLine, distance);
  }
}

// While the clouds hide the sky the label still names the moon where its dot
// would be, but nothing was seen: Ctrl+C beeps, the readout stays as it is,
// whether the names are shown or not. Once the sky clears the copy works again.
TEST_F(CopyReadingTest, CloudedSkyIsNotCopiedAsASighting) {
  MainState().options.IncludeClouds = 1;
  MainState().options.PercentCloudy = 100;
  Next();
  ASSERT_EQ(View().CurrentViewState(), ViewState::Clouded);
  const ephemeris::MoonScreenPoints points = View().MoonPoints();
  for (std::uint8_t identify : {std::uint8_t{1}, std::uint8_t{0}}) {
    SCOPED_TRACE(testing::Message() << "IdentifyMoon " << int{identify});
    MainState().options.IdentifyMoon = identify;
    Tap(points[0].x, points[0].y);
    if (identify) {
      ASSERT_EQ(View().Shown().label, " I. Io ");
    }
    const ShownTexts shownBefore = View().Shown();
    ASSERT_FALSE(shownBefore.distanceLine.empty());
    const int beeps = platform::test::BeepCount();
    EXPECT_EQ(CtrlC(), kBefore);
    EXPECT_EQ(platform::test::BeepCount(), beeps + 1);
    EXPECT_EQ(View().Shown().label, shownBefore.label);
    EXPECT_EQ(View().Shown().xyLine, shownBefore.xyLine);
    EXPECT_EQ(View().Shown().distanceLine, shownBefore.distanceLine);
  }
  MainState().options.IdentifyMoon = 1;
  MainState().options.PercentCloudy = -1;
  Next();
  ASSERT_NE(View().CurrentViewState(), ViewState::Clouded);
  const ephemeris::MoonScreenPoints clear = View().MoonPoints();
  Tap(clear[0].x, clear[0].y);
  ASSERT_EQ(View().Shown().label, " I. Io ");
  EXPECT_EQ(CtrlC().substr(0, 23), "1992-12-16,13:00:00,Io,");
}

TEST_F(CopyReadingTest, TheViewWritesNoFile) {
  const auto files = Files();
  Tap(277, 166);
  for (int i = 0; i < 3; ++i) {
    CtrlC();
    Next();
  }
  EXPECT_EQ(Files(), files);
}

}  // namespace
}  // namespace telescopetest
