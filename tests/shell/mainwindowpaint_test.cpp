// The main window's picture: the logo before the login, the title on a grey
// ground after it, read from their files on every paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "bitmaps/dibimage.h"
#include "platform/constants.h"
#include "platform/testseam.h"
#include "shell/mainwindow.h"
#include "tests/support/programfixture.h"
#include "tests/support/scripteddriver.h"

namespace {

namespace fs = std::filesystem;
using platform::Rgb;
using platform::test::ClientImage;
using platform::test::ProcessEvents;

class MainWindowPaint : public testsupport::ProgramTest {
 protected:
  void SetUp() override { AddProgramFiles(); }
  void TearDown() override {
    platform::test::SetSystemPaletteEntries(20);
    EndProgram();
  }

  // Every pixel of the client area shows the file's picture, where it has one.
  static int MismatchedPixels(const platform::test::Image& shown, const std::string& file) {
    bitmaps::DibImage image;
    bitmaps::LoadDibImage(file, image);
    EXPECT_TRUE(image.loaded) << file;
    if (!image.loaded) return -1;
    int wrong = 0;
    const int w = std::min(bitmaps::DibWidth(image), shown.width);
    const int h = std::min(bitmaps::DibHeight(image), shown.height);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (!(shown.At(x, y) == bitmaps::DibPixel(image, x, y))) ++wrong;
      }
    }
    return wrong;
  }
};

TEST_F(MainWindowPaint, ColourDepthChoosesTheLogo) {
  struct Case {
    int paletteEntries;
    const char* file;
    bool uses256;
  };
  const Case cases[] = {{20, "ruxalogo.bmp", true}, {17, "ruxalogo.bmp", true},
                        {16, "ruxalg16.bmp", false}, {0, "ruxalg16.bmp", false}};
  testsupport::ScriptedDriver driver;
  App().Start();
  for (const Case& c : cases) {
    platform::test::SetSystemPaletteEntries(c.paletteEntries);
    Main().Invalidate();
    ProcessEvents();
    EXPECT_EQ(MainState().uses256Colors, c.uses256) << c.paletteEntries;
    EXPECT_EQ(MismatchedPixels(ClientImage(Main()), c.file), 0) << c.paletteEntries;
  }
}

// Shrinking the main window stops where the whole view would no longer
// fit: Next and the readouts below the field stay on the screen.
TEST_F(MainWindowPaint, ShrinkingStopsAtTheWholeView) {
  testsupport::ScriptedDriver driver;
  App().Start();
  ProcessEvents();
  const platform::Size full = Main().ClientSize();
  EXPECT_EQ(full, (platform::Size{635, 436}));
  const platform::Size tries[] = {{1, 1}, {0, 0}, {300, 436}, {635, 200}};
  for (const platform::Size& wanted : tries) {
    platform::test::ResizeClient(Main(), wanted.width, wanted.height);
    ProcessEvents();
    EXPECT_EQ(Main().ClientSize(), full) << wanted.width << " x " << wanted.height;
  }
  // Larger stays allowed: the window has a sizing border.
  platform::test::ResizeClient(Main(), 700, 500);
  ProcessEvents();
  EXPECT_EQ(Main().ClientSize(), (platform::Size{700, 500}));
}

TEST_F(MainWindowPaint, AfterTheLoginTheTitleLiesOnGrey) {
  testsupport::ScriptedDriver driver;
  App().Start();
  ProcessEvents();
  MainState().loggedIn = true;
  Main().Invalidate();
  ProcessEvents();
  EXPECT_EQ(MismatchedPixels(ClientImage(Main()), "juplabx.bmp"), 0);
  // With a title smaller than the window, the rest of the ground is grey.
  fs::copy_file("jup100x.bmp", "juplabx.bmp", fs::copy_options::overwrite_existing);
  Main().Invalidate();
  ProcessEvents();
  const platform::test::Image shown = ClientImage(Main());
  EXPECT_EQ(MismatchedPixels(shown, "jup100x.bmp"), 0);
  for (const auto& [x, y] : {std::pair{100, 0}, {634, 435}, {0, 100}, {300, 200}}) {
    EXPECT_EQ(shown.At(x, y), (Rgb{192, 192, 192})) << x << "," << y;
  }
}

