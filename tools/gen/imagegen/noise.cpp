/*
 * Makes repeatable smooth noise in layers: a hash gives each grid point a fixed value, ValueNoise
 * blends the four corners around a position, and Fbm sums octaves of that. No state is kept, so
 * equal arguments give equal results.
 */
#include "tools/gen/imagegen/noise.h"

#include <cmath>

namespace imagegen {

double LatticeValue(std::int32_t i, std::int32_t j, std::uint32_t seed) {
  // An integer hash of the point (multiply, xor and shift rounds).
  std::uint32_t h = static_cast<std::uint32_t>(i) * 0x8DA6B343u ^
                    static_cast<std::uint32_t>(j) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // Keeps the top 24 bits and divides by 2^24, giving 0 up to just below 1.
  return (h >> 8) / 16777216.0;
}

double ValueNoise(double x, double y, std::uint32_t seed) {
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const auto i = static_cast<std::int32_t>(fx);
  const auto j = static_cast<std::int32_t>(fy);
  // Smoothstep weights within the lattice cell.
  const double u = (x - fx) * (x - fx) * (3 - 2 * (x - fx));
  const double v = (y - fy) * (y - fy) * (3 - 2 * (y - fy));
  const double a = LatticeValue(i, j, seed);
  const double b = LatticeValue(i + 1, j, seed);
  const double c = LatticeValue(i, j + 1, seed);
  const double d = LatticeValue(i + 1, j + 1, seed);
  return a + (b - a) * u + (c - a) * v + (a - b - c + d) * u * v;
}

double Fbm(double x, double y, int octaves, double gain, std::uint32_t seed) {
  double sum = 0;
  double weight = 1;
  double total = 0;
  for (int k = 0; k < octaves; ++k) {
    sum += weight * ValueNoise(x, y, seed + static_cast<std::uint32_t>(k) * 1013u);
    total += weight;
    weight *= gain;
    x *= 2;
    y *= 2;
  }
  // Dividing by the summed weights keeps the range of a single octave; `octaves` must be at least
  // 1, or this is 0 / 0.
  return sum / total;
}

}  // namespace imagegen
