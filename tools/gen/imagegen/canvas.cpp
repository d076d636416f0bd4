/*
 * Keeps a grid of floating-point colours and draws on it. Shapes go through Set or Blend, which
 * drop pixels outside the canvas, so a shape may hang over the edge. Blend mixes with what is
 * already there, so drawing order matters.
 */
#include "tools/gen/imagegen/canvas.h"

#include <algorithm>
#include <cmath>

namespace imagegen {

Color Mix(const Color& a, const Color& b, double t) {
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Color Scale(const Color& c, double f) { return Color{c.r * f, c.g * f, c.b * f}; }

Canvas::Canvas(int width, int height, Color ground)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), ground) {}

void Canvas::Set(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[Index(x, y)] = c;
}

void Canvas::Blend(int x, int y, const Color& c, double alpha) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Color& p = pixels_[Index(x, y)];
  p = Mix(p, c, std::clamp(alpha, 0.0, 1.0));
}

void Canvas::FillRect(int x, int y, int width, int height, const Color& c) {
  for (int j = y; j < y + height; ++j) {
    for (int i = x; i < x + width; ++i) Set(i, j, c);
  }
}

void Canvas::FillDisc(double cx, double cy, double r, const Color& c) {
  const int x0 = static_cast<int>(std::floor(cx - r - 1));
  const int x1 = static_cast<int>(std::ceil(cx + r + 1));
  const int y0 = static_cast<int>(std::floor(cy - r - 1));
  const int y1 = static_cast<int>(std::ceil(cy + r + 1));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Distance of the pixel's centre from the disc's centre.
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // The opacity falls from 1 to 0 across the rim, and Blend clamps values beyond that. With r
      // = 10, a centre distance of 9.5 is solid, 10 is half covered and 10.5 changes nothing.
      Blend(x, y, c, r + 0.5 - d);
    }
  }
}

}  // namespace imagegen
