#include "bitmaps/dibdraw.h"

#include <algorithm>
#include <string>

#include "numtext/numtext.h"
#include "platform/constants.h"
#include "platform/displaycontext.h"
#include "platform/messagebox.h"

namespace bitmaps {

void DrawDibImage(platform::DisplayContext& dc, int x, int y, int maxWidth, int maxHeight,
                  const DibImage& image) {
  if (!image.loaded || !image.palette) return;
  // The image's colours, realized as the foreground palette.
  dc.SelectPalette(image.palette.get(), false);
  dc.RealizePalette();
  const std::vector<platform::Rgb> colors = DibColorTable(image);
  platform::DibBits bits;
  bits.width = DibWidth(image);
  bits.height = DibHeight(image);
  bits.bitCount = DibBitCount(image);
  bits.colors = colors;
  bits.rows = image.bits;
  // At most the limits, taken from the bitmap's lower-left corner.
  const int w = std::min(bits.width, maxWidth);
  const int h = std::min(bits.height, maxHeight);
  if (w > 0 && h > 0) dc.DrawDibBits(x, y, w, h, 0, 0, bits);
  // Unrealized, so its next realization maps it afresh; and deselected,
  // since the caller frees the image (and its palette) right after.
  dc.UnrealizePalette();
  dc.SelectPalette(nullptr, false);
}

void ShowBitmapFileError(platform::Window* owner, std::string_view path, int ioResult) {
  const std::string text = "Cannot Locate File \r\n" + std::string(path) + "\r\n" + "IOResult = " +
                           numtext::IntegerText(ioResult);
  platform::MessageBox(owner, text, "BMP File Error", platform::kMbOk | platform::kMbIconExclamation);
}

}  // namespace bitmaps
