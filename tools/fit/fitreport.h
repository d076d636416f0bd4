// The report of taldris-fit: the fits of a sheet's moons and the mass over
// them, with the check against the sky when asked, as a table or JSON.
#pragma once

#include <string>
#include <vector>

#include "analysis/check.h"
#include "analysis/fit.h"
#include "analysis/sheet.h"

namespace fit {

// A value in plain ASCII scientific notation with `significant` digits,
// the mantissa rounded as printf rounds it: "1.900e27", "-3.10e-5", "1.000e27"
// for 9.99996e26.
std::string ScientificText(double value, int significant);
// The value and its uncertainty at the value's power of ten, the uncertainty
// to the value's last digit and at least one unit of it: "1.900e27 ± 0.004e27".
std::string ScientificWithSigma(double value, double sigma, int significant);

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
