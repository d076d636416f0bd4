/*
 * Draws the page by asking, for 16 points inside each pixel, which shape lies on top there. Shapes
 * are tests in unit coordinates, so the same constants serve any size, and later tests overwrite
 * earlier ones: paper, rules, margin, wave, dots. The colours of the points that hit the page are
 * averaged, and their share of the 16 becomes the alpha.
 */
#include "tools/gen/icon/notebookicon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace icon {
namespace {

struct Colour {
  double r, g, b;
};

// The drawing in unit coordinates: u right, v down, both 0 to 1.
constexpr double kPageLeft = 0.12, kPageRight = 0.88, kPageTop = 0.06, kPageBottom = 0.94;
constexpr double kPageCorner = 0.07;     // corner radius
constexpr double kPageBorder = 0.028;    // the page's edge, drawn inside it
constexpr double kRuleFirst = 0.24, kRuleStep = 0.12, kRuleWidth = 0.014;
constexpr double kMarginU = 0.27, kMarginWidth = 0.016;
constexpr double kWaveHalfWidth = 0.034;  // the orange wave's half thickness
constexpr double kDotRadius = 0.055;

constexpr Colour kPaper = {0.98, 0.98, 0.95};
constexpr Colour kEdge = {0.30, 0.30, 0.34};
constexpr Colour kRule = {0.62, 0.79, 0.91};
constexpr Colour kMargin = {0.88, 0.38, 0.38};
constexpr Colour kWave = {0xE6 / 255.0, 0x9F / 255.0, 0x00 / 255.0};  // Io's colour on the plot
constexpr Colour kDot = {0x00 / 255.0, 0x72 / 255.0, 0xB2 / 255.0};   // Europa's

// The wave: v = 0.52 - 0.24 sin(2 pi (u - 0.30) / 0.50) from u = 0.30 to 0.82.
constexpr double kWaveStart = 0.30, kWaveEnd = 0.82, kWaveMid = 0.52, kWaveAmp = 0.24, kWavePeriod = 0.50;
// The readings: dots on a slower wave.
constexpr std::array<double, 4> kDotU = {0.36, 0.50, 0.64, 0.78};
double DotV(double u) { return 0.50 + 0.22 * std::sin(2 * std::numbers::pi * (u - 0.30) / 0.95 + 2.2); }

// Clamps the point to the rectangle through the corner centres; the distance moved must not exceed
// the corner radius. The inset shrinks page and radius together, so the border stays equally wide
// round the corners: inset 0.028 leaves a radius of 0.042.
bool InPage(double u, double v, double inset) {
  const double l = kPageLeft + inset, r = kPageRight - inset, t = kPageTop + inset, b = kPageBottom - inset;
  const double c = std::max(kPageCorner - inset, 0.0);
  if (u < l || u > r || v < t || v > b) return false;
  const double cu = std::clamp(u, l + c, r - c), cv = std::clamp(v, t + c, b - c);
  return std::hypot(u - cu, v - cv) <= c;
}

// Dividing the vertical distance by sqrt(1 + slope^2) approximates the distance at right angles to
// the curve; without it the steep parts would look thin. At u = 0.30 the slope is about -3.02, so
// the band reaches about 0.108 up and down instead of 0.034.
bool OnWave(double u, double v) {
  if (u < kWaveStart || u > kWaveEnd) return false;
  const double k = 2 * std::numbers::pi / kWavePeriod;
  const double f = kWaveMid - kWaveAmp * std::sin(k * (u - kWaveStart));
  const double slope = -kWaveAmp * k * std::cos(k * (u - kWaveStart));
  return std::abs(v - f) / std::sqrt(1 + slope * slope) <= kWaveHalfWidth;
}

// The colour of one sample, or nothing (transparent).
bool Sample(double u, double v, Colour& out) {
  if (!InPage(u, v, 0.0)) return false;
  if (!InPage(u, v, kPageBorder)) {
    out = kEdge;
    return true;
  }
  out = kPaper;
  // Gives six rules, at 0.24, 0.36 and so on to 0.84; the next, 0.96, lies past the limit of 0.89.
  for (double rule = kRuleFirst; rule < kPageBottom - 0.05; rule += kRuleStep) {
    if (std::abs(v - rule) <= kRuleWidth / 2) out = kRule;
  }
  if (std::abs(u - kMarginU) <= kMarginWidth / 2) out = kMargin;
  if (OnWave(u, v)) out = kWave;
  for (double du : kDotU) {
    if (std::hypot(u - du, v - DotV(du)) <= kDotRadius) out = kDot;
  }
  return true;
}

}  // namespace

RgbaPicture NotebookIcon(int size) {
  constexpr int kSub = 4;  // samples a pixel along each axis
  RgbaPicture picture;
  picture.width = size;
  picture.height = size;
  picture.rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0;
      int covered = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          Colour c{};
          // Samples sit at the centres of a 4 x 4 grid, at 0.125, 0.375, 0.625 and 0.875 of the
          // pixel.
          if (!Sample((x + (sx + 0.5) / kSub) / size, (y + (sy + 0.5) / kSub) / size, c)) continue;
          r += c.r;
          g += c.g;
          b += c.b;
          ++covered;
        }
      }
      // Also keeps the averages below from dividing by zero.
      if (covered == 0) continue;
      std::uint8_t* p = &picture.rgba[static_cast<std::size_t>(y * size + x) * 4];
      // Dividing by the covered samples, not by all 16, keeps edge pixels from darkening: 8
      // samples of paper give the full paper colour with alpha 128.
      p[0] = static_cast<std::uint8_t>(std::lround(255 * r / covered));
      p[1] = static_cast<std::uint8_t>(std::lround(255 * g / covered));
      p[2] = static_cast<std::uint8_t>(std::lround(255 * b / covered));
      p[3] = static_cast<std::uint8_t>(std::lround(255.0 * covered / (kSub * kSub)));
    }
  }
  return picture;
}

}  // namespace icon
