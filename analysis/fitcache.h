// Fits one version of a sheet after another, as a student edits it, with
// the same results as FitSheet and ComputePeriodogram but without redoing
// what an edit did not touch. Each moon's expensive part, its period search
// and least-squares fit, is kept for as long as that moon's readings (their
// instants and values) stay the same, and each row's view geometry (tau and
// g) for as long as its instant stays; an edit of one Io reading searches
// Io again and no other moon. The judgement across the moons (Kepler's law
// over the anchors, the warnings, the mass) is made anew every time from the
// kept fits, so every field of a report equals FitSheet's of the same sheet.
//
// Not thread-safe: one thread fits with it (the notebook's fit worker).
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <unordered_map>
#include <vector>

#include "analysis/fit.h"
#include "analysis/moonfit.h"
#include "analysis/sheet.h"
#include "analysis/wavefit.h"

namespace analysis {

class FitCache {
 public:
  // The report of FitSheet(sheet).
  FitReport Fit(const Sheet& sheet);
  // The periodogram of `moon` in the sheet fitted last, taken from that
  // fit's own period search: equal to ComputePeriodogram(sheet, moon). Empty
  // before the first fit.
  const Periodogram& LastPeriodogram(Moon moon) const;
  // The moons whose period search the last Fit ran (the others were kept).
  const std::vector<Moon>& LastRefitted() const { return refitted_; }

  // How many earlier fits of each moon are kept (the latest first), so
  // that undoing an edit finds its fit again.
  static constexpr std::size_t kKeptPerMoon = 2;

 private:
  // One moon's fit as FitSamples left it, with its search's periodogram.
  struct Kept {
    detail::MoonWork work;    // work.samples is the key (lines aside)
    Periodogram periodogram;  // from the same search
  };
  struct InstantHash {
    std::size_t operator()(const Instant& instant) const;
  };

  detail::RowGeometry Geometry(const Sheet& sheet);
  // A moon's fit of these samples made now (any thread: it touches
  // nothing of the cache).
  static Kept Make(const detail::Samples& samples, Moon moon);
  // The moon's fit of these samples with the samples' own sheet lines:
  // `made` now, or else the one kept at `found`, which becomes the latest.
  detail::MoonWork Take(std::size_t found, Kept* made, detail::Samples samples, Moon moon);

  std::unordered_map<Instant, detail::RowView, InstantHash> views_;  // by instant, for the last sheet's rows
  std::vector<Instant> instants_;    // the last sheet's rows' instants, in order
  detail::RowGeometry geometry_;     // their geometry, in the same order
  std::array<std::deque<Kept>, kMoonCount> kept_;
  std::array<Periodogram, kMoonCount> last_{};
  std::vector<Moon> refitted_;
};

}  // namespace analysis
