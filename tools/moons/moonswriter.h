// The rows of taldris-moons: for each instant the four moons computed and
// placed exactly as the telescope view does, with the readout the view shows
// when the pointer is on each moon's point, written as a table, CSV or JSON.
#pragma once

#include <ostream>
#include <string>

#include "ephemeris/calendar.h"
#include "tools/moons/moonsargs.h"

namespace moons {

// The CSV header line.
inline constexpr const char* kCsvHeader = "ut,jd,jde,moon,name,x,y,radius,hidden,px,py,xd,dir,r";

// "YYYY-MM-DDTHH:MM:SS.sss", a minus before a negative year; the seconds are
// rounded to milliseconds, carrying into minutes, hours and the date.
std::string InstantText(const ephemeris::CalendarDateTime& instant);

// Writes the instants start, start + interval, ... (count of them; each made
// from the one before as Next makes it) to `out` as they are computed.
// `options.start` must be set. Returns false with a message in `error`,
// before anything is written, when an instant would leave the valid range of
// dates.
bool WriteMoons(const MoonsOptions& options, std::ostream& out, std::string& error);

}  // namespace moons
