// Readings sheets made from the ephemeris as the telescope view shows the
// moons: each moon's signed east-west readout at its dot for a
// magnification, `hidden` behind the disc, empty outside the field. For
// tests and benchmarks that need sheets of a chosen shape; the answer key's
// own sheets (taldris-moons --format sheet) are tested end to end.
#pragma once

#include <cmath>
#include <functional>

#include "analysis/sheet.h"
#include "ephemeris/calendar.h"
#include "ephemeris/dynamicaltime.h"
#include "ephemeris/measure.h"
#include "ephemeris/readingtext.h"
#include "ephemeris/satellites.h"
#include "resources/viewsize.h"

namespace testsheets {

// The instant `hours` after 0 h UT of a date, as Next steps (seconds whole).
inline analysis::Instant InstantAfter(int year, int month, int day, double hours) {
  ephemeris::CalendarDateTime start{};
  start.year = static_cast<std::int16_t>(year);
  start.month = static_cast<std::int8_t>(month);
  start.day = static_cast<std::int8_t>(day);
  ephemeris::CalendarDateTime d{};
  ephemeris::CalendarFromJulianDay(ephemeris::JulianDay(start) + static_cast<long double>(hours) / 24.0L, d);
  return analysis::Instant{d.year, d.month, d.day, d.time.hour, d.time.minute,
                           std::floor(static_cast<double>(d.time.second))};
}

// The four moons' cells at an instant as the view at `magnification` (0 to
// 3) reads them.
inline std::array<analysis::MoonCell, 4> ViewCells(const analysis::Instant& instant, int magnification = 0) {
  const ephemeris::FieldView view = ephemeris::FieldViewAt(static_cast<std::int8_t>(magnification));
  ephemeris::SatellitePositions positions{};
  ephemeris::ComputeSatellites(ephemeris::DynamicalJulianDay(analysis::InstantJdExtended(instant)), positions);
  ephemeris::MoonScreenPoints points{};
  ephemeris::PlaceSatellites(positions, view, points);
  std::array<analysis::MoonCell, 4> cells{};
  for (std::size_t i = 0; i < 4; ++i) {
    if (positions[i].hidden) {
      cells[i] = {analysis::MoonCell::Kind::Hidden, 0.0};
    } else if (points[i].x > 0 && points[i].y > 0 && points[i].x < resources::kFieldWidth && points[i].y < resources::kFieldHeight) {
      const ephemeris::DistanceReadout r = ephemeris::MeasureDistance(view, points[i].x, points[i].y);
      const double signedXd = static_cast<double>(ephemeris::SignedEastWest(r));
      cells[i] = {analysis::MoonCell::Kind::Number, std::round(signedXd * 100.0) / 100.0};
    }
  }
  return cells;
}

// `count` rows every `stepHours` from 0 h UT of the date.
inline analysis::Sheet ViewSheet(int year, int month, int day, double stepHours, int count, int magnification = 0) {
  analysis::Sheet sheet;
  sheet.notes.push_back("# made from the ephemeris");
  for (int k = 0; k < count; ++k) {
    analysis::Reading row;
    row.line = k + 3;
    row.instant = InstantAfter(year, month, day, k * stepHours);
    row.moons = ViewCells(row.instant, magnification);
    sheet.rows.push_back(row);
  }
  return sheet;
}

}  // namespace testsheets
