// The pixel rows of a device-independent bitmap: how long a row is, and the
// rows as a display context draws them. Plain data, without the window system.
#pragma once

#include <cstdint>
#include <span>

#include "platform/types.h"

namespace platform {

// The bytes per pixel row of an image of `width` pixels at `bitCount` bits
// per pixel, padded to a multiple of 4 bytes.
constexpr std::uint64_t DibRowBytes(std::uint64_t width, unsigned bitCount) {
  return (bitCount * width + 31) / 32 * 4;
}

// The pixel rows of a bitmap, ready to draw: uncompressed, bottom row first,
// each row padded to a multiple of 4 bytes.
struct DibBits {
  int width = 0;     // pixels per row, at least 1
  int height = 0;    // rows, at least 1
  int bitCount = 0;  // 1, 4 or 8 bits per pixel, indexes into `colors`
  std::span<const Rgb> colors;         // the colour table
  std::span<const std::uint8_t> rows;  // height rows of RowBytes() each
  int RowBytes() const {
    return static_cast<int>(
        DibRowBytes(static_cast<std::uint64_t>(width), static_cast<unsigned>(bitCount)));
  }
};

}  // namespace platform
