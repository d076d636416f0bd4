/*
 * Keeps a scroll position per axis, in units between 0 and the range, and copies it to the
 * window's Qt scroll bars. The setters store their values before calling UpdateBars, which reads
 * them back.
 */
#include "platform/scroller.h"

#include <QScrollBar>
#include <algorithm>

#include "platform/windowimpl.h"

namespace platform {

using detail::WindowImpl;

Scroller::Scroller(Window& window, int xUnit, int yUnit, long xRange, long yRange)
    : window_(window), xUnit_(xUnit), yUnit_(yUnit), xRange_(xRange), yRange_(yRange) {}

void Scroller::SetUnits(int xUnit, int yUnit) {
  xUnit_ = std::max(xUnit, 1);
  yUnit_ = std::max(yUnit, 1);
  UpdateBars();
}

void Scroller::SetRange(long xRange, long yRange) {
  xRange_ = xRange;
  yRange_ = yRange;
  // A smaller range pulls the position in: 80 becomes 50 under a range of 50, and 0 under a
  // negative one.
  xPos_ = std::clamp(xPos_, 0L, std::max(xRange_, 0L));
  yPos_ = std::clamp(yPos_, 0L, std::max(yRange_, 0L));
  UpdateBars();
}

void Scroller::ScrollTo(long x, long y) {
  x = std::clamp(x, 0L, std::max(xRange_, 0L));
  y = std::clamp(y, 0L, std::max(yRange_, 0L));
  if (x == xPos_ && y == yPos_) return;
  xPos_ = x;
  yPos_ = y;
  UpdateBars();
  window_.Invalidate(true);
}

void Scroller::UpdateBars() {
  WindowImpl* impl = WindowImpl::Of(window_);
  if (!impl || !impl->created) return;
  // Setting range and value can make the bars emit valueChanged; the flag is up just while that
  // happens.
  impl->updatingBars = true;
  const Size client = window_.ClientSize();
  auto setUp = [](QScrollBar* bar, long range, long pos, int unit, int page, bool track) {
    if (!bar) return;
    bar->setRange(0, static_cast<int>(std::clamp(range, 0L, 32767L)));
    // Whole units that fit the client area: 300 pixels at unit 16 give 18.
    bar->setPageStep(std::max(1, page / std::max(unit, 1)));
    bar->setSingleStep(1);
    bar->setValue(static_cast<int>(std::clamp(pos, 0L, 32767L)));
    bar->setTracking(track);
  };
  setUp(impl->hBar, xRange_, xPos_, xUnit_, client.width, trackMode);
  setUp(impl->vBar, yRange_, yPos_, yUnit_, client.height, trackMode);
  impl->updatingBars = false;
}

}  // namespace platform
