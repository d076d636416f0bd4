// What the class found for Jupiter's mass: the groups' masses combined as
// analysis combines the moons' (weights 1/sigma^2, the uncertainty widened by
// the groups' scatter where it exceeds their own uncertainties,
// analysis/massmean.h), and the spread between the groups.
#pragma once

#include <vector>

#include "analysis/massmean.h"
#include "classview/groupsheet.h"

namespace classview {

struct ClassResult {
  int sheets = 0;                 // groups whose sheet reads
  int withoutMass = 0;            // of them, the ones whose sheet gives no mass (`no-mass`)
  std::vector<int> counted;       // indexes (into the groups given) of the masses combined
  analysis::MassMean mean;        // weighted mean of the counted masses, solar masses
  bool hasSpread = false;         // at least two masses counted
  double spreadSolar = 0.0;       // their plain sample standard deviation (n - 1), solar masses
};

// Combines the masses of the groups whose sheets read and give a mass with
// a positive uncertainty.
ClassResult CombineGroups(const std::vector<GroupSheet>& groups);

}  // namespace classview
