// Run-length encoded bitmap rows (RLE8 and RLE4), as written by paint
// programs and converters, decoded into plain rows.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace bitmaps {

// Decodes `data` into `rows`: `height` rows of DibRowBytes(width, bitCount)
// bytes each, bottom row first, as the encoded data also runs. `bitCount`
// is 8 for RLE8 and 4 for RLE4. Pixels the data skips (by a delta or an
// early end of line or bitmap) keep index 0; pixels in a row's padding
// are kept there and never shown. Returns false for data that places a
// pixel outside the padded rows, moves past them, or ends before its end
// mark (an end of bitmap, or the end of the last row).
bool DecodeRle(std::span<const std::uint8_t> data, int width, int height, int bitCount,
               std::vector<std::uint8_t>& rows);

}  // namespace bitmaps
