// Helpers of the bitmap tests: BMP files made byte by byte, the fixtures'
// expected pixels, and a scratch folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"
#include "tests/support/workingfolder.h"

namespace bmptest {

// The parts of a BMP file, classic layout unless a field says otherwise.
struct BmpLayout {
  std::int32_t width = 4;
  std::int32_t height = 2;
  std::uint16_t bitCount = 8;
  std::uint32_t compression = 0;
  std::uint32_t infoSize = 40;
  std::uint32_t coloursUsed = 0;
  // Entries written in the colour table; -1: 2^bitCount.
  int tableEntries = -1;
  // The file header's offset of the bits; -1: right behind the table.
  std::int64_t offBits = -1;
  // The first two bytes of the file.
  std::string signature = "BM";
  // The pixel data as stored; empty: rows of the stored size filled with
  // the pattern of PatternIndex.
  std::vector<std::uint8_t> data;
};

// The colour of table entry i in files made by BuildBmp.
platform::Rgb TableColor(int i);
// The index BuildBmp stores for pixel (x, row) when no data is given; row
// counted as stored (bottom first for a positive height).
int PatternIndex(int x, int row, int bitCount);

std::vector<std::uint8_t> BuildBmp(const BmpLayout& layout);

// A folder of its own for each test, removed at the end.
class ScratchDir {
 public:
  // Writes `bytes` to the file `name` in the folder; gives its path.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  const std::string& Path() const { return path_; }

 private:
  testsupport::TempFolder folder_;
  std::string path_ = folder_.Path().string();
};

// A plain PPM (P3) picture: pixels row by row from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<platform::Rgb> pixels;
  platform::Rgb At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};
bool ReadPlainPpm(const std::string& path, Picture& picture);

// The committed fixtures made by other tools, with the bits they hold.
struct ToolFixture {
  const char* name;  // fixtures/<name>.bmp and fixtures/<name>.ppm
  int bitCount;
};
const std::vector<ToolFixture>& ToolFixtures();
std::string FixturePath(const std::string& file);

}  // namespace bmptest
