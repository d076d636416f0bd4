// Display contexts: stock brushes, pixels, text, palette entries and
// device-independent bitmap bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/constants.h"
#include "platform/displaycontext.h"
#include "platform/testseam.h"
#include "platform/window.h"
#include "tests/support/referencedrawing.h"

namespace {

using namespace platform;

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
// The grey that the LightGray stock brush must give exactly.
constexpr Rgb kLightGray{192, 192, 192};

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = new Window(nullptr, "draw");
    w->attr.x = w->attr.y = 0;
    w->attr.width = 64;
    w->attr.height = 48;
    // A green that no stock brush gives and that is not a grey, so untouched pixels can be told
    // from fills and from smoothed text.
    w->classInfo.background = Rgb{0, 128, 0};
    ASSERT_TRUE(w->Create());
    w->Show(kSwShowNormal);
    // Lets the window's first painting finish, so it cannot wipe out what a test draws afterwards.
    test::ProcessEvents();
  }
  void TearDown() override {
    w->Destroy();
    test::ProcessEvents();
    // The palette size and the text measure are settings of the test seam and not of the window.
    // They are put back here so that a test which changes them cannot affect the next.
    test::SetSystemPaletteEntries(20);
    test::SetTextExtentOverride({});
  }
  test::Image Image() const { return test::ClientImage(*w); }
  // Counts the pixels of a colour inside a rectangle.
  int Count(const test::Image& image, const Rect& r, Rgb color) const {
    // Right and bottom are exclusive, as in the fills being checked, so a completely filled
    // rectangle counts exactly Width() times Height().
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) n += image.At(x, y) == color;
    }
    return n;
  }
  Window* w = nullptr;
  // Must stay equal to the class background given in SetUp, since tests compare untouched pixels
  // with it.
  const Rgb background{0, 128, 0};
};

TEST_F(DrawTest, StockBrushesFillWithRightAndBottomExclusive) {
  struct Case {
    StockBrush brush;
    Rgb color;
    Rect rect;
  };
  // An ordinary rectangle, a single pixel at the top edge, and one that ends exactly at the right
  // and bottom edges of the 64 by 48 client area. They lie apart, so fills left from earlier cases
  // do not disturb the checks around later ones.
  const Case cases[] = {
      {StockBrush::White, kWhite, {2, 3, 10, 7}},
      {StockBrush::Black, kBlack, {20, 0, 21, 1}},
      {StockBrush::LightGray, kLightGray, {30, 10, 64, 48}},
  };
  for (const Case& c : cases) {
    {
      DisplayContext dc(*w);
      dc.FillRect(c.rect, c.brush);
    }
    const test::Image image = Image();
    EXPECT_EQ(Count(image, c.rect, c.color), c.rect.Width() * c.rect.Height());
    // Just outside: right column and bottom row untouched.
    if (c.rect.right < 64) {
      EXPECT_EQ(image.At(c.rect.right, c.rect.top), background);
    }
    if (c.rect.bottom < 48) {
      EXPECT_EQ(image.At(c.rect.left, c.rect.bottom), background);
    }
    if (c.rect.left > 0) {
      EXPECT_EQ(image.At(c.rect.left - 1, c.rect.top), background);
    }
  }
}

TEST_F(DrawTest, FillClipsAtTheEdgesAndEmptyRectsFillNothing) {
  DisplayContext dc(*w);
  // Only columns 0 to 2 and rows 0 to 1 lie inside the window, which makes the 6 black pixels
  // counted below.
  dc.FillRect(Rect{-10, -10, 3, 2}, StockBrush::Black);
  // Cut off at 64 and 48, which leaves 4 columns by 8 rows.
  dc.FillRect(Rect{60, 40, 200, 200}, StockBrush::White);
  dc.FillRect(Rect{10, 10, 10, 20}, StockBrush::Black);  // empty
  // Left beyond right is not swapped into a valid rectangle. If it were, the black count would be
  // too high.
  dc.FillRect(Rect{20, 20, 15, 25}, StockBrush::Black);  // inverted
  const test::Image image = Image();
  EXPECT_EQ(Count(image, Rect{0, 0, 64, 48}, kBlack), 3 * 2);
  EXPECT_EQ(Count(image, Rect{0, 0, 64, 48}, kWhite), 4 * 8);
}

