// Sheets for the notebook's tests and benchmarks: a group's readings taken
// from the sky itself (the telescope view's own computation), rounded to the
// readout's two decimals, as a careful group would have typed them.
#pragma once

#include <cmath>
#include <cstdint>

#include "analysis/check.h"
#include "analysis/sheet.h"
#include "ephemeris/calendar.h"

namespace notebooktest {

// `count` readings `stepHours` apart from `start` (UT); every
// `cloudyEvery`-th row (from 1, 0 for none) cloudy with its moon cells empty.
inline analysis::Sheet SkySheet(const analysis::Instant& start, double stepHours, int count, int cloudyEvery = 0) {
  analysis::Sheet sheet;
  sheet.notes = {"# names: Ada Quill; Ben Ortiz", "# table: 7"};
  const long double startJd = analysis::InstantJdExtended(start);
  for (int i = 0; i < count; ++i) {
    ephemeris::CalendarDateTime at{};
    ephemeris::CalendarFromJulianDay(startJd + static_cast<long double>(i * stepHours) / 24.0L, at);
    analysis::Reading r;
    r.line = static_cast<int>(sheet.notes.size()) + 2 + i;  // notes, header, then the rows
    r.instant = {at.year, at.month, at.day, at.time.hour, at.time.minute,
                 std::round(static_cast<double>(at.time.second))};
    if (cloudyEvery > 0 && (i + 1) % cloudyEvery == 0) {
      r.sky = analysis::Sky::Cloudy;
    } else {
      for (analysis::Moon moon : analysis::kAllMoons) {
        analysis::MoonCell cell = analysis::SkyValue(r.instant, moon);
        if (cell.kind == analysis::MoonCell::Kind::Number) cell.diameters = std::round(cell.diameters * 100.0) / 100.0;
        r.moons[analysis::MoonIndex(moon)] = cell;
      }
    }
    sheet.rows.push_back(r);
  }
  return sheet;
}

// A month of readings 12 hours apart from 1993 January 1, every ninth night cloudy.
inline analysis::Sheet MonthSheet() { return SkySheet(analysis::Instant{1993, 1, 1, 0, 0, 0.0}, 12.0, 60, 9); }

}  // namespace notebooktest
