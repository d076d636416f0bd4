// The check against the sky, for instructors: each moon cell of a sheet that
// holds a number or `hidden` beside the sky's value at that instant, from
// the computation the telescope view uses, and a suspect when they differ.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/sheet.h"

namespace analysis {

// A reading this far from the sky (diameters) is suspect; another moon this
// close to the reading is taken for the one measured.
inline constexpr double kCheckToleranceDiameters = 0.15;

// One checked cell.
struct CheckEntry {
  int line = 0;                      // the row's line in the sheet
  Moon moon = Moon::Io;              // the column the reading stands in
  MoonCell reading;                  // Number or Hidden, as read
  MoonCell sky;                      // the sky's value: Number (diameters, signed as read) or Hidden
  std::optional<double> difference;  // reading - sky, diameters; empty when either is hidden
  std::optional<std::string> suspect;  // another moon's name (the group swapped them), "hidden"
                                       // (a number read where the moon is hidden), "visible"
                                       // (`hidden` read where it shows), "misread"; empty: fine
};

// Every cell holding a number or `hidden`, row by row, moons in order.
std::vector<CheckEntry> CheckSheet(const Sheet& sheet);

// The sky at an instant: the moon's east-west distance from Jupiter's centre
// (diameters, east negative) as the view computes it, or Hidden.
MoonCell SkyValue(const Instant& instant, Moon moon);

}  // namespace analysis
