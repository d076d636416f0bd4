#include "platform/displaycontext.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/systemfont.h"
#include "platform/testhooks.h"
#include "platform/window.h"
#include "platform/windowimpl.h"

namespace platform {

using detail::WindowImpl;

namespace {

QRgb ToQRgb(Rgb c) { return qRgb(c.red, c.green, c.blue); }

QRgb StockColor(StockBrush brush) {
  switch (brush) {
    case StockBrush::White:
      return qRgb(255, 255, 255);
    case StockBrush::LightGray:
      return qRgb(192, 192, 192);
    case StockBrush::Black:
      return qRgb(0, 0, 0);
  }
  return qRgb(255, 255, 255);
}

// Fills at most this many device pixels by a plain loop; larger areas go
// through Qt's solid fill, which writes whole rows with the processor's
// widest stores.
constexpr int kLoopFillPixels = 64;

// Fills the device pixels of a logical rectangle, clipped to the image.
void FillLogical(QImage& image, int scale, int left, int top, int right, int bottom, QRgb color) {
  const int x0 = std::max(left * scale, 0);
  const int y0 = std::max(top * scale, 0);
  const int x1 = std::min(right * scale, image.width());
  const int y1 = std::min(bottom * scale, image.height());
  if (x1 <= x0 || y1 <= y0) return;
  if ((x1 - x0) * (y1 - y0) <= kLoopFillPixels) {
    for (int y = y0; y < y1; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      std::fill(line + x0, line + x1, color);
    }
    return;
  }
  QPainter p(&image);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), QColor::fromRgb(color));
}

// The colour of every index a pixel can hold: the colour table's entry, and
// black for an index beyond the table's end.
std::array<QRgb, 256> IndexColors(const DibBits& bits) {
  std::array<QRgb, 256> colors;
  colors.fill(qRgb(0, 0, 0));
  const std::size_t count = std::min(bits.colors.size(), std::size_t{1} << bits.bitCount);
  for (std::size_t k = 0; k < count; ++k) colors[k] = ToQRgb(bits.colors[k]);
  return colors;
}

// The colour index of pixel `sx` of a row of kBitCount bits per pixel, the
// leftmost pixel in a byte's high bits.
template <unsigned kBitCount>
unsigned IndexAt(const std::uint8_t* row, unsigned sx) {
  if constexpr (kBitCount == 8) {
    return row[sx];
  } else {
    constexpr unsigned kPerByte = 8 / kBitCount;
    constexpr unsigned kMask = (1u << kBitCount) - 1;
    return (static_cast<unsigned>(row[sx / kPerByte]) >> (8u - kBitCount * (sx % kPerByte + 1))) & kMask;
  }
}

// Writes `count` pixels of a bitmap row from pixel `srcX` on as one device
// row: `scale` device pixels per pixel.
template <unsigned kBitCount>
void DrawDibRow(const std::uint8_t* row, unsigned srcX, int count, const std::array<QRgb, 256>& colors,
                int scale, QRgb* out) {
  if (scale == 1) {
    for (int i = 0; i < count; ++i) out[i] = colors[IndexAt<kBitCount>(row, srcX + static_cast<unsigned>(i))];
    return;
  }
  for (int i = 0; i < count; ++i) {
    std::fill_n(out + i * scale, scale, colors[IndexAt<kBitCount>(row, srcX + static_cast<unsigned>(i))]);
  }
}

}  // namespace

DisplayContext::DisplayContext(Window& window) : window_(window) {}

DisplayContext::~DisplayContext() {
  if (WindowImpl* impl = WindowImpl::Of(window_)) impl->Refresh();
}

void DisplayContext::FillRect(const Rect& rect, StockBrush brush) {
  WindowImpl* impl = WindowImpl::Of(window_);
  if (!impl || impl->backing.isNull()) return;
  FillLogical(impl->backing, impl->scale, rect.left + origin_.x, rect.top + origin_.y,
              rect.right + origin_.x, rect.bottom + origin_.y, StockColor(brush));
  impl->Refresh();
}

void DisplayContext::SetPixel(int x, int y, Rgb color) {
  WindowImpl* impl = WindowImpl::Of(window_);
  if (!impl || impl->backing.isNull()) return;
  x += origin_.x;
  y += origin_.y;
  FillLogical(impl->backing, impl->scale, x, y, x + 1, y + 1, ToQRgb(color));
  impl->Refresh();
}

