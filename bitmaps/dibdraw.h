// Drawing a loaded device-independent bitmap into a display context.
#pragma once

#include "bitmaps/dibimage.h"

#include <string_view>

namespace platform {
class DisplayContext;
class Window;
}

namespace bitmaps {

// Draws `image` unscaled with its top-left corner at (x, y), at most
// `maxWidth` x `maxHeight` pixels of it: an image larger than that shows its
// left and bottom part. The image's palette is realized for the drawing and
// deselected afterwards. An image that did not load draws nothing.
void DrawDibImage(platform::DisplayContext& dc, int x, int y, int maxWidth, int maxHeight,
                  const DibImage& image);

// Tells that the bitmap file at `path` could not be read, with the I/O
// result of the attempt, in a "BMP File Error" box owned by `owner`.
void ShowBitmapFileError(platform::Window* owner, std::string_view path, int ioResult);

}  // namespace bitmaps