TEST_F(DrawTest, SetPixelGivesTheExactColour) {
  const Rgb colours[] = {{1, 2, 3}, {255, 0, 128}, {127, 127, 127}, {0, 0, 0}, {254, 253, 252}};
  DisplayContext dc(*w);
  // Spaced three columns and one row apart, so each pixel can be read back without touching
  // another.
  for (int i = 0; i < 5; ++i) dc.SetPixel(i * 3, i, colours[i]);
  dc.SetPixel(-1, 0, kBlack);  // outside: ignored
  // Columns end at 63 and rows at 47, so these are the first positions past the edge.
  dc.SetPixel(64, 0, kBlack);
  dc.SetPixel(0, 48, kBlack);
  const test::Image image = Image();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(image.At(i * 3, i), colours[i]);
  EXPECT_EQ(image.At(1, 0), background);
  // None of the five colours equals the background, so exactly five pixels must have changed. A
  // stray pixel from the outside positions would make it six.
  EXPECT_EQ(Count(image, Rect{0, 0, 64, 48}, background), 64 * 48 - 5);
}

TEST_F(DrawTest, OriginShiftsAllDrawing) {
  DisplayContext dc(*w);
  dc.SetOrigin(10, 5);
  EXPECT_EQ(dc.Origin(), (Point{10, 5}));
  dc.FillRect(Rect{0, 0, 2, 2}, StockBrush::Black);
  // Coordinates are judged after the shift: (-10, -5) plus the origin (10, 5) is (0, 0), which is
  // inside the window.
  dc.SetPixel(-10, -5, Rgb{9, 9, 9});
  const test::Image image = Image();
  EXPECT_EQ(Count(image, Rect{10, 5, 12, 7}, kBlack), 4);
  EXPECT_EQ(image.At(0, 0), (Rgb{9, 9, 9}));
  // The pixel diagonally before the filled square, which a shift of one too few would have
  // painted.
  EXPECT_EQ(image.At(9, 4), background);
}

TEST_F(DrawTest, TextIsBlackOnOpaqueWhiteFromItsTopLeftCorner) {
  DisplayContext dc(*w);
  const Size extent = dc.TextExtent("Wy");
  ASSERT_GT(extent.width, 0);
  ASSERT_GT(extent.height, 0);
  // The text starts at column 5 and must fit, or clipping would make the counts over its cell
  // meaningless.
  ASSERT_LT(extent.width + 5, 64);
  dc.TextOut(5, 4, "Wy");
  const test::Image image = Image();
  const Rect cell{5, 4, 5 + extent.width, 4 + extent.height};
  // The cell: no background left, some black ink, the rest white or grey.
  EXPECT_EQ(Count(image, cell, background), 0);
  // The exact amounts depend on the font and its smoothing, so these are low bounds: there are
  // strokes, and a good part of the cell is paper.
  EXPECT_GT(Count(image, cell, kBlack), 5);
  EXPECT_GT(Count(image, cell, kWhite), extent.width * extent.height / 3);
  for (int y = cell.top; y < cell.bottom; ++y) {
    for (int x = cell.left; x < cell.right; ++x) {
      const Rgb p = image.At(x, y);
      // Equal channels allow grey smoothing at the edges of strokes but no coloured fringes, and
      // nothing blended with the green behind.
      ASSERT_TRUE(p.red == p.green && p.green == p.blue) << x << "," << y;
    }
  }
  // Nothing outside the cell.
  EXPECT_EQ(Count(image, Rect{0, 0, 64, 4}, background), 64 * 4);
  EXPECT_EQ(Count(image, Rect{0, 4, 5, 48}, background), 5 * 44);
  EXPECT_EQ(Count(image, Rect{cell.right, 0, 64, 48}, background), (64 - cell.right) * 48);
}

TEST_F(DrawTest, TextDrawnOverTextReplacesIt) {
  DisplayContext dc(*w);
  dc.TextOut(0, 0, "8888");
  // Spaces have no ink, so whatever they erase is erased by the opaque background of their cells.
  dc.TextOut(0, 0, "    ");
  const test::Image image = Image();
  // Measured from the spaces, as they may be narrower than the digits; only the part they cover
  // has to be white.
  const Size extent = dc.TextExtent("    ");
  EXPECT_EQ(Count(image, Rect{0, 0, extent.width, extent.height}, kWhite),
            extent.width * extent.height);
}