TEST_F(MainWindowPaint, MissingLogoIsReportedOnEveryPaint) {
  fs::remove("ruxalogo.bmp");
  const std::string text = "Cannot Locate File \r\nruxalogo.bmp\r\nIOResult = 2";
  testsupport::ScriptedDriver driver;
  driver.Box(platform::kIdOk, [&](const testsupport::MessageBoxCall& call) {
    EXPECT_EQ(call.text, text);
    EXPECT_EQ(call.caption, "BMP File Error");
    EXPECT_EQ(call.style, platform::kMbOk | platform::kMbIconExclamation);
  });
  driver.Box(text, "BMP File Error", platform::kIdOk);
  App().Start();
  ProcessEvents();
  Main().Invalidate();
  ProcessEvents();
  EXPECT_TRUE(driver.AllStepsUsed());
  // The window keeps its background where the picture would be.
  EXPECT_EQ(ClientImage(Main()).At(300, 200), (Rgb{255, 255, 255}));
}

TEST_F(MainWindowPaint, DirectoryPathJoinsTheFileName) {
  struct Case {
    const char* directory;
    const char* shownPath;
  };
  const Case cases[] = {
      {"", "nosuch.bmp"},
      {"pictures", "pictures\\nosuch.bmp"},
      {"pictures\\", "pictures\\nosuch.bmp"},
      {"C:", "C:nosuch.bmp"},
  };
  testsupport::ScriptedDriver driver;
  driver.AllowUnusedSteps();
  App().Start();
  ProcessEvents();
  for (const Case& c : cases) {
    std::strcpy(MainState().options.DirectoryPath, c.directory);
    std::strcpy(MainState().options.LogoBitmap256, "nosuch.bmp");
    driver.Box("Cannot Locate File \r\n" + std::string(c.shownPath) + "\r\nIOResult = 2",
               "BMP File Error", platform::kIdOk);
    Main().Invalidate();
    ProcessEvents();
  }
  EXPECT_TRUE(driver.AllStepsUsed());
}

// The bitmap path is built in at most 92 characters: a folder of 78, 79 or
// 80 characters, the separator and a 12-character name make 91, 92 and 93;
// the first two are used whole, the third loses its last character.
TEST_F(MainWindowPaint, BitmapPathIsCutAt92Characters) {
  struct Case {
    std::size_t folderLength;
    std::string shownPath;
  };
  const std::string name = "nosuch12.bmp";
  const Case cases[] = {
      {78, std::string(78, 'd') + "\\" + name},
      {79, std::string(79, 'd') + "\\" + name},
      {80, std::string(80, 'd') + "\\" + name.substr(0, 11)},
  };
  testsupport::ScriptedDriver driver;
  driver.AllowUnusedSteps();
  App().Start();
  ProcessEvents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folderLength + 13);
    ASSERT_LT(c.folderLength, sizeof MainState().options.DirectoryPath);
    std::memset(MainState().options.DirectoryPath, 0, sizeof MainState().options.DirectoryPath);
    std::memset(MainState().options.DirectoryPath, 'd', c.folderLength);
    std::strcpy(MainState().options.LogoBitmap256, name.c_str());
    EXPECT_EQ(c.shownPath.size(), std::min<std::size_t>(c.folderLength + 13, 92));
    driver.Box("Cannot Locate File \r\n" + c.shownPath + "\r\nIOResult = 2", "BMP File Error",
               platform::kIdOk);
    Main().Invalidate();
    ProcessEvents();
    EXPECT_TRUE(driver.AllStepsUsed());
  }
}

TEST_F(MainWindowPaint, PicturesInTheDirectoryPathAreFound) {
  fs::create_directory("pictures");
  fs::rename("ruxalogo.bmp", "pictures/ruxalogo.bmp");
  testsupport::ScriptedDriver driver;  // no box: the picture is found
  App().Start();
  std::strcpy(MainState().options.DirectoryPath, "PICTURES");
  Main().Invalidate();
  ProcessEvents();
  EXPECT_EQ(MismatchedPixels(ClientImage(Main()), "pictures/ruxalogo.bmp"), 0);
}

}  // namespace
