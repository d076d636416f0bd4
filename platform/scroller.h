// Scrolls a window's client area in units of pixels: painting is shifted by
// minus the position times the unit, and the window's scroll bars follow.
#pragma once

namespace platform {

class Window;

namespace detail {
struct WindowImpl;
}

class Scroller {
 public:
  Scroller(Window& window, int xUnit, int yUnit, long xRange, long yRange);

  void SetUnits(int xUnit, int yUnit);
  // Ranges in units; the position stays within them. The scroll bars show a
  // range limited to 0 ... 32767 (a negative range gives an empty bar).
  void SetRange(long xRange, long yRange);
  void ScrollTo(long x, long y);

  int XUnit() const { return xUnit_; }
  int YUnit() const { return yUnit_; }
  long XRange() const { return xRange_; }
  long YRange() const { return yRange_; }
  long XPos() const { return xPos_; }
  long YPos() const { return yPos_; }

  // Scroll while the mouse is dragged past the window's edge.
  bool autoMode = true;
  // Follow the scroll-bar thumb while it is dragged.
  bool trackMode = true;

 private:
  friend struct detail::WindowImpl;
  friend class Window;
  void UpdateBars();
  Window& window_;
  int xUnit_, yUnit_;
  long xRange_, yRange_;
  long xPos_ = 0, yPos_ = 0;
};

}  // namespace platform
