// The weighted mean of several determinations of one mass, each with its
// uncertainty: the moons' masses of one sheet, or a class's groups' masses.
//
// Weights 1/sigma^2; the mean's uncertainty 1/sqrt(sum of weights), widened
// by sqrt(chi^2 / (n - 1)) when the values scatter about the mean more than
// their own uncertainties say (the Birge ratio; R. T. Birge, Phys. Rev. 40,
// 207 (1932)).
#pragma once

#include <vector>

namespace analysis {

// One determination: a value and its standard uncertainty (same unit).
struct MassValue {
  double value = 0.0;
  double sigma = 0.0;  // a value with sigma <= 0 carries no weight
};

// The weighted mean and how it was reached.
struct MassMean {
  bool any = false;    // false: no value with a positive sigma
  double value = 0.0;  // the weighted mean, in the values' unit
  double sigma = 0.0;  // its uncertainty, widened by the scatter where that is larger
  double chi2 = 0.0;   // the values' scatter about the mean, sum of ((v - mean) / sigma)^2
};

MassMean WeightedMassMean(const std::vector<MassValue>& values);

}  // namespace analysis
