// Ctrl+C in the telescope view: the reading of the lower panel on the
// clipboard as one line of the readings sheet, whichever button has the
// focus; a beep and nothing copied when the panel shows no distance.
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "platform/clipboard.h"
#include "tests/support/controlids.h"
#include "tests/telescope/viewfixture.h"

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
  std::set<int> focused;
  for (int i = 0; i < 5; ++i) {
    focused.insert(Focused());
    EXPECT_EQ(CtrlC(), "1992-12-16,00:00:00,Io,-1.73") << "focus on " << Focused();
    // The key presses no button: the view stays as it was.
    EXPECT_EQ(View().CurrentViewState(), ViewState::View400X);
    EXPECT_EQ(View().CurrentInstant().time.hour, 0);
    EXPECT_EQ(View().Shown().distanceLine, "X= 1.73E,   R= 1.73 ");
    platform::test::PressKey(View(), Key::Tab);
    platform::test::ProcessEvents();
  }
  EXPECT_EQ(focused, (std::set<int>{ids::kView100X, ids::kView200X, ids::kView300X, ids::kView400X, ids::kViewNext}));
  EXPECT_EQ(platform::test::BeepCount(), beeps);
  Tap(609, 174);
  EXPECT_EQ(CtrlC(), "1992-12-16,00:00:00,Europa,3.73");
}

TEST_F(CopyReadingTest, NameAsTheLabelBoxShowsIt) {
  // Off every moon: no name, the pointer's distance.
  Tap(311, 164);
  EXPECT_EQ(CtrlC(), "1992-12-16,00:00:00,,0.00");
  Tap(251, 150);
  EXPECT_EQ(CtrlC(), "1992-12-16,00:00:00,,-3.00");
  // With the instructor's name label off, a moon's reading has no name.
  MainState().options.IdentifyMoon = 0;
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
