// Writing pictures as BMP files with a colour table: 8 bits per pixel with
// 256 entries, or 4 bits per pixel with the 16 standard display colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/gen/imagegen/canvas.h"

namespace imagegen {

// One colour-table entry.
struct TableColor {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

// The 16 standard display colours in their usual order (black, the eight
// dark colours, light and dark grey, the bright colours, white).
const std::vector<TableColor>& StandardColors16();

// The 256-entry table of the 256-colour pictures: the 16 standard colours,
// 64 greys, 48 planet tones from dark brown to cream, a 5 x 5 x 5 colour
// cube and three night-sky blues.
const std::vector<TableColor>& PictureColors256();

// How a picture's colours are reduced to the table.
struct Reduction {
  // Strength of the ordered dither, in colour units: colours that are not
  // in the table are spread over their neighbours in a 4 x 4 pattern.
  double ditherSpread = 0;
  // Only pure black becomes black: keeps a dark planet limb from falling
  // into the black sky.
  bool onlyBlackIsBlack = false;
};

// The colour-table indexes of the canvas, row by row from the top.
std::vector<std::uint8_t> ReduceColors(const Canvas& canvas, const std::vector<TableColor>& table,
                                       const Reduction& reduction);

// The bytes of a BMP file (14-byte file header, 40-byte info header, the
// whole table, rows bottom first) at `bitCount` 4 or 8.
std::vector<std::uint8_t> EncodeBmp(int width, int height, int bitCount,
                                    const std::vector<TableColor>& table,
                                    const std::vector<std::uint8_t>& indexes);

// Reduces and encodes the canvas and writes it to `path`; false on failure.
bool WriteBmp(const std::string& path, const Canvas& canvas, int bitCount,
              const std::vector<TableColor>& table, const Reduction& reduction);

}  // namespace imagegen
