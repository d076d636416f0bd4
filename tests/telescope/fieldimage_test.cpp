// The field image files: which file each redraw reads, and a file that is
// missing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "bitmaps/dibimage.h"
#include "platform/constants.h"
#include "tests/telescope/viewfixture.h"

using telescope::ObservationWindow;
using telescope::ViewState;

namespace telescopetest {
namespace {

namespace fs = std::filesystem;
using platform::test::Image;

constexpr const char* kMissing100X = "Cannot Locate File \r\njup100x.bmp\r\nIOResult = 2";

class FieldImageTest : public ViewTest {
 protected:
  // Expects one "BMP File Error" box for `text`, owned by the view.
  void ExpectErrorBox(const std::string& text) {
    driver_.Box(platform::kIdOk, [this, text](const testsupport::MessageBoxCall& call) {
      EXPECT_EQ(call.text, text);
      EXPECT_EQ(call.caption, "BMP File Error");
      EXPECT_EQ(call.Buttons(), platform::kMbOk);
      EXPECT_EQ(call.Icon(), platform::kMbIconExclamation);
      EXPECT_EQ(call.owner, MainState().observationWindow);
      EXPECT_NE(call.owner, nullptr);
    });
  }
};

// The path each view state reads, by directory path and colour depth.
struct PathCase {
  const char* directory;
  bool uses256Colors;
  int button;
  const char* path;
};
constexpr PathCase kPaths[] = {
    {"", true, ObservationWindow::kId100X, "jup100x.bmp"},
    {"", false, ObservationWindow::kId100X, "jup10016.bmp"},
    {"", true, ObservationWindow::kId200X, "jup200x.bmp"},
    {"", false, ObservationWindow::kId300X, "jup30016.bmp"},
    {"", true, ObservationWindow::kId400X, "jup400x.bmp"},
    {"", false, ObservationWindow::kId400X, "jup40016.bmp"},
    {"C:", true, ObservationWindow::kId100X, "C:jup100x.bmp"},
    {"pics\\", true, ObservationWindow::kId200X, "pics\\jup200x.bmp"},
    {"pics", false, ObservationWindow::kId200X, "pics\\jup20016.bmp"},
    {"C:\\LAB\\JUPITER", true, ObservationWindow::kId300X, "C:\\LAB\\JUPITER\\jup300x.bmp"},
};

TEST_F(FieldImageTest, PathFromTheDirectoryTheViewStateAndTheColourDepth) {
  OpenView(Instant(1992, 12, 16));
  for (const PathCase& c : kPaths) {
    SCOPED_TRACE(c.path);
    std::strcpy(MainState().options.DirectoryPath, c.directory);
    MainState().uses256Colors = c.uses256Colors;
    // Only the path is asked for here: no redraw with a directory that does not exist.
    std::strcpy(MainState().options.DirectoryPath, "");
    Click(c.button);
    std::strcpy(MainState().options.DirectoryPath, c.directory);
    EXPECT_EQ(View().FieldImagePath(), c.path);
  }
  MainState().options.IncludeClouds = 1;
  MainState().options.PercentCloudy = 100;
  std::strcpy(MainState().options.DirectoryPath, "");
  MainState().uses256Colors = true;
  Next();
  EXPECT_EQ(View().FieldImagePath(), "cloudsx.bmp");
  MainState().uses256Colors = false;
  EXPECT_EQ(View().FieldImagePath(), "clouds16.bmp");
}

TEST_F(FieldImageTest, SixteenColourDisplayDrawsTheSixteenColourImages) {
  OpenView(Instant(1992, 12, 16));
  MainState().uses256Colors = false;
  Click(ObservationWindow::kId100X);
  bitmaps::DibImage image = LoadPicture("jup10016.bmp");
  ASSERT_TRUE(image.loaded);
  const Image picture = Picture();
  // The image's centre column through the disc, the dots aside.
  int mismatches = 0;
  for (int y = 0; y < std::min(100, bitmaps::DibHeight(image)); ++y) {
    if (AnyDotColourAround(picture, 311, 114 + y)) continue;
    const int top = bitmaps::DibHeight(image) - std::min(100, bitmaps::DibHeight(image));
    if (!(picture.At(311, 114 + y) == bitmaps::DibPixel(image, 50, top + y))) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
  bitmaps::FreeDibImage(image);
}

TEST_F(FieldImageTest, DisplayReportingSixteenEntriesLeadsToTheSixteenColourFiles) {
  // The main window asks the display at its paint; the view follows it.
  for (const auto& [entries, path] :
       {std::pair<int, const char*>{16, "jup10016.bmp"}, {17, "jup100x.bmp"}, {0, "jup10016.bmp"}}) {
    SCOPED_TRACE(entries);
    platform::test::SetSystemPaletteEntries(entries);
    OpenView(Instant(1992, 12, 16));
    EXPECT_EQ(View().FieldImagePath(), path);
    app_.reset();
    platform::test::ProcessEvents();
  }
}

TEST_F(FieldImageTest, ImagesAreReadFromTheDirectoryPath) {
  fs::create_directory("pics");
  for (const char* name : {"jup100x.bmp", "jup400x.bmp"}) fs::rename(name, fs::path("pics") / name);
  StartProgram();
  std::strcpy(MainState().options.DirectoryPath, "pics");
  ConfirmStart(Instant(1992, 12, 16));
  Click(ObservationWindow::kId400X);
  EXPECT_EQ(View().Shown().caption, " 400X ");
  EXPECT_TRUE(DotAt(Picture(), 173, 172));
  // The same names are not found in the current folder any more.
  std::strcpy(MainState().options.DirectoryPath, "");
  ExpectErrorBox("Cannot Locate File \r\njup400x.bmp\r\nIOResult = 2");
  Click(ObservationWindow::kId400X);
}

TEST_F(FieldImageTest, MissingImageShowsTheBoxOnEachRedrawAndStillDrawsMoonsAndDates) {
  fs::remove("jup100x.bmp");
  ExpectErrorBox(kMissing100X);  // the first paint
  StartProgram();
  MainState().options.IncludeClouds = 0;
  MainState().options.AllowRestart = 1;
  ConfirmStart(Instant(1992, 12, 16));
  ASSERT_TRUE(driver_.AllStepsUsed());
  const Image first = Picture();
  for (platform::Point p : {platform::Point{277, 166}, {385, 167}, {323, 171}, {382, 175}}) {
    EXPECT_TRUE(DotAt(first, p.x, p.y));
  }
  EXPECT_EQ(View().Shown().dateLine, " December 16, 1992 ");
  EXPECT_TRUE(View().Shown().caption.empty());
  // Nothing filled the field: it shows the window's background.
  EXPECT_EQ(first.At(5, 300), kWhite);

  // Each redraw that needs the file asks again: Next, the 100X button, a
  // later start and a paint.
  ExpectErrorBox(kMissing100X);
  Next();
  EXPECT_EQ(View().Shown().dateLine, " December 17, 1992 ");
  ExpectErrorBox(kMissing100X);
  Click(ObservationWindow::kId100X);
  ExpectErrorBox(kMissing100X);
  ConfirmStart(Instant(1993, 1, 5));
  EXPECT_EQ(View().Shown().dateLine, " January 5, 1993 ");
  ExpectErrorBox(kMissing100X);
  View().Invalidate(true);
  platform::test::ProcessEvents();
  EXPECT_TRUE(driver_.AllStepsUsed());

  // Another magnification whose file is there draws without a box.
  Click(ObservationWindow::kId200X);
  EXPECT_EQ(View().Shown().caption, " 200X ");
  EXPECT_EQ(Picture().At(5, 300), kBlack);
  // Back at 100X the field keeps the 200X picture; the moons are drawn anew.
  ExpectErrorBox(kMissing100X);
  Click(ObservationWindow::kId100X);
  EXPECT_EQ(View().Shown().caption, " 200X ");
  EXPECT_EQ(View().CurrentFieldView().scale, 10);
  const ephemeris::ScreenPoint io = View().MoonPoints()[0];
  EXPECT_TRUE(DotAt(Picture(), io.x, io.y));
}

TEST_F(FieldImageTest, FileThatIsNotABitmapReportsIOResultZero) {
  {
    FILE* f = std::fopen("jup100x.bmp", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is not a picture at all, just some text", f);
    std::fclose(f);
  }
  ExpectErrorBox("Cannot Locate File \r\njup100x.bmp\r\nIOResult = 0");
  StartProgram();
  ConfirmStart(Instant(1992, 12, 16));
  EXPECT_TRUE(DotAt(Picture(), 277, 166));
}

TEST_F(FieldImageTest, MissingCloudsImageShowsTheBoxAndDrawsNoMoons) {
  fs::remove("cloudsx.bmp");
  StartProgram();
  MainState().options.IncludeClouds = 1;
  MainState().options.PercentCloudy = 100;
  ConfirmStart(Instant(1992, 12, 16));
  ExpectErrorBox("Cannot Locate File \r\ncloudsx.bmp\r\nIOResult = 2");
  Next();
  EXPECT_EQ(View().CurrentViewState(), ViewState::Clouded);
  EXPECT_EQ(View().Shown().dateLine, " December 17, 1992 ");
}

}  // namespace
}  // namespace telescopetest
