// The class table as a CSV file for spreadsheets and grading scripts: comma
// separated, LF line ends, fields quoted as RFC 4180 requires, one row per
// group's file in file-name order (files that are no sheet left out):
//
//   file,names,table,rows,first_date,last_date,mass_solar,mass_sigma_solar,
//   moons_in_mean,period_io_days,period_europa_days,period_ganymede_days,
//   period_callisto_days,warnings,suspect_readings,error
//
// Masses with 6 significant digits, sidereal periods with 6 decimals (empty
// where the moon was not fitted), the moons in the mean as "Io;Europa", the
// warnings as "io:alias;sheet:moons-disagree" in moon order, the suspect
// readings counted; a sheet that does not read has its message in `error`
// and its numeric cells empty.
#pragma once

#include <string>
#include <vector>

#include "classview/groupsheet.h"

namespace classview {

// The header line, without its line end.
extern const char* const kClassCsvHeader;

// One field quoted where RFC 4180 asks for it (a comma, a quote, CR or LF).
std::string CsvField(const std::string& text);

// The warnings' codes of a group, "io:alias;sheet:no-mass".
std::string WarningCodes(const analysis::FitReport& fit);
// The moons counted in the mass, "Io;Europa".
std::string MoonsInMean(const analysis::FitReport& fit);

// The whole file.
std::string ClassCsv(const std::vector<GroupSheet>& groups);

}  // namespace classview