TEST_F(DrawTest, TextExtentGrowsWithTheTextAndCanBeReplaced) {
  DisplayContext dc(*w);
  const Size one = dc.TextExtent("W");
  const Size three = dc.TextExtent("WWW");
  // Widths add up exactly, with no spacing or kerning between equal letters.
  EXPECT_EQ(three.width, 3 * one.width);
  EXPECT_EQ(three.height, one.height);
  EXPECT_EQ(dc.TextExtent("").width, 0);
  // From here on measuring uses this function, with 7 pixels for each character, so four
  // characters give 28. An empty function brings the real measure back.
  test::SetTextExtentOverride([](std::string_view text) {
    return Size{static_cast<int>(text.size()) * 7, 16};
  });
  EXPECT_EQ(dc.TextExtent("abcd"), (Size{28, 16}));
  test::SetTextExtentOverride({});
  EXPECT_EQ(dc.TextExtent("WWW"), three);
}

TEST_F(DrawTest, SystemPaletteEntriesAsTheDisplayReports) {
  struct Case {
    int reported;
    int start, count;
    int expected;
  };
  // The answer is the number of requested entries that exist: of 20 entries, 20 asked for from
  // entry 5 leave 15, and a start at 20 leaves none. A negative start gives 0 and is not moved up
  // to the first entry.
  const Case cases[] = {
      {20, 0, 20, 20}, {20, 0, 256, 20}, {20, 5, 20, 15}, {20, 20, 4, 0}, {16, 0, 20, 16},
      {0, 0, 20, 0},   {20, 0, 0, 0},    {20, -1, 5, 0},  {256, 0, 20, 20},
  };
  DisplayContext dc(*w);
  // Asked before any override, so it shows what the display reports by default.
  EXPECT_EQ(dc.SystemPaletteEntries(0, 20), 20);  // the default display
  for (const Case& c : cases) {
    test::SetSystemPaletteEntries(c.reported);
    EXPECT_EQ(dc.SystemPaletteEntries(c.start, c.count), c.expected)
        << c.reported << " " << c.start << " " << c.count;
  }
}

TEST_F(DrawTest, PaletteRealizationIsCounted) {
  // Declared before the context, which is given a pointer to it, so the palette is still there
  // when the context goes.
  Palette palette({{1, 2, 3}, {4, 5, 6}});
  DisplayContext dc(*w);
  // With no palette selected there is nothing to realize, and the palette's own count does not
  // change.
  EXPECT_EQ(dc.RealizePalette(), 0);
  dc.SelectPalette(&palette, false);
  EXPECT_EQ(dc.RealizePalette(), 2);
  dc.UnrealizePalette();
  // The count is of realizations made and does not go down when the palette is unrealized.
  EXPECT_EQ(palette.RealizeCount(), 1);
}

// A bitmap's rows built from a picture written top row first, one digit
// per pixel (the colour index), packed bottom row first.
struct Bitmap {
  int width, height, bitCount;
  std::vector<Rgb> colors;
  std::vector<std::uint8_t> rows;
  // The row data is handed out as a view, so the bitmap must outlive the bits and keep its vectors
  // unchanged while they are in use.
  DibBits Bits() const { return DibBits{width, height, bitCount, colors, rows}; }
};

Bitmap MakeBitmap(int bitCount, const std::vector<std::string>& topDown,
                  std::vector<Rgb> colors) {
  // The first line sets the width, so every line of a picture must have the same length.
  Bitmap b{static_cast<int>(topDown[0].size()), static_cast<int>(topDown.size()), bitCount,
           std::move(colors), {}};
  // Rows are padded to a multiple of four bytes. Ten pixels of 1 bit give (10 + 31) / 32 * 4 = 4
  // bytes, although two would hold them.
  const int rowBytes = (bitCount * b.width + 31) / 32 * 4;
  // Starts at zero because pixels are merged in with OR and the padding is never written.
  b.rows.assign(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(b.height), 0);
  for (int row = 0; row < b.height; ++row) {
    const std::string& line = topDown[static_cast<std::size_t>(b.height - 1 - row)];
    for (int x = 0; x < b.width; ++x) {
      // Indices above 9 are written with the characters that follow '9', so ':' is 10 and ';' is
      // 11. An index must fit in bitCount bits or it would spill into its neighbour.
      const int index = line[static_cast<std::size_t>(x)] - '0';
      const int bit = x * bitCount;
      // The leftmost pixel takes the highest bits of its byte. With 4 bits, pixel 0 is shifted by
      // 4 and pixel 1 by 0; with 1 bit, pixel 9 lands in byte 1 shifted by 8 - 1 - 1 = 6. At 8
      // bits the shift is always 0.
      b.rows[static_cast<std::size_t>(row * rowBytes + bit / 8)] |=
          static_cast<std::uint8_t>(index << (8 - bitCount - bit % 8));
    }
  }
  return b;
}

