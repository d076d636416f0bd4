// Sheets of the sky's own values, for the notebook's tests and benchmarks.
#pragma once

#include <cmath>

#include "analysis/check.h"
#include "analysis/sheet.h"
#include "notebook/sheetmodel.h"

namespace notebooktest {

// A sheet of the sky's own values (as the readout rounds them): `count`
// instants `stepHours` apart from `start`, every moon read.
inline analysis::Sheet SkySheet(const analysis::Instant& start, int stepHours, int count) {
  analysis::Sheet sheet;
  sheet.notes = {"# names: Ann Lee; Bo Chan", "# table: 7"};
  for (int i = 0; i < count; ++i) {
    analysis::Reading r;
    r.instant = notebook::AddSeconds(start, qint64(i) * stepHours * 3600);
    for (auto moon : analysis::kAllMoons) {
      analysis::MoonCell sky = analysis::SkyValue(r.instant, moon);
      if (sky.kind == analysis::MoonCell::Kind::Number) sky.diameters = std::round(sky.diameters * 100.0) / 100.0;
      r.moons[analysis::MoonIndex(moon)] = sky;
    }
    sheet.rows.push_back(r);
  }
  return sheet;
}

}  // namespace notebooktest
