// The report of taldris-fit: the fits of a sheet's moons and the mass over
// them, with the check against the sky when asked, as a table or JSON.
#pragma once

#include <string>
#include <vector>

#include "analysis/check.h"
#include "analysis/fit.h"
#include "analysis/sheet.h"

namespace fit {

// The moons the sheet has a column for, in the moons' order.
std::vector<analysis::Moon> SheetMoons(const analysis::Sheet& sheet);

// The JSON report; `checks` is written as "readings" when `withCheck`.
std::string JsonReport(const analysis::Sheet& sheet, const analysis::FitReport& report, bool withCheck,
                       const std::vector<analysis::CheckEntry>& checks);

// The table for people, headed by the sheet's name.
std::string TableReport(const std::string& sheetName, const analysis::Sheet& sheet,
                        const analysis::FitReport& report, bool withCheck,
                        const std::vector<analysis::CheckEntry>& checks);

}  // namespace fit
