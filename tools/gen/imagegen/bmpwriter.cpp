/*
 * Turns a full-colour canvas into a BMP file with a colour table. WriteBmp runs the whole path:
 * ReduceColors picks a table index for each pixel, EncodeBmp packs headers, table and rows into
 * bytes, and these go to disk in one write. Both steps must get the same table, since the indexes
 * are positions in it. The two ready-made tables are built once, on first use, and the larger one
 * begins with the smaller.
 */
#include "tools/gen/imagegen/bmpwriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "tools/gen/imagegen/bmpheaders.h"

namespace imagegen {
namespace {

// The 4 x 4 ordered-dither thresholds, in sixteenths.
constexpr int kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

std::uint8_t Clamp255(double v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Colour distance with the eye's weights for red, green and blue.
double Distance(double r, double g, double b, const TableColor& t) {
  // The squared distance is enough, because ReduceColors only compares distances with each other.
  const double dr = r - t.r, dg = g - t.g, db = b - t.b;
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

const std::vector<TableColor>& StandardColors16() {
  static const std::vector<TableColor> colors = {
      {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
      {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
      {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
      {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  return colors;
}

const std::vector<TableColor>& PictureColors256() {
  static const std::vector<TableColor> colors = [] {
    // The groups add up to exactly 256 entries: 16 + 64 + 48 + 125 + 3. One more would not fit the
    // 8-bit indexes, so a group can grow only if another shrinks.
    std::vector<TableColor> t = StandardColors16();
    // 64 greys from black to white.
    for (int k = 0; k < 64; ++k) {
      const auto v = Clamp255(k * 255.0 / 63);
      t.push_back({v, v, v});
    }
    // 48 planet tones along dark brown, tan, ochre and cream.
    const Color stops[] = {{60, 35, 22}, {135, 90, 55}, {195, 160, 110}, {235, 220, 180}, {252, 246, 228}};
    for (int k = 0; k < 48; ++k) {
      const double s = k * 4.0 / 47;
      // s runs from 0 to 4. At k = 47 it is 4, and the cap at 3 keeps stops[i + 1] inside the
      // array while s - i = 1 still gives the last stop exactly.
      const int i = std::min(3, static_cast<int>(s));
      const Color c = Mix(stops[i], stops[i + 1], s - i);
      t.push_back({Clamp255(c.r), Clamp255(c.g), Clamp255(c.b)});
    }
    // A 5 x 5 x 5 colour cube.
    const std::uint8_t levels[] = {0, 64, 128, 192, 255};
    for (std::uint8_t r : levels) {
      for (std::uint8_t g : levels) {
        for (std::uint8_t b : levels) t.push_back({r, g, b});
      }
    }
    // Night-sky blues.
    t.push_back({8, 10, 24});
    t.push_back({16, 22, 48});
    t.push_back({28, 38, 76});
    return t;
  }();
  return colors;
}

std::vector<std::uint8_t> ReduceColors(const Canvas& canvas, const std::vector<TableColor>& table,
                                       const Reduction& reduction) {
  std::vector<std::uint8_t> indexes;
  indexes.reserve(static_cast<std::size_t>(canvas.Width()) * static_cast<std::size_t>(canvas.Height()));
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const Color& c = canvas.At(x, y);
      // The exact match is tried on the rounded colour before any dither, so flat areas in a table
      // colour stay free of the pattern.
      const TableColor rounded{Clamp255(c.r), Clamp255(c.g), Clamp255(c.b)};
      const bool isBlack = rounded.r == 0 && rounded.g == 0 && rounded.b == 0;
      // A colour the table has is taken as it is.
      auto exact = std::find_if(table.begin(), table.end(), [&](const TableColor& t) {
        return t.r == rounded.r && t.g == rounded.g && t.b == rounded.b;
      });
      if (exact != table.end()) {
        // The search stops at the first match, so a colour listed twice, such as black, which is
        // also the first grey, gets its lower index.
        indexes.push_back(static_cast<std::uint8_t>(exact - table.begin()));
        continue;
      }
      // Others are dithered, then matched to the nearest entry.
      const double offset = (kBayer4[y % 4][x % 4] + 0.5) / 16.0 - 0.5;
      const double r = c.r + offset * reduction.ditherSpread;
      const double g = c.g + offset * reduction.ditherSpread;
      const double b = c.b + offset * reduction.ditherSpread;
      double best = std::numeric_limits<double>::max();
      std::size_t bestIndex = 0;
      for (std::size_t i = 0; i < table.size(); ++i) {
        const TableColor& t = table[i];
        // Without this a near-black pixel such as (1, 1, 1) could match black once the dither has
        // lowered it.
        if (reduction.onlyBlackIsBlack && !isBlack && t.r == 0 && t.g == 0 && t.b == 0) continue;
        const double d = Distance(r, g, b, t);
        if (d < best) {
          best = d;
          bestIndex = i;
        }
      }
      indexes.push_back(static_cast<std::uint8_t>(bestIndex));
    }
  }
  return indexes;
}

std::vector<std::uint8_t> EncodeBmp(int width, int height, int bitCount,
                                    const std::vector<TableColor>& table,
                                    const std::vector<std::uint8_t>& indexes) {
  const std::uint32_t entries = 1u << bitCount;
  // Rounds each row up to a multiple of four bytes, as BMP requires: 10 pixels at 4 bits are 40
  // bits, which take 8 bytes.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(bitCount * width) + 31) / 32 * 4;
  const std::uint32_t imageSize = rowBytes * static_cast<std::uint32_t>(height);
  // Comes to 118 for 16 entries and 1078 for 256. It holds only because the whole table is written
  // below, however short `table` is.
  const std::uint32_t offBits = 14 + 40 + 4 * entries;
  std::vector<std::uint8_t> out;
  BmpHeaders headers;
  headers.fileSize = offBits + imageSize;
  headers.offBits = offBits;
  headers.width = width;
  headers.height = height;
  headers.bitCount = static_cast<std::uint16_t>(bitCount);
  headers.imageSize = imageSize;
  // 2835 pixels per metre is 72 dots per inch.
  headers.xPelsPerMeter = 2835;
  headers.yPelsPerMeter = 2835;
  PutBmpHeaders(out, headers);
  // The whole colour table; unused entries black.
  for (std::uint32_t i = 0; i < entries; ++i) {
    const TableColor t = i < table.size() ? table[i] : TableColor{};
    // BMP stores an entry as blue, green, red and a zero byte.
    out.push_back(t.b);
    out.push_back(t.g);
    out.push_back(t.r);
    out.push_back(0);
  }
  // Rows, bottom first, padded with zeros.
  for (int y = height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(rowBytes, 0);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t index =
          indexes[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      if (bitCount == 8) {
        row[static_cast<std::size_t>(x)] = index;
      } else {
        // Two pixels share a byte, the left one in the high half: indexes 3 and 10 give 0x3A. The
        // |= relies on the row starting as zeros.
        row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index & 0x0F);
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

bool WriteBmp(const std::string& path, const Canvas& canvas, int bitCount,
              const std::vector<TableColor>& table, const Reduction& reduction) {
  const std::vector<std::uint8_t> bytes = EncodeBmp(canvas.Width(), canvas.Height(), bitCount, table,
                                                    ReduceColors(canvas, table, reduction));
  // fopen makes no folders, so the target folder must already exist.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the condition so that the file is closed even after a short write. Its
  // result counts too, since buffered bytes may reach the disk only then.
  return std::fclose(f) == 0 && written;
}

}  // namespace imagegen
