// Reading BMP files: the classic layout, the forms other tools write, and
// the files that must be refused.
#include <gtest/gtest.h>

#include "bitmaps/dibimage.h"
#include "tests/bitmaps/bmpfixture.h"

namespace {

using bitmaps::DibImage;
using bitmaps::DibRefusal;
using bitmaps::LoadDibImage;
using bmptest::BmpLayout;
using bmptest::BuildBmp;

// A fresh image is filled for each call, so no state of an earlier case can carry over. Success is
// not checked here: the caller reads loaded, ioResult and refusal itself.
DibImage LoadBytes(const bmptest::ScratchDir& dir, const std::vector<std::uint8_t>& bytes) {
  DibImage image;
  LoadDibImage(dir.Write("image.bmp", bytes), image);
  return image;
}

TEST(DibLoad, PaletteTakesColoursUsedOrTheWholeTable) {
  // A count of 0 stands for the full table, a smaller count is taken as it is, and a larger one is
  // cut to the table: at 8 bits, 0 gives 256 entries, 236 gives 236 and 300 gives 256.
  struct Case {
    int bitCount;
    std::uint32_t coloursUsed;
    int paletteEntries;
  } cases[] = {{8, 0, 256}, {8, 236, 236}, {8, 256, 256}, {8, 300, 256},
               {4, 0, 16},  {4, 9, 9},     {1, 0, 2},     {1, 1, 1}};
  bmptest::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bitCount << " bits, colours used " << c.coloursUsed);
    BmpLayout layout;
    layout.bitCount = static_cast<std::uint16_t>(c.bitCount);
    layout.coloursUsed = c.coloursUsed;
    layout.tableEntries = 1 << c.bitCount;  // the whole table, as the classic layout has it
    // The bits start behind the full table even when fewer colours are used: 1078 at 8 bits, 118
    // at 4 bits and 62 at 1 bit.
    layout.offBits = 54 + 4 * (1 << c.bitCount);
    const DibImage image = LoadBytes(dir, BuildBmp(layout));
    ASSERT_TRUE(image.loaded);
    ASSERT_TRUE(image.palette);
    ASSERT_EQ(image.palette->EntryCount(), c.paletteEntries);
    // Entry i is table entry i, turned from blue-green-red.
    for (int i = 0; i < c.paletteEntries; ++i) {
      ASSERT_EQ(image.palette->Entries()[static_cast<std::size_t>(i)], bmptest::TableColor(i)) << i;
    }
    // The header block keeps the whole table whatever the palette takes from it. With 236 used
    // colours it is still 40 + 1024 = 1064 bytes.
    EXPECT_EQ(image.headerSize, 40 + 4 * (1 << c.bitCount));
    EXPECT_EQ(image.header.size(), image.headerSize);
  }
}

TEST(DibLoad, RowsArePaddedToFourBytes) {
  // A row is its bits rounded up to 32. 635 pixels at 4 bits are 2540 bits, which need 80 groups,
  // or 320 bytes; 9 pixels at 4 bits are 36 bits and need 2 groups, or 8 bytes.
  struct Case {
    int width;
    int bitCount;
    std::size_t rowBytes;
  } cases[] = {{635, 4, 320}, {635, 8, 636}, {635, 1, 80}, {1, 1, 4}, {8, 4, 4}, {9, 4, 8}, {4, 8, 4}};
  bmptest::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " px at " << c.bitCount << " bits");
    BmpLayout layout;
    layout.width = c.width;
    layout.height = 3;
    layout.bitCount = static_cast<std::uint16_t>(c.bitCount);
    const DibImage image = LoadBytes(dir, BuildBmp(layout));
    ASSERT_TRUE(image.loaded);
    EXPECT_EQ(image.bits.size(), 3 * c.rowBytes);
    EXPECT_EQ(bitmaps::DibRowBytes(static_cast<std::uint64_t>(c.width), static_cast<unsigned>(c.bitCount)),
              c.rowBytes);
    // The image-size field of the header block holds the computed size.
    const std::uint8_t* size = image.header.data() + 20;
    // The field lies at byte 20 of the info header, low byte first. Three bytes are enough, as the
    // largest value here is 3 * 636 = 1908.
    EXPECT_EQ(size[0] | size[1] << 8 | size[2] << 16, static_cast<int>(3 * c.rowBytes));
    // The last pixel of the top row comes from the last stored row.
    EXPECT_EQ(bitmaps::DibPixelIndex(image, c.width - 1, 0), bmptest::PatternIndex(c.width - 1, 2, c.bitCount));
  }
}

