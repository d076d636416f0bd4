// The distance readout of a pixel point of the telescope field: how far the
// point lies from Jupiter's centre in Jupiter diameters. The observation
// window's measuring and the instructors' answer key share this code, so
// their numbers agree.
#pragma once

#include <cstdint>
#include <string>

#include "ephemeris/satellites.h"

namespace ephemeris {

// The distance readout of one point.
struct DistanceReadout {
  long double xd;   // east-west distance from Jupiter's centre, Jupiter diameters
  char direction;   // 'E' left of the centre, 'W' right of it or on its column
  long double r;    // distance from Jupiter's centre, Jupiter diameters
};

// The readout for the point (x, y) in client pixels.
DistanceReadout MeasureDistance(const FieldView& view, std::int16_t x, std::int16_t y);

// A real in fixed-point notation with `decimals` decimals, right-aligned in
// at least `width` columns (the readouts' number format).
std::string FixedText(long double value, int width, std::uint8_t decimals);

// The distance line: "X=" Xd (2 decimals, 5 columns) letter ",   R=" R " ".
std::string DistanceLineText(const DistanceReadout& readout);

}  // namespace ephemeris
