/*
 * Enlarges an icon drawn as text into RGBA bytes by walking the output pixels and dividing each
 * coordinate by the factor to find the digit behind it. The digit gives a palette index and the
 * index a colour, which goes into a buffer that starts out fully transparent.
 */
#include "tools/gen/icon/iconraster.h"

#include <string_view>

namespace icon {
namespace {

// The palette index of an icon digit, or -1 for a transparent pixel.
int PaletteIndex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

RgbaPicture RasterIcon(const platform::IconTemplate& icon, int factor) {
  RgbaPicture picture;
  picture.width = icon.width * factor;
  picture.height = icon.height * factor;
  picture.rgba.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4, 0);
  for (int y = 0; y < picture.height; ++y) {
    // With factor 4, output rows 0 to 3 read icon row 0 and output row 4 starts icon row 1.
    const int iconY = y / factor;
    const std::string_view row =
        iconY < static_cast<int>(icon.rows.size()) ? icon.rows[static_cast<std::size_t>(iconY)] : "";
    for (int x = 0; x < picture.width; ++x) {
      const int iconX = x / factor;
      const int index = iconX < static_cast<int>(row.size()) ? PaletteIndex(row[static_cast<std::size_t>(iconX)]) : -1;
      // Skipping leaves the zeros from the assign above, which are transparent black.
      if (index < 0) continue;
      const platform::Rgb color = platform::StandardColor16(index);
      std::uint8_t* p = &picture.rgba[static_cast<std::size_t>(y * picture.width + x) * 4];
      p[0] = color.red;
      p[1] = color.green;
      p[2] = color.blue;
      p[3] = 255;
    }
  }
  return picture;
}

}  // namespace icon