TEST(DibLoad, AnySignatureIsAccepted) {
  // The first two bytes must not decide whether a file loads, so even a pair of 0xFF bytes has to
  // pass.
  const char* signatures[] = {"BM", "XY", "\xFF\xFF", "", "BA"};
  bmptest::ScratchDir dir;
  for (const char* signature : signatures) {
    BmpLayout layout;
    layout.signature = signature;
    const DibImage image = LoadBytes(dir, BuildBmp(layout));
    EXPECT_TRUE(image.loaded) << signature;
    EXPECT_EQ(image.ioResult, 0);
  }
}

TEST(DibLoad, ClassicLayoutIgnoresAFileHeaderOffsetThatDoesNotFit) {
  // First 14 bytes of garbage: the offset field reads 0x41414141 or 7, and
  // the bits are taken right behind the full colour table.
  bmptest::ScratchDir dir;
  // Two of the offsets point far past the end of the file, 7 points into the file header and 54 to
  // the start of the colour table. Each must be passed over in favour of the place behind the
  // table.
  for (std::uint32_t offBits : {0x41414141u, 7u, 54u, 0xFFFFFFFFu}) {
    std::vector<std::uint8_t> bytes = BuildBmp(BmpLayout{});
    // The offset field is at bytes 10 to 13, low byte first, so 7 is written as 7, 0, 0, 0.
    for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(10 + i)] = static_cast<std::uint8_t>(offBits >> (8 * i));
    const DibImage image = LoadBytes(dir, bytes);
    ASSERT_TRUE(image.loaded) << offBits;
    // y counts from the top, so y = 1 in this image of two rows is stored row 0. The index there
    // is 3 * 3 + 1 = 10; bits taken from another place would give other values.
    EXPECT_EQ(bitmaps::DibPixelIndex(image, 3, 1), bmptest::PatternIndex(3, 0, 8));
  }
}

TEST(DibLoad, ShortColourTableTakesTheBitsAtTheFileHeaderOffset) {
  // 8 bits with 5 table entries, and 4 bits with 3, the bits right behind.
  bmptest::ScratchDir dir;
  for (int bitCount : {8, 4}) {
    // With 5 entries the bits start at 54 + 20 = 74 and the file ends at 90, so a full table
    // ending at 1078 cannot be in it. The loader has to go by the offset in the file header.
    const int entries = bitCount == 8 ? 5 : 3;
    BmpLayout layout;
    layout.width = 6;
    layout.bitCount = static_cast<std::uint16_t>(bitCount);
    layout.coloursUsed = static_cast<std::uint32_t>(entries);
    layout.tableEntries = entries;
    const int rowBytes = (bitCount * 6 + 31) / 32 * 4;
    // Both rows start as zeros and only the first stored one is filled below. The upper row of the
    // image therefore shows entry 0 throughout.
    layout.data.assign(static_cast<std::size_t>(2 * rowBytes), 0);
    for (int x = 0; x < 6; ++x) {
      // The remainder keeps the indexes inside the short table: 1, 2, 3, 4, 0, 1 with five
      // entries. A higher index would make the loader refuse the file.
      const int index = (x + 1) % entries;
      if (bitCount == 8) {
        layout.data[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(index);
      } else {
        // Two pixels share a byte, the even x in the high half and the odd x in the low half.
        layout.data[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 ? index : index << 4);
      }
    }
    const DibImage image = LoadBytes(dir, BuildBmp(layout));
    ASSERT_TRUE(image.loaded) << bitCount;
    EXPECT_EQ(image.palette->EntryCount(), entries);
    // Here the header block shrinks with the table, to 60 bytes for 5 entries and 52 for 3, unlike
    // a file that holds the full table.
    EXPECT_EQ(image.headerSize, 40 + 4 * entries);
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(bitmaps::DibPixel(image, x, 1), bmptest::TableColor((x + 1) % entries)) << x;
      EXPECT_EQ(bitmaps::DibPixel(image, x, 0), bmptest::TableColor(0)) << x;
    }
  }
}

