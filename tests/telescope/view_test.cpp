// The telescope view as a Start opens it: its window and buttons, the first
// picture, the moons at known instants, time stepping and later Starts.
#include <gtest/gtest.h>

#include <set>

#include "platform/pushbutton.h"
#include "bitmaps/dibimage.h"
#include "platform/constants.h"
#include "resources/commandids.h"
#include "tests/support/controlids.h"
#include "tests/telescope/viewfixture.h"

using telescope::ViewState;
using telescope::ObservationWindow;
using telescope::ShownTexts;
using telescope::MainWindowLink;

namespace telescopetest {

using namespace resources;

namespace {

namespace ids = testsupport::ids;

using platform::test::Image;

TEST_F(ViewTest, StartOpensTheViewOverTheMainWindowsClientArea) {
  OpenView(Instant(1992, 12, 16));
  ObservationWindow& view = View();
  EXPECT_TRUE(MainState().started);
  EXPECT_EQ(view.Parent(), &Main());
  EXPECT_EQ(view.Title(), "Take Readings");
  EXPECT_TRUE(view.IsVisible());
  EXPECT_EQ(view.attr.style, platform::kWsChild | platform::kWsVisible);
  EXPECT_EQ(view.Position(), (platform::Point{0, 0}));
  EXPECT_EQ(view.ClientSize(), (platform::Size{635, 436}));
  EXPECT_EQ(view.ClientSize(), Main().ClientSize());
}

TEST_F(ViewTest, StyleLosesTheSystemMenuBit) {
  StartProgram();
  MainWindowLink link;
  link.window = &Main();
  link.options = &MainState().options;
  link.uses256Colors = &MainState().uses256Colors;
  ObservationWindow view(link, "Take Readings",
                         platform::kWsChild | platform::kWsVisible | platform::kWsSysMenu,
                         Instant(1993, 1, 5));
  EXPECT_EQ(view.attr.style, platform::kWsChild | platform::kWsVisible);
}

TEST_F(ViewTest, DestroyingTheViewClearsTheMainWindowsLink) {
  StartProgram();
  bool forgotten = false;
  MainWindowLink link;
  link.window = &Main();
  link.options = &MainState().options;
  link.uses256Colors = &MainState().uses256Colors;
  link.forgetView = [&forgotten] { forgotten = true; };
  delete new ObservationWindow(link, "Take Readings", platform::kWsChild, Instant(1993, 1, 5));
  EXPECT_TRUE(forgotten);

  // Through the program: the view destroyed on the screen is forgotten too.
  ConfirmStart(Instant(1993, 1, 5));
  ASSERT_NE(MainState().observationWindow, nullptr);
  View().Destroy();
  platform::test::ProcessEvents();
  EXPECT_EQ(MainState().observationWindow, nullptr);
}

// The five buttons: id, text, place, size, default.
struct ButtonCase {
  int id;
  const char* text;
  platform::Point place;
  platform::Size size;
  bool isDefault;
};
constexpr ButtonCase kButtonCases[] = {
    {ids::kView100X, "100X", {220, 350}, {50, 25}, false}, {ids::kView200X, "200X", {220, 389}, {50, 25}, false},
    {ids::kView300X, "300X", {280, 350}, {50, 25}, false}, {ids::kView400X, "400X", {280, 389}, {50, 25}, false},
    {ids::kViewNext, "Next", {350, 370}, {68, 25}, true},
};

TEST_F(ViewTest, FiveButtonsAtTheirPlacesWithNextAsDefault) {
  OpenView(Instant(1992, 12, 16));
  std::vector<platform::PushButton*> buttons;
  for (platform::Window* child : View().Children()) {
    if (auto* b = dynamic_cast<platform::PushButton*>(child)) buttons.push_back(b);
  }
  ASSERT_EQ(buttons.size(), std::size(kButtonCases));
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const ButtonCase& c = kButtonCases[i];
    SCOPED_TRACE(c.text);
    EXPECT_EQ(buttons[i]->attr.id, c.id);
    EXPECT_EQ(buttons[i]->Title(), c.text);
    EXPECT_EQ(buttons[i]->Position(), c.place);
    EXPECT_EQ(buttons[i]->attr.width, c.size.width);
    EXPECT_EQ(buttons[i]->attr.height, c.size.height);
    EXPECT_EQ(buttons[i]->IsDefault(), c.isDefault);
    EXPECT_TRUE(buttons[i]->IsVisible());
  }
}

TEST_F(ViewTest, FirstPictureIs100XAndNeverCloudedWhateverTheCloudOptions) {
  StartProgram();
  MainState().options.IncludeClouds = 1;
  MainState().options.PercentCloudy = 100;
  ConfirmStart(Instant(1992, 12, 16));
  EXPECT_EQ(View().CurrentViewState(), ViewState::View100X);
  EXPECT_EQ(View().CurrentFieldView().scale, 10);
  EXPECT_EQ(View().Shown().caption, " 100X ");
  EXPECT_TRUE(TextShownAt(10, 10, " 100X "));
  EXPECT_TRUE(DotAt(Picture(), 277, 166));
}

// 1992 December 16, 0 h UT: the moons' pixel points published with the
// satellite theory's worked example, Io to Callisto.
struct DotCase {
  int button;
  const char* caption;
  platform::Point points[4];
};
constexpr DotCase kDecember16[] = {
    {ObservationWindow::kId100X, " 100X ", {{277, 166}, {385, 167}, {323, 171}, {382, 175}}},
    {ObservationWindow::kId400X, " 400X ", {{173, 172}, {609, 174}, {361, 190}, {594, 208}}},
};

TEST_F(ViewTest, MoonDotsOfDecember16AtTheirPublishedPoints) {
  OpenView(Instant(1992, 12, 16));
  for (const DotCase& c : kDecember16) {
    SCOPED_TRACE(c.caption);
    Click(c.button);
    const Image picture = Picture();
    for (int moon = 0; moon < 4; ++moon) {
      const platform::Point p = c.points[moon];
      EXPECT_TRUE(DotAt(picture, p.x, p.y)) << "moon " << moon + 1;
      // Nothing of the dot's colours just outside its 3 x 3 block.
      for (int d : {-2, 2}) {
        EXPECT_FALSE(picture.At(p.x + d, p.y) == kDotCentre || picture.At(p.x + d, p.y) == kDotCorner);
        EXPECT_FALSE(picture.At(p.x, p.y + d) == kDotCentre || picture.At(p.x, p.y + d) == kDotCorner);
      }
    }
    EXPECT_EQ(View().Shown().caption, c.caption);
    EXPECT_TRUE(TextShownAt(10, 10, c.caption));
  }
}

// The field image lies at (261, 114) on a black field, pixel for pixel as
// the file holds it (the dots drawn over it aside).
TEST_F(ViewTest, JupiterImageAt261x114OnABlackField) {
  OpenView(Instant(1992, 12, 16));
  struct {
    int button;
    const char* file;
  } cases[] = {{ObservationWindow::kId100X, "jup100x.bmp"},
               {ObservationWindow::kId200X, "jup200x.bmp"},
               {ObservationWindow::kId300X, "jup300x.bmp"},
               {ObservationWindow::kId400X, "jup400x.bmp"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Click(c.button);
    bitmaps::DibImage image = LoadPicture(c.file);
    ASSERT_TRUE(image.loaded);
    const int w = std::min(bitmaps::DibWidth(image), 100);
    const int h = std::min(bitmaps::DibHeight(image), 100);
    // The part of a larger image that shows is its left and bottom part.
    const int top = bitmaps::DibHeight(image) - h;
    const Image picture = Picture();
    int mismatches = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (AnyDotColourAround(picture, 261 + x, 114 + y)) continue;
        if (!(picture.At(261 + x, 114 + y) == bitmaps::DibPixel(image, x, top + y))) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0);
    // Outside the image and the caption, the field is black where no moon is.
    for (platform::Point p : {platform::Point{5, 300}, {630, 5}, {260, 164}, {362, 300}}) {
      EXPECT_EQ(picture.At(p.x, p.y), kBlack) << p.x << "," << p.y;
    }
    bitmaps::FreeDibImage(image);
  }
}

TEST_F(ViewTest, MoonInFrontOfTheDiscIsDrawnOverJupiter) {
  // 1993 January 1, 2 h 30 min UT: Io stands in front of the disc.
  OpenView(Instant(1993, 1, 1, 2, 30));
  const ephemeris::ScreenPoint io = View().MoonPoints()[0];
  EXPECT_EQ(io.x, 311);  // x = -0.02 radii
  EXPECT_EQ(io.y, 167);  // y = 0.27 radii
  EXPECT_TRUE(DotAt(Picture(), io.x, io.y));
}

TEST_F(ViewTest, HiddenMoonIsNotDrawn) {
  // 1993 January 2, 0 h UT: Io is behind Jupiter.
  OpenView(Instant(1993, 1, 2));
  for (int button : {ObservationWindow::kId100X, ObservationWindow::kId400X}) {
    Click(button);
    EXPECT_EQ(View().MoonPoints()[0].x, 0);
    EXPECT_EQ(View().MoonPoints()[0].y, 0);
    const Image picture = Picture();
    EXPECT_FALSE(AnyDotColourAround(picture, 0, 0));
    EXPECT_FALSE(AnyDotColourAround(picture, 1, 1));
    // The others are drawn.
    for (int moon = 1; moon < 4; ++moon) {
      const ephemeris::ScreenPoint p = View().MoonPoints()[static_cast<std::size_t>(moon)];
      if (p.x > 1 && p.x < 634) {
        EXPECT_TRUE(DotAt(picture, p.x, p.y)) << moon + 1;
      }
    }
  }
}

TEST_F(ViewTest, MoonFarLeftAt400XIsNotDrawnAndNothingWraps) {
  // 1993 January 1, 2 h 30 min UT: Europa about 18 radii left of Jupiter.
  OpenView(Instant(1993, 1, 1, 2, 30));
  Click(ObservationWindow::kId400X);
  const ephemeris::ScreenPoint europa = View().MoonPoints()[1];
  EXPECT_LT(europa.x, 0);
  const Image picture = Picture();
  int dotPixels = 0;
  for (int y = 0; y < 330; ++y) {
    for (int x = 0; x < 635; ++x) {
      if (picture.At(x, y) == kDotCentre || picture.At(x, y) == kDotCorner) ++dotPixels;
    }
  }
  // Only the moons with a point inside the field show, 9 pixels each.
  int inside = 0;
  for (const ephemeris::ScreenPoint& p : View().MoonPoints()) {
    if (p.x > 1 && p.y > 1 && p.x < 634 && p.y < 329) ++inside;
  }
  EXPECT_GE(dotPixels, 9 * inside);
  EXPECT_LT(dotPixels, 9 * inside + 9);
}

// The three lines of the date box after a start and one Next.
struct StepCase {
  const char* name;
  float intervalHours;
  const char* dateLine;
  const char* utLine;
  const char* jdLine;
};
constexpr StepCase kSteps[] = {
    {"a day on", 24.0f, " January 6, 1993 ", " UT:  0 Hrs, 00 Min, 00 Sec ", " JD: 2448993.50000 "},
    {"zero keeps the instant", 0.0f, " January 5, 1993 ", " UT:  0 Hrs, 00 Min, 00 Sec ",
     " JD: 2448992.50000 "},
    {"a day back", -24.0f, " January 4, 1993 ", " UT:  0 Hrs, 00 Min, 00 Sec ",
     " JD: 2448991.50000 "},
    {"six hours back over midnight", -6.0f, " January 4, 1993 ", " UT: 18 Hrs, 00 Min, 00 Sec ",
     " JD: 2448992.25000 "},
    {"ninety minutes on", 1.5f, " January 5, 1993 ", " UT:  1 Hrs, 30 Min, 00 Sec ",
     " JD: 2448992.56250 "},
};

TEST_F(ViewTest, NextStepsTheInstantByTheInterval) {
  StartProgram();
  MainState().options.IncludeClouds = 0;
  for (const StepCase& c : kSteps) {
    SCOPED_TRACE(c.name);
    ConfirmStart(Instant(1993, 1, 5, 0, 0, 0.0f, c.intervalHours));
    EXPECT_EQ(View().Shown().dateLine, " January 5, 1993 ");
    EXPECT_EQ(View().Shown().jdLine, " JD: 2448992.50000 ");
    Next();
    EXPECT_EQ(View().Shown().dateLine, c.dateLine);
    EXPECT_EQ(View().Shown().utLine, c.utLine);
    EXPECT_EQ(View().Shown().jdLine, c.jdLine);
    EXPECT_EQ(View().CurrentInstant().interval, c.intervalHours);
    EXPECT_TRUE(BoxShows(kDateBox, {{10, 350, c.dateLine}, {10, 375, c.utLine}, {10, 400, c.jdLine}}));
  }
}

// A start near an end of the years -4000 to 8000, a Next that stays within
// them, and the Next that would leave them.
struct EdgeCase {
  const char* name;
  ephemeris::ObsDateTime start;
  const char* dateLineAtTheEdge;
};
const EdgeCase kEdges[] = {
    {"forward into 8001", Instant(8000, 12, 30, 12, 0, 0.0f, 24.0f), " December 31, 8000 "},
    {"backward into -4001", Instant(-4000, 1, 2, 12, 0, 0.0f, -24.0f), " January 1, -4000 "},
    {"an hour short of midnight", Instant(8000, 12, 31, 22, 0, 0.0f, 1.0f), " December 31, 8000 "},
};

// Regression: Next used to carry the instant past the years -4000 to 8000,
// into dates the program calls invalid (Julian Day -1), after which Next
// never moved again. At the edge Next beeps and the view stays as it is: no
// step, no cloud draw, no redraw.
TEST_F(ViewTest, NextNeverCarriesTheInstantOutsideTheYearRange) {
  StartProgram();
  for (const EdgeCase& c : kEdges) {
    SCOPED_TRACE(c.name);
    MainState().options.IncludeClouds = 0;
    ConfirmStart(c.start);
    Next();
    ASSERT_EQ(View().Shown().dateLine, c.dateLineAtTheEdge);
    const ephemeris::ObsDateTime atTheEdge = View().CurrentInstant();
    const ShownTexts shown = View().Shown();
    const Image picture = Picture();
    // Every further Next would cloud the view if it got as far as the draw.
    MainState().options.IncludeClouds = 1;
    MainState().options.PercentCloudy = 100;
    for (int i = 0; i < 3; ++i) {
      const int beeps = platform::test::BeepCount();
      Next();
      EXPECT_EQ(platform::test::BeepCount(), beeps + 1);
    }
    EXPECT_TRUE(testsupport::SameInstant(View().CurrentInstant(), atTheEdge));
    EXPECT_NE(View().CurrentViewState(), ViewState::Clouded);
    EXPECT_EQ(View().Shown().dateLine, shown.dateLine);
    EXPECT_EQ(View().Shown().utLine, shown.utLine);
    EXPECT_EQ(View().Shown().jdLine, shown.jdLine);
    EXPECT_TRUE(Picture().pixels == picture.pixels);
  }
}

// An interval far beyond the years' span is refused the same way.
TEST_F(ViewTest, NextWithAHugeIntervalBeepsAndStays) {
  StartProgram();
  MainState().options.IncludeClouds = 0;
  ConfirmStart(Instant(1993, 1, 5, 0, 0, 0.0f, 1e30f));
  const int beeps = platform::test::BeepCount();
  Next();
  EXPECT_EQ(platform::test::BeepCount(), beeps + 1);
  EXPECT_EQ(View().Shown().dateLine, " January 5, 1993 ");
}

TEST_F(ViewTest, ZeroIntervalKeepsTheInstantOverManyNexts) {
  StartProgram();
  MainState().options.IncludeClouds = 0;
  ConfirmStart(Instant(1993, 1, 5, 13, 45, 30.0f, 0.0f));
  const std::string ut = View().Shown().utLine;
  EXPECT_EQ(ut, " UT: 13 Hrs, 45 Min, 30 Sec ");
  for (int i = 0; i < 50; ++i) Next();
  EXPECT_EQ(View().Shown().dateLine, " January 5, 1993 ");
  EXPECT_EQ(View().Shown().utLine, ut);
}

TEST_F(ViewTest, MoonsFollowTheInstantAfterNext) {
  StartProgram();
  MainState().options.IncludeClouds = 0;
  // From 1992 December 15 a day on reaches the published instant.
  ConfirmStart(Instant(1992, 12, 15));
  Next();
  const Image picture = Picture();
  for (platform::Point p : kDecember16[0].points) EXPECT_TRUE(DotAt(picture, p.x, p.y));
}

TEST_F(ViewTest, LaterStartMovesTheSameViewAndKeepsTheMagnification) {
  StartProgram();
  MainState().options.IncludeClouds = 0;
  MainState().options.AllowRestart = 1;
  Main().EnableMenuItem(kCmStart, true);  // as the login leaves it
  ConfirmStart(Instant(1993, 1, 5));
  ObservationWindow* first = MainState().observationWindow;
  Click(ObservationWindow::kId400X);
  Next();
  Next();
  // The main window keeps the confirmed start values, not the instant reached.
  EXPECT_EQ(MainState().obsDateTime.day, 5);
  EXPECT_EQ(View().CurrentInstant().day, 7);

  ConfirmStart(Instant(1992, 12, 16, 0, 0, 0.0f, 12.0f));
  EXPECT_EQ(MainState().observationWindow, first);
  EXPECT_EQ(View().CurrentViewState(), ViewState::View400X);
  EXPECT_EQ(View().Shown().dateLine, " December 16, 1992 ");
  EXPECT_EQ(View().CurrentInstant().interval, 12.0f);
  const Image picture = Picture();
  for (platform::Point p : kDecember16[1].points) EXPECT_TRUE(DotAt(picture, p.x, p.y));
  EXPECT_TRUE(Main().IsMenuItemEnabled(kCmStart));
}

TEST_F(ViewTest, AllowRestartOffGraysStartAfterTheFirstStart) {
  StartProgram();
  MainState().options.AllowRestart = 0;
  Main().EnableMenuItem(kCmStart, true);
  ConfirmStart(Instant(1993, 1, 5));
  EXPECT_NE(MainState().observationWindow, nullptr);
  EXPECT_FALSE(Main().IsMenuItemEnabled(kCmStart));
}

TEST_F(ViewTest, RepaintRedrawsTheWholeViewAndBlanksTheReadouts) {
  OpenView(Instant(1992, 12, 16));
  Click(ObservationWindow::kId400X);
  Tap(370, 167);
  EXPECT_FALSE(View().Shown().xyLine.empty());
  View().Invalidate(true);
  platform::test::ProcessEvents();
  const Image picture = Picture();
  for (platform::Point p : kDecember16[1].points) EXPECT_TRUE(DotAt(picture, p.x, p.y));
  EXPECT_EQ(View().Shown().caption, " 400X ");
  EXPECT_TRUE(View().Shown().xyLine.empty());
  EXPECT_TRUE(BoxIsBlank(kReadoutBox));
  EXPECT_EQ(View().Shown().dateLine, " December 16, 1992 ");
}

}  // namespace
}  // namespace telescopetest
