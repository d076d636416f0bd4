// Deterministic value noise: the same picture on every run and machine.
#pragma once

#include <cstdint>

namespace imagegen {

// A pseudo-random value in [0, 1) for the lattice point (i, j) of `seed`.
double LatticeValue(std::int32_t i, std::int32_t j, std::uint32_t seed);

// Smoothly interpolated lattice noise at (x, y), in [0, 1).
double ValueNoise(double x, double y, std::uint32_t seed);

// Fractional Brownian motion: `octaves` layers of value noise, each at
// twice the frequency and `gain` times the weight of the one before;
// normalised to [0, 1).
double Fbm(double x, double y, int octaves, double gain, std::uint32_t seed);

}  // namespace imagegen