TEST(DibLoad, FileHeaderOffsetBehindAGapIsUsed) {
  BmpLayout layout;
  // BuildBmp fills the gap with 0xEE. Bits taken right behind the table would thus read as index
  // 238 instead of the expected 1, 4, 7 and 10.
  layout.offBits = 54 + 1024 + 32;  // 32 bytes between the table and the bits
  bmptest::ScratchDir dir;
  const DibImage image = LoadBytes(dir, BuildBmp(layout));
  ASSERT_TRUE(image.loaded);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(bitmaps::DibPixelIndex(image, x, 1), bmptest::PatternIndex(x, 0, 8));
}

TEST(DibLoad, TopDownRowsAreTurnedRound) {
  BmpLayout layout;
  // A negative height means that the rows are stored from the top. The image must report 3 rows,
  // and image row y must match stored row y without the usual reversal.
  layout.height = -3;
  bmptest::ScratchDir dir;
  const DibImage image = LoadBytes(dir, BuildBmp(layout));
  ASSERT_TRUE(image.loaded);
  EXPECT_EQ(bitmaps::DibHeight(image), 3);
  // The first stored row is the top row.
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(bitmaps::DibPixelIndex(image, x, y), bmptest::PatternIndex(x, y, 8));
  }
}

TEST(DibLoad, MissingFileAndEmptyPathReportTheMissingFileNumber) {
  bmptest::ScratchDir dir;
  // One object goes through all three failing loads, so each load must set the result fields anew.
  DibImage image;
  LoadDibImage(dir.Path() + "/nothere.bmp", image);
  EXPECT_FALSE(image.loaded);
  EXPECT_EQ(image.ioResult, 2);
  EXPECT_EQ(image.refusal, DibRefusal::NotOpened);
  LoadDibImage("", image);
  EXPECT_FALSE(image.loaded);
  EXPECT_EQ(image.ioResult, 2);
  // A folder cannot be read as a file.
  LoadDibImage(dir.Path(), image);
  EXPECT_FALSE(image.loaded);
  // Just some error is asked for, as the exact number for a folder is left open.
  EXPECT_NE(image.ioResult, 0);
}