// Twelve different colours, none of them white, so every index can be recognised on the white
// ground the tests paint first.
const std::vector<Rgb> kColors = {{0, 0, 0},     {255, 0, 0},   {0, 0, 255},   {255, 255, 0},
                                  {10, 20, 30},  {40, 50, 60},  {70, 80, 90},  {100, 110, 120},
                                  {1, 1, 1},     {2, 2, 2},     {3, 3, 3},     {4, 4, 4}};

TEST_F(DrawTest, DibBitsOfEachDepthDrawTopRowFirstOnScreen) {
  struct Case {
    int bitCount;
    std::vector<std::string> picture;
  };
  const Case cases[] = {
      {1, {"0101100111", "1100110011", "0000000001"}},
      {4, {"012345", "670123", "999888", "000011"}},
      {8, {"0123", "4567", "89AB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bitCount);
    std::vector<std::string> picture = c.picture;
    for (std::string& line : picture) {
      for (char& ch : line) {
        // Turns 'A' and 'B' into the characters just after '9', so that subtracting '0' gives 10
        // and 11 both in MakeBitmap and in the comparison below.
        if (ch >= 'A') ch = static_cast<char>('0' + 10 + ch - 'A');
      }
    }
    const Bitmap b = MakeBitmap(c.bitCount, picture, kColors);
    {
      DisplayContext dc(*w);
      // Clears what the case before left behind, so the white pixels checked around the image
      // belong to this case.
      dc.FillRect(Rect{0, 0, 64, 48}, StockBrush::White);
      dc.DrawDibBits(3, 2, b.width, b.height, 0, 0, b.Bits());
    }
    const test::Image image = Image();
    for (int y = 0; y < b.height; ++y) {
      for (int x = 0; x < b.width; ++x) {
        const int index = picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] - '0';
        ASSERT_EQ(image.At(3 + x, 2 + y), kColors[static_cast<std::size_t>(index)])
            << x << "," << y;
      }
    }
    // The first pixels to the right, below and to the left of the image. Padding bits drawn as
    // pixels would show up at the right.
    EXPECT_EQ(image.At(3 + b.width, 2), kWhite);
    EXPECT_EQ(image.At(3, 2 + b.height), kWhite);
    EXPECT_EQ(image.At(2, 2), kWhite);
  }
}

TEST_F(DrawTest, DibSourceOriginIsTheLowerLeftCorner) {
  // Rows from the top: 1, 2, 3, 4 (each row one colour), 3 pixels wide.
  const Bitmap b = MakeBitmap(4, {"111", "222", "333", "444"}, kColors);
  struct Case {
    int width, height, srcX, srcY;
    std::vector<std::string> shown;  // what appears at (0, 0), top row first
  };
  // The source row is counted from the bottom. Two rows from srcY 1 are the second and third from
  // below, "333" and "222", and srcX 2 with srcY 3 is the last pixel of the top row.
  const Case cases[] = {
      // A limit lower than the image shows its bottom rows.
      {3, 2, 0, 0, {"333", "444"}},
      // A source origin one row up skips the bottom row.
      {3, 2, 0, 1, {"222", "333"}},
      // A narrower limit shows the left part.
      {2, 4, 0, 0, {"11", "22", "33", "44"}},
      {1, 1, 2, 3, {"1"}},
      // Asking for more than the image has draws only the image.
      {10, 4, 0, 0, {"111", "222", "333", "444"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " from " +
                 std::to_string(c.srcX) + "," + std::to_string(c.srcY));
    {
      DisplayContext dc(*w);
      dc.FillRect(Rect{0, 0, 64, 48}, StockBrush::White);
      dc.DrawDibBits(0, 0, c.width, c.height, c.srcX, c.srcY, b.Bits());
    }
    const test::Image image = Image();
    // The size is taken from the expected picture and not from the request, which may ask for more
    // than the image has.
    const int rows = static_cast<int>(c.shown.size());
    const int cols = static_cast<int>(c.shown[0].size());
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < cols; ++x) {
        const char shown = c.shown[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        ASSERT_EQ(image.At(x, y), kColors[static_cast<std::size_t>(shown - '0')])
            << x << "," << y;
      }
    }
    // In the case that asks for ten columns this is column 3, which shows that the image is
    // neither stretched nor repeated.
    EXPECT_EQ(image.At(cols, 0), kWhite);
    EXPECT_EQ(image.At(0, rows), kWhite);
  }
}

TEST_F(DrawTest, DibDestinationsOverTheEdgesAreClipped) {
  const Bitmap b = MakeBitmap(8, {"1234", "5678", "1234", "5678"}, kColors);
  struct Case {
    int x, y;
  };
  // Over the top left, the bottom right and the bottom left corner, then wholly outside before and
  // after the window.
  const Case cases[] = {{-2, -1}, {62, 46}, {-3, 45}, {-10, -10}, {100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    {
      DisplayContext dc(*w);
      dc.FillRect(Rect{0, 0, 64, 48}, StockBrush::White);
      dc.DrawDibBits(c.x, c.y, 4, 4, 0, 0, b.Bits());
    }
    const test::Image image = Image();
    int drawn = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        const int bx = x - c.x, by = y - c.y;
        const bool inside = bx >= 0 && bx < 4 && by >= 0 && by < 4;
        if (inside) {
          // The picture repeats every two rows, so an even row of the image is "1234" and an odd
          // one "5678".
          const char ch = (by % 2 == 0 ? "1234" : "5678")[bx];
          ASSERT_EQ(image.At(x, y), kColors[static_cast<std::size_t>(ch - '0')]);
          ++drawn;
        } else {
          ASSERT_EQ(image.At(x, y), kWhite);
        }
      }
    }
    // The overlap of the four columns with the window. At x = -2 it is 2 - 0 = 2; at x = 100 it
    // would be 64 - 100, which max turns into 0.
    const int visibleW = std::max(0, std::min(c.x + 4, 64) - std::max(c.x, 0));
    const int visibleH = std::max(0, std::min(c.y + 4, 48) - std::max(c.y, 0));
    EXPECT_EQ(drawn, visibleW * visibleH);
  }
}

