// Where the four Galilean moons stand beside Jupiter at an instant, their
// pixel points in the telescope field, and which moon lies under a pixel.
//
// Moons are numbered 1 to 4 (Io, Europa, Ganymede, Callisto). The per-moon
// arrays here are std::array of 4 entries indexed by moon number - 1; the
// functions that name a moon (SatelliteAtPoint) use the number itself.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ephemeris {

// One moon's computed place, in Jupiter equatorial radii from its centre.
struct SatelliteState {
  long double radius;  // distance from Jupiter's centre
  long double x;       // apparent coordinate along Jupiter's equator
  long double y;       // apparent coordinate perpendicular to the equator
  bool hidden;         // behind Jupiter's disc, cannot be seen
};

// The four moons' places, entry moon number - 1.
using SatellitePositions = std::array<SatelliteState, 4>;

// The telescope field's view: magnification, Jupiter's centre and scale.
struct FieldView {
  std::int8_t index;     // magnification index, 0 to 3 for 100X to 400X
  std::int16_t centreX;  // Jupiter's centre, client pixels from the left
  std::int16_t centreY;  // Jupiter's centre, client pixels from the top
  std::int16_t scale;    // pixels per Jupiter equatorial radius
};

// A pixel point of the field.
struct ScreenPoint {
  std::int16_t x;  // client pixels from the left
  std::int16_t y;  // client pixels from the top
};

// The moons' pixel points, entry moon number - 1; (0, 0) for a hidden moon.
using MoonScreenPoints = std::array<ScreenPoint, 4>;

// The moons' names, entry moon number - 1.
inline constexpr std::array<std::string_view, 4> MoonNames = {"Io", "Europa", "Ganymede",
                                                             "Callisto"};

// Jupiter's centre in the observation window's field, at every magnification.
inline constexpr std::int16_t kJupiterCentreX = 311;
inline constexpr std::int16_t kJupiterCentreY = 164;

// Pixels per Jupiter equatorial radius at 100X, 200X, 300X and 400X,
// indexed by the magnification index 0 to 3.
inline constexpr std::array<std::int16_t, 4> MagnificationScales = {10, 20, 30, 40};

// The observation window's view at magnification index 0 to 3.
FieldView FieldViewAt(std::int8_t index);

// How the Earth sees Jupiter's system at an instant: besides the moons' own
// mean motions, their angles of ComputeSatellites are built from these two.
struct JupiterView {
  long double tau;      // days from 2000 January 1.5 (dynamical time) less the light time Delta / 173
  long double turnDeg;  // psi - B: the phase angle less Jupiter's equation of the centre, degrees
};

// The view of Jupiter's system for a Julian Ephemeris Day, by the same
// computation as ComputeSatellites.
JupiterView ComputeJupiterView(long double jde);

// Fills all four moons' places for a Julian Ephemeris Day (Meeus's
// low-accuracy theory of the Galilean satellites).
void ComputeSatellites(long double jde, SatellitePositions& positions);
// Fills the pixel points: centre + rounded scale x coordinate, (0, 0) when hidden.
void PlaceSatellites(const SatellitePositions& positions, const FieldView& view,
                     MoonScreenPoints& points);
// The number (1 to 4) of the first moon whose point lies strictly within
// `tolerance` pixels of (x, y) in both directions, or 0.
std::int16_t SatelliteAtPoint(const MoonScreenPoints& points, std::int16_t x, std::int16_t y,
                              std::int16_t tolerance);

}  // namespace ephemeris
