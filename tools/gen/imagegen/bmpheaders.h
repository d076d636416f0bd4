// The two headers that open a BMP file, written field by field: shared by
// the picture generator and by the tests that make BMP files of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace imagegen {

// The fields of the 14-byte file header and the 40-byte info header, in
// the order the file stores them (the file header's reserved word is zero).
struct BmpHeaders {
  std::string signature = "BM";    // the first two bytes; missing ones are written as zeros
  std::uint32_t fileSize = 0;      // bytes in the whole file
  std::uint32_t offBits = 0;       // offset of the pixel data from the file's start
  std::uint32_t infoSize = 40;     // bytes in the info header
  std::int32_t width = 0;          // pixels a row
  std::int32_t height = 0;         // rows; negative: top row first
  std::uint16_t planes = 1;        // colour planes, always 1
  std::uint16_t bitCount = 8;      // bits a pixel
  std::uint32_t compression = 0;   // 0: none, 1: RLE8, 2: RLE4
  std::uint32_t imageSize = 0;     // bytes of pixel data
  std::int32_t xPelsPerMeter = 0;  // horizontal resolution, pixels a metre
  std::int32_t yPelsPerMeter = 0;  // vertical resolution, pixels a metre
  std::uint32_t coloursUsed = 0;   // colour-table entries; 0: 2^bitCount
  std::uint32_t coloursImportant = 0;  // entries needed to show the picture; 0: all
};

// Appends `v` as two little-endian bytes.
inline void PutLe16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Appends `v` as four little-endian bytes.
inline void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

// Appends the file header and the 40 bytes of the info header.
inline void PutBmpHeaders(std::vector<std::uint8_t>& out, const BmpHeaders& h) {
  for (std::size_t i = 0; i < 2; ++i) {
    out.push_back(i < h.signature.size() ? static_cast<std::uint8_t>(h.signature[i]) : 0);
  }
  PutLe32(out, h.fileSize);
  PutLe32(out, 0);
  PutLe32(out, h.offBits);
  PutLe32(out, h.infoSize);
  PutLe32(out, static_cast<std::uint32_t>(h.width));
  PutLe32(out, static_cast<std::uint32_t>(h.height));
  PutLe16(out, h.planes);
  PutLe16(out, h.bitCount);
  PutLe32(out, h.compression);
  PutLe32(out, h.imageSize);
  PutLe32(out, static_cast<std::uint32_t>(h.xPelsPerMeter));
  PutLe32(out, static_cast<std::uint32_t>(h.yPelsPerMeter));
  PutLe32(out, h.coloursUsed);
  PutLe32(out, h.coloursImportant);
}

}  // namespace imagegen
