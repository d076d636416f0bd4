// Drawing a loaded device-independent bitmap into a display context.
#pragma once

#include "bitmaps/dibimage.h"

namespace platform {
class DisplayContext;
}

namespace bitmaps {

// Draws `image` unscaled with its top-left corner at (x, y), at most
// `maxWidth` x `maxHeight` pixels of it: an image larger than that shows its
// left and bottom part. The image's palette is realized for the drawing and
// deselected afterwards. An image that did not load draws nothing.
void DrawDibImage(platform::DisplayContext& dc, int x, int y, int maxWidth, int maxHeight,
                  const DibImage& image);

}  // namespace bitmaps