// Files that open but are not loaded: I/O result 0, nothing kept.
TEST(DibLoad, UnsupportedFilesAreRefused) {
  // Each case names one defect, and refusal is the reason the loader must give for it. Where a
  // file has more than one thing wrong, the expected reason also fixes which check comes first.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    DibRefusal refusal;
  };
  // Applies one change to the default layout, 4 x 2 pixels at 8 bits, so that the rest of the file
  // stays well formed.
  auto layout = [](auto change) {
    BmpLayout s;
    change(s);
    return BuildBmp(s);
  };
  // This file is 54 + 1024 + 8 = 1086 bytes long, and the cut cases are pieces of it. 16 bytes end
  // inside the header's own size field, 40 bytes inside the info header, 600 bytes inside the
  // colour table, and one byte less cuts the last row.
  const std::vector<std::uint8_t> good = BuildBmp(BmpLayout{});
  // The size cases are told apart by the computed bits, not by the file's length: 100000 x 1000 at
  // 8 bits is 100,000,000 bytes, above the 67,108,864 of 64 MiB, though just 8 bytes are stored.
  // The largest width and height also test that the product does not overflow into a small number.
  std::vector<Case> cases = {
      {"older 12-byte header", layout([](BmpLayout& s) { s.infoSize = 12; }), DibRefusal::NotDib},
      {"newer 108-byte header", layout([](BmpLayout& s) { s.infoSize = 108; }), DibRefusal::NotDib},
      {"shorter than an info header", std::vector<std::uint8_t>(good.begin(), good.begin() + 16),
       DibRefusal::NotDib},
      {"info header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 40),
       DibRefusal::TruncatedFile},
      {"24 bits", layout([](BmpLayout& s) { s.bitCount = 24; s.tableEntries = 0; s.data.assign(24, 0); }),
       DibRefusal::BitCount},
      {"16 bits", layout([](BmpLayout& s) { s.bitCount = 16; s.tableEntries = 0; s.data.assign(16, 0); }),
       DibRefusal::BitCount},
      {"2 bits", layout([](BmpLayout& s) { s.bitCount = 2; }), DibRefusal::BitCount},
      {"0 bits", layout([](BmpLayout& s) { s.bitCount = 0; s.tableEntries = 1; s.data.assign(8, 0); }),
       DibRefusal::BitCount},
      {"bit fields", layout([](BmpLayout& s) { s.compression = 3; }), DibRefusal::Compression},
      {"RLE8 with 4 bits", layout([](BmpLayout& s) { s.bitCount = 4; s.compression = 1; }), DibRefusal::Compression},
      {"RLE4 with 8 bits", layout([](BmpLayout& s) { s.compression = 2; }), DibRefusal::Compression},
      {"JPEG inside", layout([](BmpLayout& s) { s.compression = 4; }), DibRefusal::Compression},
      {"width 0", layout([](BmpLayout& s) { s.width = 0; s.data.assign(8, 0); }), DibRefusal::Dimensions},
      {"negative width", layout([](BmpLayout& s) { s.width = -4; s.data.assign(8, 0); }), DibRefusal::Dimensions},
      {"height 0", layout([](BmpLayout& s) { s.height = 0; s.data.assign(8, 0); }), DibRefusal::Dimensions},
      {"top-down RLE", layout([](BmpLayout& s) { s.height = -2; s.compression = 1; s.data = {0, 1}; }),
       DibRefusal::Dimensions},
      {"bits over 64 MiB", layout([](BmpLayout& s) { s.width = 100000; s.height = 1000; s.data.assign(8, 0); }),
       DibRefusal::TooLarge},
      {"largest width and height",
       layout([](BmpLayout& s) { s.width = 0x7FFFFFFF; s.height = INT32_MIN; s.data.assign(8, 0); }),
       DibRefusal::TooLarge},
      {"rows cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1), DibRefusal::TruncatedFile},
      {"colour table cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 600),
       DibRefusal::TruncatedFile},
      {"offset beyond the end", layout([](BmpLayout& s) { s.coloursUsed = 5; s.tableEntries = 5; s.offBits = 54 + 20;
                                                       s.data.assign(8, 0); }),
       DibRefusal::None},  // replaced below
      {"colour index beyond a short table",
       layout([](BmpLayout& s) { s.coloursUsed = 3; s.tableEntries = 3; s.data = {0, 1, 2, 3, 0, 0, 0, 0}; }),
       DibRefusal::ColourIndex},
      {"4-bit index beyond a short table",
       layout([](BmpLayout& s) { s.bitCount = 4; s.coloursUsed = 2; s.tableEntries = 2; s.data = {0x10, 0x02, 0, 0, 0, 0, 0, 0}; }),
       DibRefusal::ColourIndex},
      {"RLE8 run past the padded row", layout([](BmpLayout& s) { s.compression = 1; s.data = {5, 1, 0, 1}; }),
       DibRefusal::MalformedRle},
      {"RLE8 without an end mark", layout([](BmpLayout& s) { s.compression = 1; s.data = {4, 1, 0, 0, 2, 1}; }),
       DibRefusal::MalformedRle},
      {"RLE8 delta beyond the image", layout([](BmpLayout& s) { s.compression = 1; s.data = {0, 2, 1, 5, 0, 1}; }),
       DibRefusal::MalformedRle},
      {"RLE8 absolute run cut short", layout([](BmpLayout& s) { s.compression = 1; s.data = {0, 4, 1, 2}; }),
       DibRefusal::MalformedRle},
      {"RLE8 end of line past the last row",
       layout([](BmpLayout& s) { s.compression = 1; s.data = {0, 0, 0, 0, 0, 0, 0, 1}; }), DibRefusal::MalformedRle},
      {"RLE4 run past the padded row",
       layout([](BmpLayout& s) { s.bitCount = 4; s.compression = 2; s.data = {9, 0x12, 0, 1}; }),
       DibRefusal::MalformedRle},
      {"RLE4 index beyond a short table",
       layout([](BmpLayout& s) { s.bitCount = 4; s.compression = 2; s.coloursUsed = 2; s.tableEntries = 2;
                             // The first run writes 0, 1, 0, 1 and is valid. After the end of the
                             // line, the run of 2 with 0x13 writes 1 and 3, and 3 lies beyond the
                             // two table entries. The run data itself is well formed, so the
                             // reason is the index and not the encoding.
                             s.data = {4, 0x01, 0, 0, 2, 0x13, 0, 1}; }),
       DibRefusal::ColourIndex},
  };
  // A short table whose bits would lie at an offset past the file's end.
  {
    // The file is 74 + 8 = 82 bytes long. It cannot hold a full table, so there is no classic
    // place to fall back on when the offset is useless.
    std::vector<std::uint8_t> bytes = BuildBmp([] {
      BmpLayout s;
      s.coloursUsed = 5;
      s.tableEntries = 5;
      return s;
    }());
    const std::uint32_t far = 1u << 20;
    // 1 << 20 is written low byte first as 0, 0, 16, 0.
    for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(10 + i)] = static_cast<std::uint8_t>(far >> (8 * i));
    // The position counts from 0 in the list above, so a case added or removed before "offset
    // beyond the end" means changing this number in both lines.
    cases[20].bytes = bytes;
    cases[20].refusal = DibRefusal::BadOffset;
  }
  bmptest::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DibImage image = LoadBytes(dir, c.bytes);
    EXPECT_FALSE(image.loaded);
    // The file could be opened and read, so the I/O result stays 0 and the refusal alone tells the
    // reason.
    EXPECT_EQ(image.ioResult, 0);
    // The cast to int lets a failure print plain numbers for the two reasons.
    EXPECT_EQ(static_cast<int>(image.refusal), static_cast<int>(c.refusal));
    EXPECT_TRUE(image.header.empty());
    EXPECT_TRUE(image.bits.empty());
    EXPECT_FALSE(image.palette);
  }
}

