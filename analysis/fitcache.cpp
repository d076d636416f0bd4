#include "analysis/fitcache.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace analysis {
namespace {

// Bitwise equality of two vectors of numbers: a kept fit is reused only for
// exactly the numbers it was made from.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Whether two moons' samples hold the same readings at the same instants;
// the sheet lines they were read from do not count.
bool SameReadings(const detail::Samples& a, const detail::Samples& b) {
  return SameBits(a.x, b.x) && SameBits(a.jd, b.jd) && SameBits(a.tau, b.tau) && SameBits(a.turn, b.turn);
}

}  // namespace

std::size_t FitCache::InstantHash::operator()(const Instant& instant) const {
  std::size_t h = std::hash<int>()(instant.year);
  for (int part : {instant.month, instant.day, instant.hour, instant.minute})
    h = h * 1000003u ^ std::hash<int>()(part);
  // +0.0 for -0.0, so that equal instants hash alike.
  return h * 1000003u ^ std::hash<double>()(instant.second + 0.0);
}

detail::RowGeometry FitCache::Geometry(const Sheet& sheet) {
  // Most edits change no instant: the rows then stand at the same instants
  // in the same order as at the last fit, and its geometry serves as it is.
  const bool sameInstants =
      instants_.size() == sheet.rows.size() &&
      std::equal(instants_.begin(), instants_.end(), sheet.rows.begin(),
                 [](const Instant& kept, const Reading& row) { return kept == row.instant; });
  if (sameInstants) return geometry_;
  detail::RowGeometry geometry;
  geometry.tau.reserve(sheet.rows.size());
  geometry.turn.reserve(sheet.rows.size());
  std::vector<Instant> instants;
  instants.reserve(sheet.rows.size());
  // Only the sheet's own instants are kept for the next fit.
  std::unordered_map<Instant, detail::RowView, InstantHash> views;
  views.reserve(sheet.rows.size());
  for (const Reading& row : sheet.rows) {
    auto known = views_.find(row.instant);
    const detail::RowView view = known != views_.end() ? known->second : detail::RowViewAt(row.instant);
    views.emplace(row.instant, view);
    geometry.tau.push_back(view.tau);
    geometry.turn.push_back(view.turn);
    instants.push_back(row.instant);
  }
  views_ = std::move(views);
  instants_ = std::move(instants);
  geometry_ = geometry;
  return geometry;
}

detail::MoonWork FitCache::FitOf(detail::Samples samples, Moon moon) {
  std::deque<Kept>& kept = kept_[MoonIndex(moon)];
  std::size_t i = 0;
  while (i < kept.size() && !SameReadings(kept[i].work.samples, samples)) ++i;
  if (i == kept.size()) {
    refitted_.push_back(moon);
    Kept made;
    detail::Search search;
    made.work = detail::FitSamples(samples, moon, 0.0, 0.0, &search);
    // FitSamples searched unless it had too few readings or too long a
    // spacing; the periodogram then makes its own search, as it would alone.
    made.periodogram = detail::PeriodogramOf(samples, search.frequencies.empty() ? nullptr : &search);
    kept.push_front(std::move(made));
    while (kept.size() > kKeptPerMoon) kept.pop_back();
  } else if (i > 0) {
    Kept found = std::move(kept[i]);
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
    kept.push_front(std::move(found));
  }
  last_[MoonIndex(moon)] = kept.front().periodogram;
  // The kept fit with this sheet's lines: readings above may have been
  // inserted or removed since, moving the lines and not the readings.
  detail::MoonWork work = kept.front().work;
  work.fit.outlierLines.clear();
  for (std::size_t k = 0; k < samples.size(); ++k)
    if (k < work.use.size() && !work.use[k]) work.fit.outlierLines.push_back(samples.line[k]);
  work.samples = std::move(samples);
  return work;
}

FitReport FitCache::Fit(const Sheet& sheet) {
  refitted_.clear();
  const detail::RowGeometry geometry = Geometry(sheet);
  std::array<detail::MoonWork, 4> works;
  for (Moon moon : kAllMoons) {
    // The readings left out by hand are not among the samples; their lines
    // are this sheet's.
    std::vector<int> leftOutByHand;
    detail::MoonWork& work = works[MoonIndex(moon)];
    work = FitOf(detail::FitSamplesOf(sheet, geometry, moon, &leftOutByHand), moon);
    work.fit.leftOutByHandLines = std::move(leftOutByHand);
  }
  return detail::JudgeSheet(std::move(works));
}

const Periodogram& FitCache::LastPeriodogram(Moon moon) const { return last_[MoonIndex(moon)]; }

}  // namespace analysis
