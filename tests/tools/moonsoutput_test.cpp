// The answer key's output, byte for byte, against the plain formatter it
// replaced (kept here as the reference: every number through
// numtext::RealText, the instants through snprintf, the columns padded with
// string concatenation), over runs that meet every era, magnification,
// direction of stepping and kind of row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "ephemeris/calendar.h"
#include "ephemeris/dynamicaltime.h"
#include "ephemeris/measure.h"
#include "ephemeris/satellites.h"
#include "numtext/numtext.h"
#include "tests/support/instants.h"
#include "tools/moons/moonswriter.h"

namespace {

using ephemeris::CalendarDateTime;
using numtext::RealText;
using testsupport::Date;

// The instant's fields with the seconds rounded to 1/units, carried.
void Rounded(const CalendarDateTime& instant, long long units, CalendarDateTime& date, int& hour, int& minute,
             long long& secondUnits) {
  // Callers take only the year, month and day from `date`; its time fields are not the rounded
  // ones, which go out through hour, minute and secondUnits.
  date = instant;
  // llround takes halves away from zero. With units 1000, 59.9996 s becomes 60000, and with units
  // 1, 59.6 s becomes 60, so the result can reach a full minute.
  secondUnits = std::llround(static_cast<double>(date.time.second) * static_cast<double>(units));
  minute = date.time.minute;
  hour = date.time.hour;
  // The carries run from the smallest field up, since each can fill the next: 23:59:59.9996 in
  // milliseconds is 23:59 and 60000, then 23:60 and 0, then 24:00. One subtraction is enough, as
  // seconds below 60 round to at most 60 * units.
  if (secondUnits >= 60 * units) secondUnits -= 60 * units, ++minute;
  if (minute >= 60) minute -= 60, ++hour;
  // A full day goes through the Julian Day instead of ++day, so that month ends, leap days and the
  // days dropped in October 1582 are left to the calendar code. The time is set to midnight first,
  // so that the sum is the start of the next day and not a moment just before its end.
  if (hour >= 24) {
    hour -= 24;
    CalendarDateTime midnight = date;
    midnight.time = {0, 0, 0.0f};
    ephemeris::CalendarFromJulianDay(ephemeris::JulianDay(midnight) + 1.0L, date);
  }
}

std::string ReferenceUt(const CalendarDateTime& instant) {
  CalendarDateTime d{};
  int hour = 0, minute = 0;
  long long millis = 0;
  Rounded(instant, 1000, d, hour, minute, millis);
  char text[64];
  // The minus is printed apart from the digits because %04d counts a sign in its width: year -44
  // has to read "-0044", not "-044". 24345 milliseconds split into 24 and 345.
  std::snprintf(text, sizeof text, "%s%04d-%02d-%02dT%02d:%02d:%02d.%03d", d.year < 0 ? "-" : "",
                std::abs(static_cast<int>(d.year)), d.month, d.day, hour, minute, static_cast<int>(millis / 1000),
                static_cast<int>(millis % 1000));
  return text;
}

// The sheet's time in whole seconds (units 1) or hundredths (units 100).
std::string ReferenceSheetInstant(const CalendarDateTime& instant, int units) {
  CalendarDateTime d{};
  int hour = 0, minute = 0;
  long long parts = 0;
  Rounded(instant, units, d, hour, minute, parts);
  char text[64];
  std::snprintf(text, sizeof text, "%s%04d-%02d-%02d,%02d:%02d:%02d", d.year < 0 ? "-" : "",
                std::abs(static_cast<int>(d.year)), d.month, d.day, hour, minute, static_cast<int>(parts / units));
  std::string s = text;
  // With units 1 the remainder is zero and no fraction is written. With units 100, 1525 parts give
  // "15" and then ".25", while 1500 give a plain "15".
  if (parts % units != 0) {
    std::snprintf(text, sizeof text, ".%02d", static_cast<int>(parts % units));
    s += text;
  }
  return s;
}

// Text already as wide as the column comes back uncut, so a long value pushes the rest of its row
// to the right. The test also guards the subtraction, which is unsigned and would wrap.
std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string PadRight(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// One instant in one format: four lines for Csv and Table, one object holding an array of four
// moons for Json, a single line for Sheet. `first` matters to Json alone and `sheetUnits` to Sheet
// alone.
std::string ReferenceRows(const CalendarDateTime& instant, const ephemeris::FieldView& view,
                          moons::OutputFormat format, bool first, int sheetUnits) {
  const long double jd = ephemeris::JulianDay(instant);
  // The moons are placed for the dynamical time jde, while ut and jd stay in the instant's own
  // time; the two must not be swapped in the call below.
  const long double jde = ephemeris::DynamicalJulianDay(jd);
  ephemeris::SatellitePositions s{};
  ephemeris::ComputeSatellites(jde, s);
  ephemeris::MoonScreenPoints p{};
  ephemeris::PlaceSatellites(s, view, p);
  const std::string ut = ReferenceUt(instant), jdText = RealText(jd, 6), jdeText = RealText(jde, 6);
  std::string out;
  // The comma goes before each object but the first, so the list never ends in one. ReferenceWrite
  // closes the outer bracket.
  if (format == moons::OutputFormat::Json)
    out += (first ? "  {" : ",\n  {") + std::string("\"ut\":\"") + ut + "\",\"jd\":" + jdText +
           ",\"jde\":" + jdeText + ",\"moons\":[";
  if (format == moons::OutputFormat::Sheet) out += ReferenceSheetInstant(instant, sheetUnits);
  for (std::size_t i = 0; i < 4; ++i) {
    // Measured for hidden moons too, but each format below leaves the readout out for them.
    const auto r = ephemeris::MeasureDistance(view, p[i].x, p[i].y);
    const std::string n = std::to_string(i + 1), name(ephemeris::MoonNames[i]);
    const std::string x = RealText(s[i].x, 6), y = RealText(s[i].y, 6), radius = RealText(s[i].radius, 6);
    const std::string px = std::to_string(p[i].x), py = std::to_string(p[i].y);
    const std::string xd = RealText(r.xd, 2), rr = RealText(r.r, 2), dir(1, r.direction);
    switch (format) {
      case moons::OutputFormat::Csv:
        // A hidden moon keeps px and py and leaves the last three fields empty. Their commas stay,
        // so a row has 14 fields either way.
        out += ut + "," + jdText + "," + jdeText + "," + n + "," + name + "," + x + "," + y + "," + radius +
               (s[i].hidden ? ",1," : ",0,") + px + "," + py +
               (s[i].hidden ? ",,,\n" : "," + xd + "," + dir + "," + rr + "\n");
        break;
      case moons::OutputFormat::Json:
        out += (i > 0 ? "," : "") + std::string("{\"moon\":") + n + ",\"name\":\"" + name + "\",\"x\":" + x +
               ",\"y\":" + y + ",\"radius\":" + radius + ",\"hidden\":" + (s[i].hidden ? "true" : "false") +
               ",\"px\":" + px + ",\"py\":" + py +
               (s[i].hidden ? ",\"xd\":null,\"dir\":null,\"r\":null}"
                            : ",\"xd\":" + xd + ",\"dir\":\"" + dir + "\",\"r\":" + rr + "}");
        break;
      case moons::OutputFormat::Table:
        // These widths repeat those of the heading in ReferenceWrite and have to change with them.
        // A full row is 139 characters when no text overflows its column; a hidden moon's ends
        // after py, at 121.
        out += PadRight(ut, 24) + PadLeft(jdText, 16) + PadLeft(jdeText, 16) + "  " + PadRight(n + " " + name, 11) +
               PadLeft(x, 11) + PadLeft(y, 11) + PadLeft(radius, 11) + PadLeft(s[i].hidden ? "yes" : "no", 7) +
               PadLeft(px, 6) + PadLeft(py, 6) +
               (s[i].hidden ? "" : PadLeft(xd, 7) + PadLeft(dir, 4) + PadLeft(rr, 7)) + "\n";
        break;
      case moons::OutputFormat::Sheet: {
        // The borders themselves are outside: x may run from 1 to 634 and y from 1 to 329.
        const bool inField = p[i].x > 0 && p[i].y > 0 && p[i].x < 635 && p[i].y < 330;
        // Hidden is asked first, so a hidden moon is not judged by its point. Inside the field the
        // letter turns into a sign: 1.70 with 'E' is "-1.70", otherwise "1.70". Outside, the cell
        // is empty but keeps its comma.
        out += "," + (s[i].hidden ? "hidden" : inField ? (r.direction == 'E' ? "-" : "") + xd : "");
        break;
      }
    }
  }
  if (format == moons::OutputFormat::Json) out += "]}";
  if (format == moons::OutputFormat::Sheet) out += ",clear\n";
  return out;
}

// options.start must be set, as it is dereferenced unchecked, and the range of the run is not
// tested here, so call this only for runs that WriteMoons has accepted.
std::string ReferenceWrite(const moons::MoonsOptions& options) {
  const ephemeris::FieldView view = ephemeris::FieldViewAt(options.magnificationIndex);
  std::string out;
  switch (options.format) {
    case moons::OutputFormat::Csv: out = std::string(moons::kCsvHeader) + "\n"; break;
    case moons::OutputFormat::Json: out = "[\n"; break;
    case moons::OutputFormat::Table:
      out = PadRight("UT", 24) + PadLeft("JD", 16) + PadLeft("JDE", 16) + "  " + PadRight("Moon", 11) +
            PadLeft("x", 11) + PadLeft("y", 11) + PadLeft("radius", 11) + PadLeft("hidden", 7) + PadLeft("px", 6) +
            PadLeft("py", 6) + PadLeft("Xd", 7) + PadLeft("dir", 4) + PadLeft("R", 7) + "\n";
      break;
    case moons::OutputFormat::Sheet: {
      char interval[32];
      // %g keeps six significant digits, which hides the float's error: 0.1f is written 0.1.
      std::snprintf(interval, sizeof interval, "%g", static_cast<double>(options.intervalHours));
      out = "# taldris-moons --format sheet --start " + ReferenceUt(*options.start) + " --interval " + interval +
            " --count " + std::to_string(options.count) + " --magnification " +
            std::to_string(100 * (options.magnificationIndex + 1)) + "\n" + moons::kSheetHeader + "\n";
      break;
    }
  }
  CalendarDateTime instant = *options.start;
  const long double step = static_cast<long double>(options.intervalHours) / 24.0L;
  // Whole seconds unless the start or the step hold a fraction of a second.
  const long double startSecond = static_cast<long double>(options.start->time.second);
  // A float of hours is often not an exact number of seconds: 0.1f comes to about 360.000005 s,
  // which the tolerance takes as 360. 0.001f is 3.6 s and switches the sheet to hundredths.
  const long double stepSeconds = static_cast<long double>(options.intervalHours) * 3600.0L;
  const bool whole = std::fabs(startSecond - std::round(startSecond)) < 1e-3L &&
                     std::fabs(stepSeconds - std::round(stepSeconds)) < 1e-3L;
  for (std::int64_t k = 0; k < options.count; ++k) {
    // Each instant is stepped from the one before, through the calendar fields and back, so any
    // rounding in their float seconds carries along. Computing start + k * step could differ in
    // the last digits.
    if (k > 0) ephemeris::CalendarFromJulianDay(ephemeris::JulianDay(instant) + step, instant);
    out += ReferenceRows(instant, view, options.format, k == 0, whole ? 1 : 100);
  }
  if (options.format == moons::OutputFormat::Json) out += "\n]\n";
  return out;
}

TEST(WriteMoons, SameBytesAsThePlainFormatter) {
  struct Run {
    CalendarDateTime start;
    float intervalHours;
    std::int64_t count;
    std::int8_t magnification;
  };
  // The starts at 12.5 s and 15.25 s and the step of 3.6 s put their sheets in hundredths; the
  // other three runs are written in whole seconds.
  const Run runs[] = {
      {Date(1992, 12, 16), 1.0f, 2000, 0},
      {Date(-3999, 1, 1, 7, 13, 12.5f), 37.3f, 500, 1},
      {Date(7990, 5, 5), -0.37f, 800, 2},
      {Date(1582, 10, 4, 23), 0.001f, 600, 3},   // milliseconds, the calendar reform
      {Date(-50, 3, 15, 6, 30, 15.25f), 6.5f, 700, 3},
      {Date(2000, 1, 1, 12), 24.0f * 365.25f, 300, 0},
  };
  for (const Run& run : runs)
    for (const moons::OutputFormat format : {moons::OutputFormat::Csv, moons::OutputFormat::Json,
                                             moons::OutputFormat::Table, moons::OutputFormat::Sheet}) {
      moons::MoonsOptions options;
      options.start = run.start;
      options.intervalHours = run.intervalHours;
      options.count = run.count;
      options.magnificationIndex = run.magnification;
      options.format = format;
      std::ostringstream out;
      std::string error;
      ASSERT_TRUE(moons::WriteMoons(options, out, error)) << error;
      const std::string written = out.str(), expected = ReferenceWrite(options);
      if (written == expected) continue;
      // Walks to the first byte where the texts part, or to the end of the shorter one when it is
      // a prefix of the other.
      std::size_t at = 0;
      while (at < written.size() && at < expected.size() && written[at] == expected[at]) ++at;
      const std::size_t from = expected.rfind('\n', at) == std::string::npos ? 0 : expected.rfind('\n', at) + 1;
      // Not fatal, so the remaining formats and runs are still compared.
      ADD_FAILURE() << "format " << static_cast<int>(format) << " from " << ReferenceUt(run.start)
                    << " differs at byte " << at << ":\n  " << written.substr(from, 160) << "\n  "
                    << expected.substr(from, 160);
    }
}

}  // namespace