TEST(DibLoad, RleDataRunsToItsEndMark) {
  // RLE8, 4 x 3: a run, an absolute run, a delta, and an early end of bitmap.
  struct Case {
    // In the first case, 0, 3 starts an absolute run of 3, 4, 5, followed by a zero that fills it
    // up to an even length; the fourth pixel is never written and stays 0. In the second, the
    // delta 2, 1 moves from x = 1 in row 0 to x = 3 in row 1, where the 8 lands. The third may
    // lack the end mark because its last row was ended; stopping inside a row is refused in the
    // test above.
    const char* what;
    std::vector<std::uint8_t> data;
    // Entry i is pixel i % 4 of stored row i / 4. Entry 7, for example, is x = 3 in row 1, which
    // the loop below reads at y = 2 - 1 = 1 from the top.
    std::vector<int> rowsFromBottom;  // 12 indexes
  } cases[] = {
      {"runs and end of lines", {4, 7, 0, 0, 2, 1, 2, 2, 0, 0, 0, 3, 3, 4, 5, 0, 0, 1},
       {7, 7, 7, 7, 1, 1, 2, 2, 3, 4, 5, 0}},
      {"delta and early end", {1, 9, 0, 2, 2, 1, 1, 8, 0, 1}, {9, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0}},
      {"last row ended, no end mark", {4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 0}, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}},
  };
  bmptest::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BmpLayout layout;
    layout.height = 3;
    layout.compression = 1;
    layout.data = c.data;
    const DibImage image = LoadBytes(dir, BuildBmp(layout));
    ASSERT_TRUE(image.loaded);
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(bitmaps::DibPixelIndex(image, i % 4, 2 - i / 4), c.rowsFromBottom[static_cast<std::size_t>(i)]) << i;
    }
  }
}

