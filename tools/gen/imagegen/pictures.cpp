#include "tools/gen/imagegen/pictures.h"

#include <algorithm>
#include <cmath>

#include "tools/gen/imagegen/noise.h"
#include "tools/gen/imagegen/pixelfont.h"

namespace imagegen {
namespace {

constexpr Color kBlack{0, 0, 0};
constexpr Color kWhite{255, 255, 255};
constexpr Color kYellow{255, 255, 0};
constexpr Color kSilver{192, 192, 192};
// Planet colours: the bright zones, the brown belts, the red spot.
constexpr Color kZone{238, 226, 192};
constexpr Color kEquatorialZone{242, 232, 196};
constexpr Color kBelt{160, 108, 70};
constexpr Color kTemperateBelt{190, 150, 110};
constexpr Color kPolarRegion{184, 160, 124};
// The warm dark tone the disc fades to at its edge.
constexpr Color kLimb{112, 80, 54};
constexpr Color kRedSpot{205, 120, 88};
constexpr Color kFestoon{120, 110, 120};
// Moon colours, from Io's yellow to Callisto's dark grey.
constexpr Color kMoonColors[4] = {{232, 214, 120}, {222, 210, 190}, {190, 178, 160}, {140, 128, 116}};

double SmoothStep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// How much of a band from `south` to `north` (in sine of latitude, y down
// positive) covers sine-latitude s, with edges `soft` wide.
double Band(double s, double from, double to, double soft) {
  return SmoothStep(from - soft, from + soft, s) * (1 - SmoothStep(to - soft, to + soft, s));
}

// The colour of the planet's cloud tops at disc point (nx, ny), both in
// radii from the centre (y down), before limb darkening.
Color CloudTops(double nx, double ny, double rPx, int detail) {
  const double soft = 1.2 / rPx;  // about a pixel
  double s = ny;
  // From 300X on the belt edges wave with longitude.
  if (detail >= 3) s += 0.025 * (ValueNoise(nx * 9, ny * 3, 11) - 0.5) * 2;
  Color c = Mix(kZone, kEquatorialZone, Band(s, -0.10, 0.06, 0.04));
  // The two equatorial belts: north (up) and south.
  const double belts = std::max(Band(s, -0.32, -0.12, soft + 0.02), Band(s, 0.08, 0.27, soft + 0.02));
  Color beltColor = kBelt;
  if (detail >= 4) {
    // Turbulence inside the belts.
    const double t = Fbm(nx * 14 + 3, ny * 30, 4, 0.55, 23);
    beltColor = Scale(kBelt, 0.8 + 0.4 * t);
  }
  c = Mix(c, beltColor, belts);
  if (detail >= 2) {
    // Temperate belts and the darker polar regions.
    c = Mix(c, kTemperateBelt, 0.8 * std::max(Band(s, -0.50, -0.42, soft), Band(s, 0.40, 0.47, soft)));
    c = Mix(c, kPolarRegion, SmoothStep(0.62, 0.85, std::abs(s)));
  }
  if (detail >= 3) {
    // The red spot in its hollow south of the south equatorial belt.
    const double ex = (nx + 0.30) / 0.20, ey = (ny - 0.33) / 0.085;
    const double e = ex * ex + ey * ey;
    c = Mix(c, kZone, 0.7 * (1 - SmoothStep(1.0, 1.9, e)));
    c = Mix(c, kRedSpot, 1 - SmoothStep(0.6, 1.0, e));
  }
  if (detail >= 4) {
    // Dark festoons trailing from the north belt into the equatorial zone.
    for (double fx : {-0.55, -0.1, 0.35, 0.7}) {
      const double along = (ny + 0.12) / 0.14;  // 0 at the belt's edge, 1 at the equator
      if (along < 0 || along > 1) continue;
      const double d = std::abs(nx - fx - 0.12 * along) * rPx;
      c = Mix(c, kFestoon, 0.55 * (1 - along) * (1 - SmoothStep(0.4, 1.6, d)));
    }
  }
  return c;
}

// Draws the planet centred on (cx, cy), radius `r` pixels. With `hardEdge`
// a pixel is on the disc exactly when its centre is within `r`, so a disc
// of even diameter D spans D pixels; otherwise the edge is smoothed.
void DrawPlanet(Canvas& canvas, double cx, double cy, double r, int detail, bool hardEdge) {
  for (int y = static_cast<int>(cy - r - 2); y <= static_cast<int>(cy + r + 2); ++y) {
    for (int x = static_cast<int>(cx - r - 2); x <= static_cast<int>(cx + r + 2); ++x) {
      const double nx = (x + 0.5 - cx) / r, ny = (y + 0.5 - cy) / r;
      const double d2 = nx * nx + ny * ny;
      const double coverage = hardEdge ? (d2 <= 1.0 ? 1.0 : 0.0) : std::clamp((1 - std::sqrt(d2)) * r + 0.5, 0.0, 1.0);
      if (coverage <= 0) continue;
      // Limb darkening: the cloud tops dim towards the edge of the disc.
      const double mu = std::sqrt(std::max(0.0, 1 - d2));
      const double light = 0.42 + 0.58 * std::pow(mu, 0.55);
      canvas.Blend(x, y, Mix(CloudTops(nx, ny, r, detail), kLimb, 1 - light), coverage);
    }
  }
}

// A sky of faint stars over a vertical gradient from `top` to `bottom`.
void DrawStarrySky(Canvas& canvas, const Color& top, const Color& bottom, std::uint32_t seed) {
  for (int y = 0; y < canvas.Height(); ++y) {
    const Color row = Mix(top, bottom, static_cast<double>(y) / (canvas.Height() - 1));
    for (int x = 0; x < canvas.Width(); ++x) canvas.Set(x, y, row);
  }
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const double v = LatticeValue(x, y, seed);
      if (v > 0.9975) canvas.Set(x, y, v > 0.9993 ? kWhite : kSilver);
    }
  }
}

