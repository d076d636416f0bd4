/*
 * Turns the groups' evaluated sheets into the text of one CSV table. ClassCsv sorts pointers to
 * the groups it keeps, fills one array of cells per group in the column order of kClassCsvHeader,
 * and passes each cell through CsvField while joining the line. Cells that hold a list come from
 * WarningCodes and MoonsInMean, which put semicolons between the parts.
 */
#include "classview/classcsv.h"

#include <algorithm>
#include <cstdio>

namespace classview {

const char* const kClassCsvHeader =
    "file,names,table,rows,first_date,last_date,mass_solar,mass_sigma_solar,moons_in_mean,period_io_days,"
    "period_europa_days,period_ganymede_days,period_callisto_days,warnings,suspect_readings,error";

namespace {

std::string Format(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ";") + p;
  return out;
}

}  // namespace

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  // Inner quotes are doubled, so a"b becomes "a""b" with the outer pair.
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string WarningCodes(const analysis::FitReport& fit) {
  std::vector<std::string> codes;
  for (const analysis::MoonFit& moon : fit.moons)
    for (const analysis::FitWarning& w : moon.warnings) codes.push_back(std::string(analysis::MoonColumn(moon.moon)) + ':' + w.code);
  for (const analysis::FitWarning& w : fit.warnings) codes.push_back("sheet:" + w.code);
  return Joined(codes);
}

std::string MoonsInMean(const analysis::FitReport& fit) {
  std::vector<std::string> names;
  for (const analysis::MoonFit& moon : fit.moons)
    if (moon.inMean) names.emplace_back(analysis::MoonName(moon.moon));
  return Joined(names);
}

std::string ClassCsv(const std::vector<GroupSheet>& groups) {
  std::vector<const GroupSheet*> rows;
  for (const GroupSheet& g : groups)
    if (g.kind != FileKind::NotASheet) rows.push_back(&g);
  // Sorting pointers leaves the caller's vector in its own order and copies no sheets.
  std::sort(rows.begin(), rows.end(), [](const GroupSheet* a, const GroupSheet* b) { return a->fileName < b->fileName; });

  std::string out = std::string(kClassCsvHeader) + '\n';
  for (const GroupSheet* g : rows) {
    // One cell per column of kClassCsvHeader, by position: a column added there needs its index
    // here. Cells left unset stay empty but still get their comma, so a sheet that did not read
    // keeps its message in the last column.
    std::vector<std::string> f(16);
    f[0] = g->fileName;
    f[1] = g->names;
    f[2] = g->table;
    if (g->kind == FileKind::Sheet) {
      f[3] = std::to_string(g->sheet.rows.size());
      if (g->first) f[4] = analysis::FormatDate(*g->first);
      if (g->last) f[5] = analysis::FormatDate(*g->last);
      if (g->fit.hasMass) {
        f[6] = Format("%.6g", g->fit.massSolar);
        f[7] = Format("%.6g", g->fit.massSigmaSolar);
      }
      f[8] = MoonsInMean(g->fit);
      // Moons 0 to 3 fill cells 9 to 12, so fit.moons must run in the order of the period columns.
      for (std::size_t m = 0; m < 4; ++m)
        if (g->fit.moons[m].fitted) f[9 + m] = Format("%.6f", g->fit.moons[m].periodSiderealDays);
      f[13] = WarningCodes(g->fit);
      f[14] = std::to_string(g->suspects.Total());
    } else {
      f[15] = g->error;
    }
    std::string line;
    for (std::size_t i = 0; i < f.size(); ++i) line += (i ? "," : "") + CsvField(f[i]);
    out += line + '\n';
  }
  return out;
}

}  // namespace classview