void DisplayContext::TextOut(int x, int y, std::string_view text) {
  WindowImpl* impl = WindowImpl::Of(window_);
  if (!impl || impl->backing.isNull() || text.empty()) return;
  x += origin_.x;
  y += origin_.y;
  const Size extent = detail::SystemTextExtent(text);
  // The text cell is filled white first: text is drawn on an opaque ground.
  FillLogical(impl->backing, impl->scale, x, y, x + extent.width, y + extent.height,
              qRgb(255, 255, 255));
  QImage& image = impl->backing;
  image.setDevicePixelRatio(impl->scale);
  {
    QPainter p(&image);
    p.setFont(detail::SystemFont());
    p.setPen(Qt::black);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QFontMetrics metrics(detail::SystemFont());
    p.drawText(QPoint(x, y + metrics.ascent()), detail::ToQt(text));
  }
  image.setDevicePixelRatio(1);
  impl->Refresh();
}

Size DisplayContext::TextExtent(std::string_view text) const {
  return detail::SystemTextExtent(text);
}

int DisplayContext::SystemPaletteEntries(int start, int count) const {
  const int reported = detail::SystemPaletteEntriesHook();
  if (start < 0 || count <= 0 || start >= reported) return 0;
  return std::min(count, reported - start);
}

void DisplayContext::SelectPalette(Palette* palette, bool) { palette_ = palette; }

int DisplayContext::RealizePalette() {
  // A true-colour display shows every colour as it is: realizing maps nothing.
  if (!palette_) return 0;
  ++palette_->realizeCount_;
  return palette_->EntryCount();
}

void DisplayContext::UnrealizePalette() {}

void DisplayContext::DrawDibBits(int x, int y, int width, int height, int srcX, int srcY,
                                 const DibBits& bits) {
  WindowImpl* impl = WindowImpl::Of(window_);
  if (!impl || impl->backing.isNull()) return;
  if (bits.width <= 0 || bits.height <= 0) return;
  if (bits.bitCount != 1 && bits.bitCount != 4 && bits.bitCount != 8) return;
  const std::size_t rowBytes = static_cast<std::size_t>(bits.RowBytes());
  if (bits.rows.size() < rowBytes * static_cast<std::size_t>(bits.height)) return;
  // Only the part of the source rectangle that lies inside the bitmap is drawn.
  width = std::min(width, bits.width - srcX);
  height = std::min(height, bits.height - srcY);
  if (width <= 0 || height <= 0 || srcX < 0 || srcY < 0) return;
  x += origin_.x;
  y += origin_.y;
  QImage& image = impl->backing;
  const int scale = impl->scale;
  // The destination columns and rows that lie on the picture (whose size is
  // a whole number of logical pixels).
  const int first = std::max(0, -x);
  const int count = std::min(width, image.width() / scale - x) - first;
  const int logicalHeight = image.height() / scale;
  if (count > 0) {
    const std::array<QRgb, 256> colors = IndexColors(bits);
    const auto srcFirst = static_cast<unsigned>(srcX + first);
    const std::size_t deviceBytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(scale) * sizeof(QRgb);
    for (int j = 0; j < height; ++j) {
      const int dy = y + j;
      if (dy < 0 || dy >= logicalHeight) continue;
      // Destination row j (from the top) takes the source row counted from
      // the bitmap's bottom: the source origin is its lower-left corner.
      const int sourceRow = srcY + height - 1 - j;
      const std::uint8_t* row = bits.rows.data() + rowBytes * static_cast<std::size_t>(sourceRow);
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(dy * scale)) + (x + first) * scale;
      switch (bits.bitCount) {
        case 1:
          DrawDibRow<1>(row, srcFirst, count, colors, scale, line);
          break;
        case 4:
          DrawDibRow<4>(row, srcFirst, count, colors, scale, line);
          break;
        default:
          DrawDibRow<8>(row, srcFirst, count, colors, scale, line);
          break;
      }
      // The other device rows of the pixel row are copies of the first.
      for (int sy = 1; sy < scale; ++sy) {
        std::memcpy(reinterpret_cast<QRgb*>(image.scanLine(dy * scale + sy)) + (x + first) * scale, line,
                    deviceBytes);
      }
    }
  }
  impl->Refresh();
}

void DisplayContext::SetOrigin(int dx, int dy) { origin_ = Point{dx, dy}; }

}  // namespace platform
