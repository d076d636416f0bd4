// Numbers appended to a text as the answer key writes them, without the
// allocations and the printf of options::RealText: taldris-moons writes tens
// of millions of numbers per run, and its output streams.
#pragma once

#include <cstdint>
#include <string>

namespace moons {

// Appends exactly what options::RealText(x, decimals) returns: fixed-point
// notation, rounded half away from zero from x's 18 significant digits, a
// minus for every negative x (so "-0.00" for a small negative value).
// Values whose rounding the quick path cannot decide with certainty (within
// a few units of the 18th digit of a half), large values and non-finite ones
// are handed to RealText itself.
void AppendRealText(std::string& out, long double x, std::uint8_t decimals);

// Appends n in decimal, with a minus when negative.
void AppendInteger(std::string& out, long long n);

// Appends n in decimal with at least `digits` digits, zeros in front
// (n from 0 up).
void AppendZeroPadded(std::string& out, long long n, int digits);

}  // namespace moons
