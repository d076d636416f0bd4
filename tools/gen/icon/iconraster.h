// The program's icon ICON_2 as an RGBA picture, at its own size or enlarged
// by a whole factor with nearest-neighbour sampling, so that the 16-colour
// pixels stay sharp squares.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/resourcetypes.h"

namespace icon {

// An 8-bit RGBA picture, rows top down, four bytes a pixel.
struct RgbaPicture {
  int width = 0;                    // pixels
  int height = 0;                   // pixels
  std::vector<std::uint8_t> rgba;   // width x height x 4 bytes
};

// Each icon pixel becomes a factor x factor block: a hexadecimal digit gives
// that colour of the standard 16-colour palette, opaque; '.' and anything
// missing give transparent black.
RgbaPicture RasterIcon(const platform::IconTemplate& icon, int factor);

}  // namespace icon
