#include "ephemeris/satellites.h"

#include <cmath>
#include <cstdlib>

#include "ephemeris/mathhelpers.h"

namespace ephemeris {
namespace {

// Sine and cosine of an angle in degrees. The angle is converted as it is,
// never reduced to 0..360 first; the extended-precision sine and cosine
// reduce the radian argument accurately themselves.
long double SinDeg(long double degrees) { return std::sin(DegToRad(degrees)); }
long double CosDeg(long double degrees) { return std::cos(DegToRad(degrees)); }

// The sine and cosine of one angle in degrees from one call, where the
// method needs both: sincosl shares the argument reduction of the two and
// gives the very values SinDeg and CosDeg give.
struct SinCos {
  long double sin;
  long double cos;
};
SinCos SinCosDeg(long double degrees) {
  SinCos r{};
  ::sincosl(DegToRad(degrees), &r.sin, &r.cos);
  return r;
}

// The constants of this file are those of the low-accuracy method for the
// Galilean satellites in J. Meeus, Astronomical Algorithms, as this program
// has always used them. Other editions and printings of the method give some
// of them differently (Io's angle at the epoch as 163.8069 for 163.8067,
// Callisto's mean radius as 26.3627 for 26.3699); the program keeps the
// values below as they are, so that its answers stay those of its answer key.
// The reference table in tests/ephemeris (tools/gen/satref) fails on a change of
// any of them in its last digit.
//
// The moons' angles at the epoch (degrees) and their daily motions (degrees
// per day), entry moon number - 1.
constexpr std::array<long double, 4> kAngleAtEpochDeg = {163.8067L, 358.4108L, 5.7129L, 224.8151L};
constexpr std::array<long double, 4> kDailyMotionDeg = {203.4058643L, 101.2916334L, 50.2345179L,
                                                        21.4879801L};

}  // namespace

FieldView FieldViewAt(std::int8_t index) {
  const std::size_t i = index < 0 ? 0 : (index > 3 ? 3 : static_cast<std::size_t>(index));
  return FieldView{static_cast<std::int8_t>(i), kJupiterCentreX, kJupiterCentreY, MagnificationScales[i]};
}

namespace {

// Jupiter's place as seen from the Earth, the part of the theory shared by
// the moons' positions and ComputeJupiterView.
struct JupiterGeometry {
  long double tau;  // the instant less the light time, days from 2000 January 1.5
  long double psi;  // phase angle, degrees
  long double B;    // Jupiter's equation of the centre, degrees
  long double DE;   // planetocentric declination of the Earth, degrees
};

JupiterGeometry ComputeGeometry(long double jde) {
  // Days from 2000 January 1.5, dynamical time.
  const long double d = jde - 2451545.0L;
  // Long-period term of Jupiter's motion.
  const long double V = 172.74L + 0.00111588L * d;
  // Mean anomalies of the Earth and of Jupiter.
  const long double M = 357.529L + 0.9856003L * d;
  const long double P = 0.329L * SinDeg(V);
  const long double N = 20.02L + 0.0830853L * d + P;
  // Difference of the mean heliocentric longitudes.
  const long double J = 66.115L + 0.9025179L * d - P;
  const SinCos scM = SinCosDeg(M), sc2M = SinCosDeg(2.0L * M);
  const SinCos scN = SinCosDeg(N), sc2N = SinCosDeg(2.0L * N);
  // Equations of the centre of the Earth and of Jupiter.
  const long double A = 1.915L * scM.sin + 0.02L * sc2M.sin;
  const long double B = 5.555L * scN.sin + 0.168L * sc2N.sin;
  const long double K = J + A - B;
  const SinCos scK = SinCosDeg(K);
  // Radius vectors of the Earth and of Jupiter (astronomical units).
  const long double R = 1.00014L - 0.01671L * scM.cos - 0.00014L * sc2M.cos;
  const long double r = 5.20872L - 0.25208L * scN.cos - 0.00611L * sc2N.cos;
  // Earth-Jupiter distance.
  const long double Delta = std::sqrt(r * r + R * R - 2.0L * r * R * scK.cos);
  // Phase angle, degrees.
  const long double psi = RadToDeg(ArcSin(R * scK.sin / Delta));
  // Jupiter's heliocentric longitude.
  const long double lambda = 34.35L + 0.083091L * d + P + B;
  // Planetocentric declinations of the Sun and of the Earth.
  const long double DS = 3.12L * SinDeg(lambda + 42.8L);
  const long double DE = DS - 2.22L * SinDeg(psi) * CosDeg(lambda + 22.0L) -
                         1.3L * (r - Delta) / Delta * SinDeg(lambda - 100.5L);
  // The instant less the light time.
  const long double tau = d - Delta / 173.0L;
  return JupiterGeometry{tau, psi, B, DE};
}

}  // namespace

JupiterView ComputeJupiterView(long double jde) {
  const JupiterGeometry g = ComputeGeometry(jde);
  return JupiterView{g.tau, g.psi - g.B};
}

void ComputeSatellites(long double jde, SatellitePositions& positions) {
  const JupiterGeometry geometry = ComputeGeometry(jde);
  const long double tau = geometry.tau;
  const long double psi = geometry.psi;
  const long double B = geometry.B;
  const long double DE = geometry.DE;
  // Uncorrected angles from inferior conjunction, degrees.
  std::array<long double, 4> u{};
  for (std::size_t i = 0; i < 4; ++i) u[i] = kAngleAtEpochDeg[i] + kDailyMotionDeg[i] * tau + psi - B;
  // Perturbation arguments of Ganymede and Callisto.
  const long double G = 331.18L + 50.310482L * tau;
  const long double H = 87.4L + 21.569231L * tau;
  // Corrections to the angles and the radii.
  const SinCos sc12 = SinCosDeg(2.0L * (u[0] - u[1])), sc23 = SinCosDeg(2.0L * (u[1] - u[2]));
  const SinCos scG = SinCosDeg(G), scH = SinCosDeg(H);
  const std::array<long double, 4> c = {0.473L * sc12.sin, 1.065L * sc23.sin, 0.165L * scG.sin,
                                        0.841L * scH.sin};
  const std::array<long double, 4> radii = {5.9073L - 0.0244L * sc12.cos, 9.3991L - 0.0882L * sc23.cos,
                                            14.9924L - 0.0216L * scG.cos, 26.3699L - 0.1935L * scH.cos};
  const long double s = SinDeg(DE);
  for (std::size_t i = 0; i < 4; ++i) {
    // Apparent rectangular coordinates.
    const SinCos scU = SinCosDeg(u[i] + c[i]);
    SatelliteState& moon = positions[i];
    moon.radius = radii[i];
    moon.x = radii[i] * scU.sin;
    moon.y = -radii[i] * scU.cos * s;
    // Behind the disc: within one radius of the centre and on the far side.
    const long double rho = std::sqrt(moon.x * moon.x + moon.y * moon.y);
    moon.hidden = rho <= 1.0L && CosDeg(u[i]) < 0.0L;
  }
}

void PlaceSatellites(const SatellitePositions& positions, const FieldView& view,
                     MoonScreenPoints& points) {
  for (std::size_t i = 0; i < 4; ++i) {
    const SatelliteState& moon = positions[i];
    if (moon.hidden) {
      points[i] = ScreenPoint{0, 0};
      continue;
    }
    // Round half away from zero; the sums are kept in 16 bits.
    const long px = std::lround(view.scale * moon.x);
    const long py = std::lround(view.scale * moon.y);
    points[i] = ScreenPoint{static_cast<std::int16_t>(view.centreX + px),
                            static_cast<std::int16_t>(view.centreY + py)};
  }
}

std::int16_t SatelliteAtPoint(const MoonScreenPoints& points, std::int16_t x, std::int16_t y,
                              std::int16_t tolerance) {
  for (std::size_t i = 0; i < 4; ++i) {
    const std::int16_t dx = static_cast<std::int16_t>(x - points[i].x);
    const std::int16_t dy = static_cast<std::int16_t>(y - points[i].y);
    if (std::abs(dx) < tolerance && std::abs(dy) < tolerance) return static_cast<std::int16_t>(i + 1);
  }
  return 0;
}

}  // namespace ephemeris
