// The rows of taldris-moons: for each instant the four moons computed and
// placed exactly as the telescope view does, with the readout the view shows
// when the pointer is on each moon's point, written as a table, CSV or JSON,
// or as a readings sheet (one row per instant) like the students' own.
#pragma once

#include <ostream>
#include <string>

#include "ephemeris/calendar.h"
#include "ephemeris/satellites.h"
#include "tools/moons/moonsargs.h"

namespace moons {

// The CSV header line.
inline constexpr const char* kCsvHeader = "ut,jd,jde,moon,name,x,y,radius,hidden,px,py,xd,dir,r";

// The readings sheet's header line (after its note line).
inline constexpr const char* kSheetHeader = "date,time_ut,io,europa,ganymede,callisto,sky";

// "YYYY-MM-DDTHH:MM:SS.sss", a minus before a negative year; the seconds are
// rounded to milliseconds, carrying into minutes, hours and the date.
std::string InstantText(const ephemeris::CalendarDateTime& instant);

// The sheet's cell for one moon's point: its east-west distance readout,
// signed (east negative), "hidden" behind the disc, or empty when the point
// lies outside the telescope field. The date and time cells come from
// ephemeris::AppendSheetDateTime.
std::string SheetCellText(const ephemeris::FieldView& view, const ephemeris::ScreenPoint& point, bool hidden);

// Writes the instants start, start + interval, ... (count of them; each made
// from the one before as Next makes it) to `out` as they are computed.
// `options.start` must be set. Returns false with a message in `error`,
// before anything is written, when an instant would leave the valid range of
// dates, or when a sheet would hold the same instant twice. Stops early, out
// left failed, once `out` takes nothing more (a full disk, a closed pipe).
bool WriteMoons(const MoonsOptions& options, std::ostream& out, std::string& error);

}  // namespace moons