TEST_F(DrawTest, MalformedDibBitsDrawNothing) {
  Bitmap b = MakeBitmap(4, {"11", "22"}, kColors);
  DibBits bad24 = b.Bits();
  bad24.bitCount = 24;
  DibBits shortRows = b.Bits();
  // Each row takes four bytes, so only one of the two rows is left. Nothing may be drawn then, not
  // even the row that is complete.
  shortRows.rows = shortRows.rows.subspan(0, 4);
  DibBits zero = b.Bits();
  zero.width = 0;
  DisplayContext dc(*w);
  dc.FillRect(Rect{0, 0, 64, 48}, StockBrush::White);
  dc.DrawDibBits(0, 0, 2, 2, 0, 0, bad24);
  dc.DrawDibBits(0, 0, 2, 2, 0, 0, shortRows);
  dc.DrawDibBits(0, 0, 2, 2, 0, 0, zero);
  // The bits are valid here and only the source position is not; a negative one is refused and not
  // clipped.
  dc.DrawDibBits(0, 0, 2, 2, -1, 0, b.Bits());
  EXPECT_EQ(Count(Image(), Rect{0, 0, 64, 48}, kWhite), 64 * 48);
}

TEST_F(DrawTest, DibIndexOutsideTheColourTableDrawsBlack) {
  // Pixel 1 has index 5 in a table of two colours, while pixel 0 shows that valid indices in the
  // same image keep their colour.
  const Bitmap b = MakeBitmap(4, {"05"}, {{9, 9, 9}, {8, 8, 8}});
  DisplayContext dc(*w);
  dc.FillRect(Rect{0, 0, 64, 48}, StockBrush::White);
  dc.DrawDibBits(0, 0, 2, 1, 0, 0, b.Bits());
  const test::Image image = Image();
  EXPECT_EQ(image.At(0, 0), (Rgb{9, 9, 9}));
  EXPECT_EQ(image.At(1, 0), kBlack);
}

TEST_F(DrawTest, RandomDrawingMatchesAPlainPixelByPixelRendering) {
  // A fixed seed makes a failure come back at the same round and pixel.
  std::mt19937 random(20261225);
  // Starts with the window's size and background, as both surfaces must be equal before the first
  // drawing.
  testsupport::ReferenceCanvas reference(64, 48, background);
  for (int round = 0; round < 40; ++round) {
    {
      DisplayContext dc(*w);
      // The same random operations go to the window and to the reference. Neither is cleared
      // between rounds, so later drawing lands on top of earlier results.
      testsupport::DrawRandomly(random, dc, reference, 25);
    }
    const test::Image image = Image();
    // The sizes must agree before pixels are compared. The first difference ends the test, as it
    // would otherwise be reported again in later rounds.
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 48);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        ASSERT_EQ(image.At(x, y), reference.At(x, y)) << "round " << round << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
