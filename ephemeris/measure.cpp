/*
 * Turns a pixel point into distances in Jupiter diameters, then formats such a readout as one line
 * of text.
 */
#include "ephemeris/measure.h"

#include <cmath>

#include "numtext/numtext.h"

namespace ephemeris {

DistanceReadout MeasureDistance(const FieldView& view, std::int16_t x, std::int16_t y) {
  // Offsets from Jupiter's centre in pixels.
  const long double dx = static_cast<int>(x) - view.centreX;
  const long double dy = static_cast<int>(y) - view.centreY;
  // One Jupiter diameter in pixels.
  const long double diameter = 2 * view.scale;
  // At scale 10 a diameter is 20 pixels, so a point 30 left and 40 below gives xd 1.5, r 2.5 and
  // 'E'.
  DistanceReadout readout;
  readout.r = std::sqrt(dx * dx + dy * dy) / diameter;
  readout.xd = std::fabs(dx) / diameter;
  readout.direction = dx < 0 ? 'E' : 'W';
  return readout;
}

std::string FixedText(long double value, int width, std::uint8_t decimals) {
  std::string text = numtext::RealText(value, decimals);
  // Longer text is kept whole, widening the line rather than losing digits.
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string DistanceLineText(const DistanceReadout& readout) {
  return "X=" + FixedText(readout.xd, 5, 2) + readout.direction + ",   R=" + FixedText(readout.r, 5, 2) + " ";
}

}  // namespace ephemeris
