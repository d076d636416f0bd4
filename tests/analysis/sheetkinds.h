// Sheets of the kinds groups hand in, made from the view's own sky
// (tests/analysis/answerkey.h): regular months, clouded and skipped nights,
// long intervals, runs far apart, moons out of the field, noisy readings.
// Clouds, gaps and noise are seeded, so every sheet is the same each run.
#pragma once

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/sheet.h"
#include "tests/analysis/answerkey.h"

namespace testsheets {

// The sidereal periods of the theory, days: 360 / b_i degrees a day
// relative to the Sun's direction, with Jupiter's 1 / 4332.59 added back.
inline double TrueSiderealDays(analysis::Moon moon) {
  constexpr double kMotionDegPerDay[] = {203.4058643, 101.2916334, 50.2345179, 21.4879801};
  return 1.0 / (kMotionDegPerDay[analysis::MoonIndex(moon)] / 360.0 + 1.0 / 4332.59);
}

// How a sheet departs from a regular run of readings.
struct SheetShape {
  int year = 2004, month = 3, day = 1;  // first instant, 0 h UT
  double stepHours = 6.0;                // interval between instants, hours
  int count = 120;                       // instants
  int magnification = 0;                 // 0 (100X) to 3 (400X)
  double cloudedFraction = 0.0;          // share of instants clouded at random (cells empty)
  int skipEvery = 0;                     // every skipEvery-th instant left out (0: none)
  double noiseDiameters = 0.0;           // Gaussian reading error, diameters
  // A second run of the same shape this many days after the first (0: none).
  double secondRunAfterDays = 0.0;
  unsigned seed = 1;
};

// A regular run: `count` readings `stepHours` apart from the first of the month.
inline SheetShape RegularShape(int year, int month, double stepHours, int count) {
  SheetShape s;
  s.year = year;
  s.month = month;
  s.stepHours = stepHours;
  s.count = count;
  return s;
}

// The sheet of a shape: clouded instants are rows with empty cells and a
// cloudy sky, skipped ones are not written, noise is rounded to hundredths.
inline analysis::Sheet ShapedSheet(const SheetShape& shape) {
  std::mt19937 random(shape.seed);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::normal_distribution<double> noise(0.0, shape.noiseDiameters > 0.0 ? shape.noiseDiameters : 1.0);
  analysis::Sheet sheet;
  sheet.notes.push_back("# made from the ephemeris");
  const int runs = shape.secondRunAfterDays > 0.0 ? 2 : 1;
  for (int run = 0; run < runs; ++run) {
    for (int k = 0; k < shape.count; ++k) {
      if (shape.skipEvery > 0 && k % shape.skipEvery == shape.skipEvery - 1) continue;
      analysis::Reading row;
      row.line = static_cast<int>(sheet.rows.size()) + 3;
      row.instant = InstantAfter(shape.year, shape.month, shape.day,
                                 run * shape.secondRunAfterDays * 24.0 + k * shape.stepHours);
      if (uniform(random) < shape.cloudedFraction) {
        row.sky = analysis::Sky::Cloudy;
      } else {
        row.moons = ViewCells(row.instant, shape.magnification);
        if (shape.noiseDiameters > 0.0)
          for (analysis::MoonCell& cell : row.moons)
            if (cell.kind == analysis::MoonCell::Kind::Number)
              cell.diameters = std::round((cell.diameters + noise(random)) * 100.0) / 100.0;
      }
      sheet.rows.push_back(row);
    }
  }
  return sheet;
}

}  // namespace testsheets
