/*
 * Accumulates the weighted mean in one pass, then measures the scatter about it in a second to
 * widen the uncertainty.
 */
#include "analysis/massmean.h"

#include <cmath>

namespace analysis {

MassMean WeightedMassMean(const std::vector<MassValue>& values) {
  MassMean mean;
  double sw = 0.0, swm = 0.0;
  for (const MassValue& v : values) {
    // The negated test also skips a NaN sigma.
    if (!(v.sigma > 0.0)) continue;
    const double w = 1.0 / (v.sigma * v.sigma);
    sw += w;
    swm += w * v.value;
  }
  if (values.empty() || !(sw > 0.0)) return mean;
  mean.any = true;
  mean.value = swm / sw;
  mean.sigma = 1.0 / std::sqrt(sw);
  if (values.size() > 1) {
    for (const MassValue& v : values)
      if (v.sigma > 0.0) mean.chi2 += std::pow((v.value - mean.value) / v.sigma, 2);
    const double ratio = mean.chi2 / static_cast<double>(values.size() - 1);
    // Values 1 and 3 with sigma 1 give ratio 2, widening 0.707 to 1.
    if (ratio > 1.0) mean.sigma *= std::sqrt(ratio);
  }
  return mean;
}

}  // namespace analysis
