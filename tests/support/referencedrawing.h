// A plain pixel-by-pixel rendering of what a display context draws (fills,
// pixels, device-independent bitmap bits), in logical pixels, written for
// clarity rather than speed, and a seeded stream of random drawing applied
// to both, so that tests can compare the window's picture with it exactly.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/dibbits.h"
#include "platform/displaycontext.h"
#include "platform/types.h"

namespace testsupport {

class ReferenceCanvas {
 public:
  ReferenceCanvas(int width, int height, platform::Rgb background)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), background) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  platform::Rgb At(int x, int y) const { return pixels_[Index(x, y)]; }

  void SetOrigin(int dx, int dy) { origin_ = platform::Point{dx, dy}; }

  // Right and bottom edges exclusive; what lies outside the canvas is dropped.
  void FillRect(const platform::Rect& rect, platform::Rgb color) {
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) Put(x + origin_.x, y + origin_.y, color);
    }
  }

  void SetPixel(int x, int y, platform::Rgb color) { Put(x + origin_.x, y + origin_.y, color); }

  // Destination pixel (x + i, y + j) shows the source pixel in column
  // srcX + i of the row srcY + (rows drawn - 1 - j) counted from the bottom;
  // the pixel's index is found from its bit offset in the row.
  void DrawDibBits(int x, int y, int width, int height, int srcX, int srcY, const platform::DibBits& bits) {
    if (bits.width <= 0 || bits.height <= 0) return;
    if (bits.bitCount != 1 && bits.bitCount != 4 && bits.bitCount != 8) return;
    const std::size_t rowBytes = static_cast<std::size_t>(bits.RowBytes());
    if (bits.rows.size() < rowBytes * static_cast<std::size_t>(bits.height)) return;
    if (srcX < 0 || srcY < 0) return;
    const int columns = std::min(width, bits.width - srcX);
    const int rows = std::min(height, bits.height - srcY);
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < columns; ++i) {
        const std::size_t fromBottom = static_cast<std::size_t>(srcY + rows - 1 - j);
        const std::size_t bitOffset = static_cast<std::size_t>((srcX + i) * bits.bitCount);
        const unsigned byte = bits.rows[fromBottom * rowBytes + bitOffset / 8];
        const unsigned index =
            (byte >> (8 - bits.bitCount - static_cast<int>(bitOffset % 8))) & ((1u << bits.bitCount) - 1);
        const platform::Rgb color = index < bits.colors.size() ? bits.colors[index] : platform::Rgb{0, 0, 0};
        Put(x + origin_.x + i, y + origin_.y + j, color);
      }
    }
  }

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }
  void Put(int x, int y, platform::Rgb color) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[Index(x, y)] = color;
  }

  int width_, height_;
  std::vector<platform::Rgb> pixels_;
  platform::Point origin_{0, 0};
};

// Applies `steps` random drawing calls to a display context and to the
// reference alike: fills of every stock brush over and across the edges,
// empty and inverted rectangles, single pixels, and bitmaps of 1, 4 and 8
// bits of random size, content and colour-table length, with source
// rectangles inside, across and outside the bitmap, under shifted origins.
// Both start from the origin (0, 0).
inline void DrawRandomly(std::mt19937& random, platform::DisplayContext& dc, ReferenceCanvas& reference,
                         int steps) {
  dc.SetOrigin(0, 0);
  reference.SetOrigin(0, 0);
  auto uniform = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  auto color = [&] {
    return platform::Rgb{static_cast<std::uint8_t>(uniform(0, 255)), static_cast<std::uint8_t>(uniform(0, 255)),
                         static_cast<std::uint8_t>(uniform(0, 255))};
  };
  const int w = reference.Width(), h = reference.Height();
  for (int step = 0; step < steps; ++step) {
    switch (uniform(0, 9)) {
      case 0: {
        const platform::Point origin{uniform(-20, 20), uniform(-20, 20)};
        dc.SetOrigin(origin.x, origin.y);
        reference.SetOrigin(origin.x, origin.y);
        break;
      }
      case 1:
      case 2: {
        constexpr platform::StockBrush kBrushes[] = {platform::StockBrush::White, platform::StockBrush::LightGray,
                                                     platform::StockBrush::Black};
        constexpr platform::Rgb kColors[] = {{255, 255, 255}, {192, 192, 192}, {0, 0, 0}};
        const int brush = uniform(0, 2);
        const platform::Rect rect{uniform(-10, w + 5), uniform(-10, h + 5), uniform(-10, w + 10),
                                  uniform(-10, h + 10)};
        dc.FillRect(rect, kBrushes[brush]);
        reference.FillRect(rect, kColors[brush]);
        break;
      }
      case 3: {
        const int x = uniform(-2, w + 1), y = uniform(-2, h + 1);
        const platform::Rgb c = color();
        dc.SetPixel(x, y, c);
        reference.SetPixel(x, y, c);
        break;
      }
      default: {
        constexpr int kBitCounts[] = {1, 4, 8};
        const int bitCount = kBitCounts[uniform(0, 2)];
        platform::DibBits bits;
        bits.bitCount = bitCount;
        bits.width = uniform(1, 45);
        bits.height = uniform(1, 30);
        std::vector<platform::Rgb> colors(static_cast<std::size_t>(uniform(0, (1 << bitCount) + 2)));
        for (platform::Rgb& c : colors) c = color();
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(bits.RowBytes() * bits.height));
        for (std::uint8_t& b : rows) b = static_cast<std::uint8_t>(uniform(0, 255));
        bits.colors = colors;
        bits.rows = rows;
        const int x = uniform(-bits.width, w), y = uniform(-bits.height, h);
        const int width = uniform(0, bits.width + 3), height = uniform(0, bits.height + 3);
        const int srcX = uniform(-1, bits.width), srcY = uniform(-1, bits.height);
        dc.DrawDibBits(x, y, width, height, srcX, srcY, bits);
        reference.DrawDibBits(x, y, width, height, srcX, srcY, bits);
        break;
      }
    }
  }
}

}  // namespace testsupport
