/*
 * Sorts the groups into those with a usable mass and those without, then takes the weighted mean
 * and the unweighted spread of the usable ones.
 */
#include "classview/classresult.h"

#include <cmath>

namespace classview {

ClassResult CombineGroups(const std::vector<GroupSheet>& groups) {
  ClassResult result;
  std::vector<analysis::MassValue> values;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const GroupSheet& g = groups[i];
    if (g.kind != FileKind::Sheet) continue;
    ++result.sheets;
    // Written as a negated test so that a NaN uncertainty is turned away along with zero and
    // negative ones.
    if (!g.fit.hasMass || !(g.fit.massSigmaSolar > 0.0)) {
      ++result.withoutMass;
      continue;
    }
    result.counted.push_back(static_cast<int>(i));
    values.push_back({g.fit.massSolar, g.fit.massSigmaSolar});
  }
  result.mean = analysis::WeightedMassMean(values);
  if (values.size() >= 2) {
    double sum = 0.0;
    for (const analysis::MassValue& v : values) sum += v.value;
    const double average = sum / static_cast<double>(values.size());
    double squares = 0.0;
    for (const analysis::MassValue& v : values) squares += (v.value - average) * (v.value - average);
    result.hasSpread = true;
    // Masses 1 and 3 average 2, the squares sum to 2, and 2/(2 - 1) gives a spread of 1.41.
    result.spreadSolar = std::sqrt(squares / static_cast<double>(values.size() - 1));
  }
  return result;
}

}  // namespace classview
