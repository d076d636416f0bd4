// A picture being drawn: full-colour pixels, later reduced to a colour
// table by bmpwriter.h.
#pragma once

#include <cstdint>
#include <vector>

namespace imagegen {

// A colour with red, green and blue from 0 to 255 (fractions allowed while
// drawing; rounded when the picture is written).
struct Color {
  double r = 0;
  double g = 0;
  double b = 0;
};

// Mixes `a` and `b`: t = 0 gives a, t = 1 gives b.
Color Mix(const Color& a, const Color& b, double t);
// Scales a colour's brightness by `f`.
Color Scale(const Color& c, double f);

class Canvas {
 public:
  Canvas(int width, int height, Color ground);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Pixel (x, y), y from the top; outside the canvas, writes are ignored.
  const Color& At(int x, int y) const { return pixels_[Index(x, y)]; }
  void Set(int x, int y, const Color& c);
  // Lays `c` over pixel (x, y) with opacity `alpha` (0 to 1).
  void Blend(int x, int y, const Color& c, double alpha);
  void FillRect(int x, int y, int width, int height, const Color& c);
  // A filled disc of radius `r` centred on (cx, cy) in pixel coordinates
  // (pixel (x, y) covers x .. x + 1), with a soft one-pixel edge.
  void FillDisc(double cx, double cy, double r, const Color& c);

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  int width_;
  int height_;
  std::vector<Color> pixels_;
};

}  // namespace imagegen