// The four moons as small discs on Jupiter's equator, at the given
// distances from the planet's centre in pixels.
void DrawMoons(Canvas& canvas, double cx, double cy, const double (&offsets)[4], const double (&radii)[4]) {
  for (int i = 0; i < 4; ++i) {
    canvas.FillDisc(cx + offsets[i], cy + offsets[i] * 0.02, radii[i], kMoonColors[i]);
  }
}

}  // namespace

Canvas JupiterField(int diameterPx, int detail) {
  Canvas canvas(kFieldSize, kFieldSize, kBlack);
  DrawPlanet(canvas, kFieldCentre, kFieldCentre, diameterPx / 2.0, detail, true);
  return canvas;
}

Canvas CloudySky() {
  Canvas canvas(kCloudsWidth, kCloudsHeight, kBlack);
  const Color sky{6, 8, 18};
  const Color shadowed{40, 42, 52};
  const Color lit{150, 148, 150};
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      // Cloud banks stretched sideways, their outlines warped by a second noise.
      const double u = x / 150.0, v = y / 70.0;
      const double warp = Fbm(u * 0.7, v * 0.7, 3, 0.5, 5);
      const double n = Fbm(u + 1.6 * warp, v + 0.8 * warp, 6, 0.52, 17);
      const double density = SmoothStep(0.20, 0.56, n);
      // Thick parts catch the town lights from below; thin parts stay dark.
      const double thickness = Fbm(u * 2.3 + 9, v * 3.1, 5, 0.55, 29);
      const Color cloud = Scale(Mix(shadowed, lit, SmoothStep(0.3, 0.72, thickness)), 0.7 + 0.3 * density);
      Color c = Mix(sky, cloud, density);
      // A faint star shows here and there through the gaps.
      if (density < 0.05 && LatticeValue(x, y, 41) > 0.9985) c = Color{110, 110, 120};
      canvas.Set(x, y, c);
    }
  }
  return canvas;
}

Canvas LogoPicture() {
  Canvas canvas(kMainWidth, kMainHeight, kBlack);
  DrawStarrySky(canvas, Color{4, 5, 14}, Color{22, 30, 64}, 7);
  // The name, the exercise and a line saying what it is about.
  DrawCentredText(canvas, kMainWidth / 2, 22, "RUXA", 11, kWhite, kBlack);
  DrawCentredText(canvas, kMainWidth / 2, 112, "Taldris Exercise", 4, kYellow, kBlack);
  DrawCentredText(canvas, kMainWidth / 2, 152, "The moons of Jupiter", 2, kSilver, kBlack);
  // Jupiter and its moons in a line along its equator.
  const double cx = 250, cy = 278, r = 78;
  DrawPlanet(canvas, cx, cy, r, 4, false);
  DrawMoons(canvas, cx, cy, {122, 168, 245, -190}, {4.0, 3.5, 5.5, 5.0});
  DrawCentredText(canvas, kMainWidth / 2, 396, "Choose Log In to begin.", 3, kWhite, kBlack);
  return canvas;
}

Canvas TitlePicture() {
  Canvas canvas(kMainWidth, kMainHeight, kBlack);
  DrawStarrySky(canvas, Color{22, 30, 64}, Color{4, 5, 14}, 13);
  // Jupiter on the right, its moons spread to the left across the picture.
  const double cx = 480, cy = 190, r = 110;
  DrawPlanet(canvas, cx, cy, r, 4, false);
  DrawMoons(canvas, cx, cy, {-150, -205, -290, -420}, {4.5, 4.0, 6.0, 5.5});
  DrawCentredText(canvas, 175, 40, "RUXA", 9, kWhite, kBlack);
  DrawCentredText(canvas, 175, 120, "Taldris Exercise", 3, kYellow, kBlack);
  DrawCentredText(canvas, kMainWidth / 2, 345, "Measure the moons of Jupiter", 3, kSilver, kBlack);
  DrawCentredText(canvas, kMainWidth / 2, 392, "Choose Start to begin observing.", 3, kWhite, kBlack);
  return canvas;
}

}  // namespace imagegen
