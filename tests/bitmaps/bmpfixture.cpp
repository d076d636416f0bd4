/*
 * Builds BMP files in memory from a layout description and supplies the colours and indexes a test
 * should find in them again. BuildBmp settles the table size and the offset of the bits first,
 * then makes pixel data if none was given, and last writes headers, table, gap and bits in file
 * order. ScratchDir puts such bytes on disk, while the PPM reader and the fixture list serve
 * pictures made by other tools.
 */
#include "tests/bitmaps/bmpfixture.h"

#include <fstream>

#include "tests/support/filebytes.h"
#include "tools/gen/imagegen/bmpheaders.h"

namespace bmptest {

// The three channels run differently, so swapped channels show up. Entry 40 is red 40, green 215
// and blue 24, since 280 keeps its low eight bits.
platform::Rgb TableColor(int i) {
  return platform::Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                       static_cast<std::uint8_t>((i * 7) & 0xFF)};
}

// The remainder keeps the index inside a full table. Pixel (3, 1) gives 9 + 5 + 1 = 15, which
// stays 15 at 4 bits and becomes 1 at 1 bit.
int PatternIndex(int x, int row, int bitCount) {
  return (x * 3 + row * 5 + 1) % (1 << bitCount);
}

std::vector<std::uint8_t> BuildBmp(const BmpLayout& layout) {
  // A count of 0 is a real choice and writes no table; only a negative one selects the full size.
  // The default offset counts 14 + 40 header bytes and 4 per entry, so 8 bits give 54 + 1024 =
  // 1078.
  const int entries = layout.tableEntries >= 0 ? layout.tableEntries : 1 << layout.bitCount;
  const std::uint32_t offBits = layout.offBits >= 0 ? static_cast<std::uint32_t>(layout.offBits)
                                                  : static_cast<std::uint32_t>(54 + 4 * entries);
  std::vector<std::uint8_t> data = layout.data;
  if (data.empty() && layout.bitCount <= 8 && layout.width > 0) {
    // Rows are rounded up to whole groups of 32 bits: 5 pixels at 4 bits are 20 bits, which take 4
    // bytes.
    const int rowBytes = (layout.bitCount * layout.width + 31) / 32 * 4;
    const int rows = layout.height < 0 ? -layout.height : layout.height;
    data.assign(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(rows), 0);
    for (int row = 0; row < rows; ++row) {
      for (int x = 0; x < layout.width; ++x) {
        const int index = PatternIndex(x, row, layout.bitCount);
        const int bit = x * layout.bitCount;
        // The leftmost pixel goes into the highest bits. At 4 bits pixel 0 is shifted by 4 and
        // pixel 1 by 0, both in byte 0. The OR relies on the buffer being zero at first.
        data[static_cast<std::size_t>(row * rowBytes + bit / 8)] |=
            static_cast<std::uint8_t>(index << (8 - layout.bitCount - bit % 8));
      }
    }
  }
  std::vector<std::uint8_t> out;
  imagegen::BmpHeaders headers;
  headers.signature = layout.signature;
  headers.fileSize = offBits + static_cast<std::uint32_t>(data.size());
  headers.offBits = offBits;
  headers.infoSize = layout.infoSize;
  headers.width = layout.width;
  headers.height = layout.height;
  headers.bitCount = layout.bitCount;
  headers.compression = layout.compression;
  headers.imageSize = static_cast<std::uint32_t>(data.size());
  headers.xPelsPerMeter = 2835;
  headers.yPelsPerMeter = 2835;
  headers.coloursUsed = layout.coloursUsed;
  imagegen::PutBmpHeaders(out, headers);
  // An info header longer than 40 bytes gets its extra bytes as zeros.
  for (std::uint32_t i = 40; i < layout.infoSize && i < 124; ++i) out.push_back(0);
  for (int i = 0; i < entries; ++i) {
    const platform::Rgb c = TableColor(i);
    out.insert(out.end(), {c.blue, c.green, c.red, 0});
  }
  while (out.size() < offBits) out.push_back(0xEE);  // a gap before the bits
  // An offset smaller than what is already written adds no gap: the bits then follow the table,
  // and the header names another place.
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::string ScratchDir::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  const std::string path = path_ + "/" + name;
  testsupport::WriteBytes(path, bytes);
  return path;
}

// Values are read as words between blanks, so a '#' comment in the file makes the read fail. After
// false, the picture may be partly filled.
bool ReadPlainPpm(const std::string& path, Picture& picture) {
  std::ifstream in(path);
  std::string magic;
  int maxValue = 0;
  if (!(in >> magic >> picture.width >> picture.height >> maxValue) || magic != "P3" || maxValue != 255) {
    return false;
  }
  picture.pixels.clear();
  for (int i = 0; i < picture.width * picture.height; ++i) {
    int r, g, b;
    if (!(in >> r >> g >> b)) return false;
    picture.pixels.push_back(platform::Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                           static_cast<std::uint8_t>(b)});
  }
  return true;
}

// The list is built on the first call and lives until the program ends, so the reference stays
// valid.
const std::vector<ToolFixture>& ToolFixtures() {
  static const std::vector<ToolFixture> fixtures = {
      {"magick_1bit_odd", 1},  {"magick_4bit_odd", 4},      {"magick_8bit_plain", 8},
      {"magick_8bit_rle8", 8}, {"pil_1bit_odd", 1},         {"pil_8bit_short_table", 8},
      {"rle4_odd", 4},         {"rle8_delta", 8},           {"short_table_4bit", 4},
      {"topdown_4bit_odd", 4}, {"topdown_8bit", 8},
  };
  return fixtures;
}

std::string FixturePath(const std::string& file) {
  return std::string(TALDRIS_SOURCE_DIR) + "/tests/bitmaps/fixtures/" + file;
}

}  // namespace bmptest