TEST(DibLoad, FilesOfOtherToolsLoadPixelForPixel) {
  for (const bmptest::ToolFixture& f : bmptest::ToolFixtures()) {
    SCOPED_TRACE(f.name);
    bmptest::Picture expected;
    ASSERT_TRUE(bmptest::ReadPlainPpm(bmptest::FixturePath(std::string(f.name) + ".ppm"), expected));
    DibImage image;
    LoadDibImage(bmptest::FixturePath(std::string(f.name) + ".bmp"), image);
    ASSERT_TRUE(image.loaded) << static_cast<int>(image.refusal);
    EXPECT_EQ(bitmaps::DibBitCount(image), f.bitCount);
    // Width and height must match before the loops run, since they ask the image for each pixel of
    // the expected picture.
    ASSERT_EQ(bitmaps::DibWidth(image), expected.width);
    ASSERT_EQ(bitmaps::DibHeight(image), expected.height);
    for (int y = 0; y < expected.height; ++y) {
      for (int x = 0; x < expected.width; ++x) {
        // DibPixel gives the colour, so a wrong index and a wrong palette entry both show up here.
        ASSERT_EQ(bitmaps::DibPixel(image, x, y), expected.At(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(DibLoad, FreeingReleasesALoadedImageAndLeavesOthersAlone) {
  bmptest::ScratchDir dir;
  DibImage image = LoadBytes(dir, BuildBmp(BmpLayout{}));
  ASSERT_TRUE(image.loaded);
  // Freeing also resets headerSize, so the object looks empty in all the fields checked below.
  bitmaps::FreeDibImage(image);
  EXPECT_FALSE(image.loaded);
  EXPECT_TRUE(image.header.empty());
  EXPECT_TRUE(image.bits.empty());
  EXPECT_FALSE(image.palette);
  EXPECT_EQ(image.headerSize, 0);

  DibImage missing;
  LoadDibImage(dir.Path() + "/nothere.bmp", missing);
  // The free must leave the error of a failed load readable: ioResult and refusal keep their
  // values.
  bitmaps::FreeDibImage(missing);
  EXPECT_FALSE(missing.loaded);
  EXPECT_EQ(missing.ioResult, 2);
  EXPECT_EQ(missing.refusal, DibRefusal::NotOpened);
}

TEST(DibLoad, LoadingAgainReplacesTheImage) {
  bmptest::ScratchDir dir;
  DibImage image = LoadBytes(dir, BuildBmp(BmpLayout{}));
  ASSERT_TRUE(image.loaded);
  // The image is not freed first. The new load has to drop the old bits and palette itself, even
  // when it fails.
  LoadDibImage(dir.Path() + "/nothere.bmp", image);
  EXPECT_FALSE(image.loaded);
  EXPECT_TRUE(image.bits.empty());
  EXPECT_FALSE(image.palette);
}

}  // namespace
