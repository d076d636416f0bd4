// The generalised Lomb-Scargle periodogram in about linear time: the same
// power as the direct sums over every reading and frequency, from three fast
// Fourier transforms of the readings' weights spread onto a regular grid.
// Internal to the library.
#pragma once

#include <cstddef>
#include <vector>

#include "analysis/wavefit.h"

namespace analysis::detail {

// The generalised Lomb-Scargle power (0 to 1) of the samples `used` at the
// frequencies f0 + k df, k = 0 .. n - 1 (cycles per day): a floating mean
// and each reading's phase g on the frame's axis. Agrees with the direct
// sums to better than 1e-7 in power; costs about (readings + n log n)
// operations and memory for about 11 n complex numbers. All zero when the readings do
// not vary; 0 at a frequency where a cosine and a sine cannot be told apart
// on the readings' instants.
std::vector<double> GlsPowerFast(const Samples& s, Frame frame, const std::vector<std::size_t>& used, double f0,
                                 double df, std::size_t n);

// The same power at one frequency f (cycles per day) by the direct sums over
// the readings: for re-evaluating the best candidates exactly.
double GlsPowerAt(const Samples& s, Frame frame, const std::vector<std::size_t>& used, double f);

}  // namespace analysis::detail
