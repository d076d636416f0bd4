// A main window in a fresh folder holding the program's pictures, and the
// telescope view a confirmed start opens over it; helpers that drive the view
// through the real widgets and read its picture back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bitmaps/dibimage.h"
#include "ephemeris/calendar.h"
#include "platform/displaycontext.h"
#include "platform/testseam.h"
#include "shell/mainwindow.h"
#include "telescope/observationwindow.h"
#include "tests/support/instants.h"
#include "tests/support/programfixture.h"
#include "tests/support/scripteddriver.h"

namespace telescopetest {

using testsupport::Instant;

// Client areas of the view.
inline constexpr platform::Rect kField{0, 0, 635, 330};
inline constexpr platform::Rect kDateBox{0, 330, 195, 436};
inline constexpr platform::Rect kLabelBox{440, 350, 635, 370};
inline constexpr platform::Rect kReadoutBox{440, 375, 635, 436};

// The moon dot's two colours.
inline constexpr platform::Rgb kDotCentre{192, 128, 0};
inline constexpr platform::Rgb kDotCorner{128, 64, 0};
inline constexpr platform::Rgb kWhite{255, 255, 255};
inline constexpr platform::Rgb kBlack{0, 0, 0};

class ViewTest : public testsupport::ProgramTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A confirmed start dialog with these values; the first one opens the view.
  void ConfirmStart(const ephemeris::ObsDateTime& start);
  // Starts the program and opens the view at `start`.
  void OpenView(const ephemeris::ObsDateTime& start);

  telescope::ObservationWindow& View() const { return *MainState().observationWindow; }

  // Clicks a button of the view and lets the window system catch up.
  void Click(int id);
  void Next() { Click(telescope::ObservationWindow::kIdNext); }
  void Press(int x, int y);
  void Move(int x, int y);
  void Release(int x, int y);
  // A press and release at one point.
  void Tap(int x, int y) {
    Press(x, y);
    Release(x, y);
  }

  platform::test::Image Picture() const { return platform::test::ClientImage(View()); }

  // How the platform draws the given lines on a white box: a picture of a
  // scratch window of the view's size with `box` filled white and each text
  // drawn at its origin.
  struct Line {
    int x, y;
    std::string text;
  };
  platform::test::Image Reference(const platform::Rect& box, const std::vector<Line>& lines);
  // The view's pixels in `box` equal those of Reference(box, lines).
  ::testing::AssertionResult BoxShows(const platform::Rect& box, const std::vector<Line>& lines);
  // The view's pixels in the text cell of `text` drawn at (x, y) equal those
  // the platform draws for it (the cell alone: around it may lie anything).
  ::testing::AssertionResult TextShownAt(int x, int y, const std::string& text);
  // Every pixel of `box` in the view is white.
  ::testing::AssertionResult BoxIsBlank(const platform::Rect& box);

  // Loads one of the program's picture files from the test folder.
  static bitmaps::DibImage LoadPicture(const std::string& name);

  testsupport::ScriptedDriver driver_;
  platform::Window* scratch_ = nullptr;
};

// Whether the 3 x 3 dot in its two colours is centred on (x, y).
::testing::AssertionResult DotAt(const platform::test::Image& image, int x, int y);
// Whether any pixel of the 3 x 3 block around (x, y) has a dot colour.
bool AnyDotColourAround(const platform::test::Image& image, int x, int y);

}  // namespace telescopetest
