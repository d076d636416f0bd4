#include "bitmaps/rledecode.h"

#include <cstddef>

#include "bitmaps/dibimage.h"

namespace bitmaps {
namespace {

// The second byte after a 0 escape byte: what the escape means.
constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kDelta = 2;  // two more bytes: right and up

// Writes decoded pixels into bottom-up rows, refusing any outside them.
// A row may take pixels up to its padded length: encoders write the padding
// of a row like its pixels (ImageMagick does so for odd widths).
class RowWriter {
 public:
  RowWriter(std::vector<std::uint8_t>& rows, int width, int height, int bitCount)
      : rows_(rows),
        height_(height),
        bitCount_(bitCount),
        rowBytes_(static_cast<std::size_t>(DibRowBytes(static_cast<std::uint64_t>(width),
                                                       static_cast<unsigned>(bitCount)))),
        rowPixels_(static_cast<int>(rowBytes_ * 8 / static_cast<std::size_t>(bitCount))) {
  }

  // Puts one pixel at the current place and moves right.
  bool Put(std::uint8_t index) {
    if (x_ >= rowPixels_ || y_ >= height_) return false;
    std::uint8_t& byte = rows_[static_cast<std::size_t>(y_) * rowBytes_ +
                               static_cast<std::size_t>(x_) * static_cast<std::size_t>(bitCount_) / 8];
    if (bitCount_ == 8) {
      byte = index;
    } else if (x_ % 2 == 0) {
      byte = static_cast<std::uint8_t>((byte & 0x0F) | (index << 4));
    } else {
      byte = static_cast<std::uint8_t>((byte & 0xF0) | (index & 0x0F));
    }
    ++x_;
    return true;
  }
  bool EndOfLine() {
    if (y_ >= height_) return false;
    x_ = 0;
    ++y_;
    return true;
  }
  bool Move(int right, int up) {
    if (x_ + right > rowPixels_ || y_ + up > height_) return false;
    x_ += right;
    y_ += up;
    return true;
  }
  // True once every row has been ended.
  bool PastLastRow() const { return y_ >= height_; }

 private:
  std::vector<std::uint8_t>& rows_;
  int height_;
  int bitCount_;
  std::size_t rowBytes_;
  int rowPixels_;  // pixels a padded row holds
  int x_ = 0;  // next pixel in the row
  int y_ = 0;  // row counted from the bottom
};

}  // namespace

bool DecodeRle(std::span<const std::uint8_t> data, int width, int height, int bitCount,
               std::vector<std::uint8_t>& rows) {
  if (bitCount != 8 && bitCount != 4) return false;
  RowWriter out(rows, width, height, bitCount);
  std::size_t pos = 0;
  // Each pass reads a two-byte pair; the data must end with an end mark.
  while (pos + 2 <= data.size()) {
    const std::uint8_t count = data[pos];
    const std::uint8_t value = data[pos + 1];
    pos += 2;
    if (count > 0) {
      // Encoded mode: `count` pixels of one index (RLE4: two alternating).
      for (int i = 0; i < count; ++i) {
        const std::uint8_t index =
            bitCount == 8 ? value : static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F);
        if (!out.Put(index)) return false;
      }
      continue;
    }
    if (value == kEndOfBitmap) return true;
    if (value == kEndOfLine) {
      if (!out.EndOfLine()) return false;
      continue;
    }
    if (value == kDelta) {
      if (pos + 2 > data.size()) return false;
      if (!out.Move(data[pos], data[pos + 1])) return false;
      pos += 2;
      continue;
    }
    // Absolute mode: `value` pixels stored one by one, padded to 16 bits.
    const std::size_t bytes = bitCount == 8 ? value : (value + 1u) / 2;
    const std::size_t padded = (bytes + 1) / 2 * 2;
    if (pos + bytes > data.size()) return false;
    for (int i = 0; i < value; ++i) {
      const std::uint8_t index =
          bitCount == 8 ? data[pos + static_cast<std::size_t>(i)]
                        : static_cast<std::uint8_t>(i % 2 == 0 ? data[pos + static_cast<std::size_t>(i / 2)] >> 4
                                                               : data[pos + static_cast<std::size_t>(i / 2)] & 0x0F);
      if (!out.Put(index)) return false;
    }
    pos += padded;
  }
  // Data without an end-of-bitmap mark is complete only when it ended the last row.
  return out.PastLastRow();
}

}  // namespace bitmaps
