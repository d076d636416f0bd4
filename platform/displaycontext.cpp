#include "platform/displaycontext.h"

#include <QPainter>
#include <algorithm>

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

// Fills the device pixels of a logical rectangle, clipped to the image.
void FillLogical(QImage& image, int scale, int left, int top, int right, int bottom, QRgb color) {
  const int x0 = std::max(left * scale, 0);
  const int y0 = std::max(top * scale, 0);
  const int x1 = std::min(right * scale, image.width());
  const int y1 = std::min(bottom * scale, image.height());
  for (int y = y0; y < y1; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::fill(line + x0, line + std::max(x0, x1), color);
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
  const int mask = (1 << bits.bitCount) - 1;
  const int perByte = 8 / bits.bitCount;
  for (int j = 0; j < height; ++j) {
    // Destination row j (from the top) takes the source row counted from the
    // bitmap's bottom: the source origin is its lower-left corner.
    const int sourceRow = srcY + height - 1 - j;
    const std::uint8_t* row = bits.rows.data() + rowBytes * static_cast<std::size_t>(sourceRow);
    const int dy = y + j;
    if (dy < 0 || dy * scale >= image.height()) continue;
    for (int sy = 0; sy < scale; ++sy) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(dy * scale + sy));
      for (int i = 0; i < width; ++i) {
        const int dx = x + i;
        if (dx < 0) continue;
        if (dx * scale >= image.width()) break;
        const int sx = srcX + i;
        const int shift = 8 - bits.bitCount * (sx % perByte + 1);
        const int index = (row[sx / perByte] >> shift) & mask;
        const QRgb color = index < static_cast<int>(bits.colors.size())
                               ? ToQRgb(bits.colors[static_cast<std::size_t>(index)])
                               : qRgb(0, 0, 0);
        for (int sx2 = 0; sx2 < scale; ++sx2) line[dx * scale + sx2] = color;
      }
    }
  }
  impl->Refresh();
}

void DisplayContext::SetOrigin(int dx, int dy) { origin_ = Point{dx, dy}; }

}  // namespace platform
