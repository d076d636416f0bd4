// Sheets for the notebook's tests: a group's month of readings taken from
// the sky itself (the telescope view's own computation), rounded to the
// readout's two decimals, as a careful group would have typed them.
#pragma once

#include <cmath>
#include <string>

#include "analysis/check.h"
#include "analysis/sheet.h"
#include "ephemeris/calendar.h"

namespace notebooktest {

// `nights` readings `stepHours` apart from 0 h UT of the start date; every
// `cloudyEvery`-th row (from 1, 0 for none) cloudy with its moon cells empty.
inline analysis::Sheet SkySheet(int year, int month, int day, int count, double stepHours, int cloudyEvery = 0) {
  analysis::Sheet sheet;
  sheet.notes = {"# names: Ada Quill; Ben Ortiz", "# table: 7"};
  ephemeris::CalendarDateTime start{};
  start.year = static_cast<std::int16_t>(year);
  start.month = static_cast<std::int8_t>(month);
  start.day = static_cast<std::int8_t>(day);
  const long double startJd = ephemeris::JulianDay(start);
  for (int i = 0; i < count; ++i) {
    ephemeris::CalendarDateTime at{};
    ephemeris::CalendarFromJulianDay(startJd + i * stepHours / 24.0L, at);
    analysis::Reading r;
    r.line = static_cast<int>(sheet.notes.size()) + 2 + i;  // notes, header, then the rows
    r.instant = {at.year, at.month, at.day, at.time.hour, at.time.minute, std::round(at.time.second)};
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

// A month of readings 12 hours apart from 1993 January 1.
inline analysis::Sheet MonthSheet() { return SkySheet(1993, 1, 1, 60, 12.0, 9); }

}  // namespace notebooktest
