// The program's own pictures, as the build writes them into the folder the
// program runs in: read back by our loader and by ImageMagick's identify.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "bitmaps/dibimage.h"
#include "tests/bitmaps/bmpfixture.h"
#include "tests/support/filebytes.h"

namespace {

using bitmaps::DibImage;
using platform::Rgb;
using testsupport::ReadText;

// Every default bitmap name of the options record, with its picture's size
// and the bits of its set.
struct Generated {
  // Doubles as the label that names the picture in a failure message.
  const char* name;
  int width;
  int height;
  int bitCount;
};
// Three tests walk this table; the disc test below keeps a list of its own, so a change to a field
// picture may touch both.
constexpr Generated kGenerated[] = {
    {"ruxalogo.bmp", 635, 436, 8}, {"ruxalg16.bmp", 635, 436, 4}, {"juplabx.bmp", 635, 436, 8},
    {"juplab16.bmp", 635, 436, 4}, {"jup100x.bmp", 100, 100, 8},  {"jup200x.bmp", 100, 100, 8},
    {"jup300x.bmp", 100, 100, 8},  {"jup400x.bmp", 100, 100, 8},  {"jup10016.bmp", 100, 100, 4},
    {"jup20016.bmp", 100, 100, 4}, {"jup30016.bmp", 100, 100, 4}, {"jup40016.bmp", 100, 100, 4},
    {"cloudsx.bmp", 635, 330, 8},  {"clouds16.bmp", 635, 330, 4},
};

std::string RunDirFile(const std::string& name) { return std::string(TALDRIS_RUN_DIR) + "/" + name; }

// The standard 16 display colours, in their usual order.
constexpr Rgb kStandard16[16] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                 {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                 {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                 {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Loads each picture with the program's own loader, then checks size, colour table and use of
// colours. A failed ASSERT leaves the whole test, so the pictures after it go unchecked.
TEST(GeneratedImages, LoadWithTheirSizeAndColourSet) {
  for (const Generated& g : kGenerated) {
    SCOPED_TRACE(g.name);
    DibImage image;
    bitmaps::LoadDibImage(RunDirFile(g.name), image);
    ASSERT_TRUE(image.loaded) << image.ioResult;
    EXPECT_EQ(bitmaps::DibWidth(image), g.width);
    EXPECT_EQ(bitmaps::DibHeight(image), g.height);
    EXPECT_EQ(bitmaps::DibBitCount(image), g.bitCount);
    const std::vector<Rgb> table = bitmaps::DibColorTable(image);
    // This must hold before the steps below: the comparison with the standard colours reads as
    // many entries as the table has, and kStandard16 ends at 16.
    ASSERT_EQ(table.size(), g.bitCount == 8 ? 256u : 16u);
    EXPECT_EQ(image.palette->EntryCount(), g.bitCount == 8 ? 256 : 16);
    if (g.bitCount == 4) {
      EXPECT_TRUE(std::equal(table.begin(), table.end(), std::begin(kStandard16)));
    }
    // No picture is a flat fill: it uses several colours.
    std::vector<bool> used(table.size());
    // Marks each table index that occurs. An index must be below the table's size, since
    // vector<bool>'s [] does not check its range.
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) used[static_cast<std::size_t>(bitmaps::DibPixelIndex(image, x, y))] = true;
    }
    EXPECT_GE(std::count(used.begin(), used.end(), true), 4);
  }
}

// Finds a program on the PATH.
bool OnPath(const std::string& program) {
  // PATH may be unset; the empty text then yields no folders and the answer is false.
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

TEST(GeneratedImages, ImageMagickIdentifiesSizeAndBitDepth) {
  if (!OnPath("identify")) GTEST_SKIP() << "ImageMagick's identify is not installed";
  for (const Generated& g : kGenerated) {
    SCOPED_TRACE(g.name);
    // The single quotes keep a path with spaces as one argument, and 2>&1 brings identify's error
    // text into the line compared below.
    const std::string command = "identify -format '%m %w %h %z' '" + RunDirFile(g.name) + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    // The outcome is kept in a flag so that the pipe is closed before the ASSERT can leave the
    // test.
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    ASSERT_TRUE(got);
    std::ostringstream want;
    // For ruxalogo.bmp this gives "BMP3 635 436 8". The format passed to identify ends without a
    // newline, so the line is compared untrimmed.
    want << "BMP3 " << g.width << " " << g.height << " " << g.bitCount;
    EXPECT_EQ(std::string(line), want.str());
  }
}

// The extent of the non-black pixels of a field picture.
struct Extent {
  // The start values lie outside the picture the wrong way round, so the first non-black pixel
  // replaces all four. An all-black picture leaves a width of -1 - 1000 + 1 = -1000, which matches
  // no diameter.
  int left = 1000, right = -1, top = 1000, bottom = -1;
};

TEST(GeneratedImages, JupiterDiscsHaveTheirDiametersAboutTheCentre) {
  const struct {
    const char* name;
    int diameter;
  } discs[] = {{"jup100x.bmp", 20},  {"jup200x.bmp", 40},  {"jup300x.bmp", 60},  {"jup400x.bmp", 80},
               {"jup10016.bmp", 20}, {"jup20016.bmp", 40}, {"jup30016.bmp", 60}, {"jup40016.bmp", 80}};
  for (const auto& d : discs) {
    SCOPED_TRACE(d.name);
    DibImage image;
    bitmaps::LoadDibImage(RunDirFile(d.name), image);
    ASSERT_TRUE(image.loaded);
    Extent e;
    int across = 0;  // on the row just above the centre
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        if (bitmaps::DibPixel(image, x, y) == Rgb{0, 0, 0}) continue;
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
        // The extent alone would miss black gaps inside the disc; counting the pixels of one of
        // the two middle rows catches them there.
        if (y == 49) ++across;
      }
    }
    // Pixels 50 - r to 50 + r - 1 each way: the disc is centred on (50, 50).
    EXPECT_EQ(e.right - e.left + 1, d.diameter);
    EXPECT_EQ(e.bottom - e.top + 1, d.diameter);
    // For a diameter of 20 the left edge is 50 - 10 = 40, and with the width checked above the
    // right edge is 59.
    EXPECT_EQ(e.left, 50 - d.diameter / 2);
    EXPECT_EQ(e.top, 50 - d.diameter / 2);
    EXPECT_EQ(across, d.diameter);
  }
}

// Runs the generator again into a scratch folder and compares its files with those of the build,
// so anything that varies between runs, such as an unseeded random number, would fail here.
TEST(GeneratedImages, GeneratorWritesTheSameBytesEveryRun) {
  bmptest::ScratchDir dir;
  const std::string command = std::string("'") + TALDRIS_IMAGEGEN + "' '" + dir.Path() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const Generated& g : kGenerated) {
    const std::string again = ReadText(dir.Path() + "/" + g.name);
    // Without this check two empty texts would compare equal and pass.
    EXPECT_FALSE(again.empty()) << g.name;
    EXPECT_TRUE(again == ReadText(RunDirFile(g.name))) << g.name;
  }
}

}  // namespace
