// A small built-in pixel font for the pictures' lettering: 5 x 7 glyphs,
// drawn scaled up to whole blocks of pixels.
#pragma once

#include <string_view>

#include "tools/gen/imagegen/canvas.h"

namespace imagegen {

// Glyph cell size in font pixels (the glyph plus one column of spacing).
inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = 6;

// Width in image pixels of `text` at `scale` image pixels per font pixel.
int TextWidth(std::string_view text, int scale);

// Draws `text` with its top-left corner at (x, y); each font pixel becomes a
// `scale` x `scale` block of `color`. Characters without a glyph show blank.
void DrawText(Canvas& canvas, int x, int y, std::string_view text, int scale, Color color);

// Draws `text` centred on column `centreX`, with a one-block `shadow`
// offset down and right behind it so it stands out on any ground.
void DrawCentredText(Canvas& canvas, int centreX, int y, std::string_view text, int scale,
                     Color color, Color shadow);

}  // namespace imagegen
