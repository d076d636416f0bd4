#include "analysis/fitcache.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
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

// The rows' geometry is computed in this many threads once at least
// kRowsPerThread rows of it are new.
constexpr std::size_t kGeometryThreads = 4;
constexpr std::size_t kRowsPerThread = 2000;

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
  // The instants not seen at the last fit (all of them for a sheet just
  // opened) are computed in a few threads side by side.
  std::vector<std::size_t> unknown;
  for (std::size_t r = 0; r < sheet.rows.size(); ++r)
    if (!views_.count(sheet.rows[r].instant)) unknown.push_back(r);
  std::vector<detail::RowView> computed(unknown.size());
  {
    const std::size_t threads = unknown.size() >= kRowsPerThread ? kGeometryThreads : 1;
    const std::size_t share = (unknown.size() + threads - 1) / threads;
    const auto compute = [&](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) computed[k] = detail::RowViewAt(sheet.rows[unknown[k]].instant);
    };
    std::vector<std::future<void>> others;
    for (std::size_t t = 1; t < threads; ++t)
      others.push_back(std::async(std::launch::async, compute, std::min(unknown.size(), t * share),
                                  std::min(unknown.size(), (t + 1) * share)));
    compute(0, std::min(unknown.size(), share));
    for (std::future<void>& other : others) other.get();
  }
  std::size_t next = 0;
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    const Reading& row = sheet.rows[r];
    const detail::RowView view =
        next < unknown.size() && unknown[next] == r ? computed[next++] : views_.find(row.instant)->second;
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

FitCache::Kept FitCache::Make(const detail::Samples& samples, Moon moon) {
  Kept made;
  detail::Search search;
  made.work = detail::FitSamples(samples, moon, 0.0, 0.0, &search);
  // FitSamples searched unless it had too few readings or too long a
  // spacing; the periodogram then makes its own search, as it would alone.
  made.periodogram = detail::PeriodogramOf(samples, search.frequencies.empty() ? nullptr : &search);
  return made;
}

detail::MoonWork FitCache::Take(std::size_t found, Kept* made, detail::Samples samples, Moon moon) {
  std::deque<Kept>& kept = kept_[MoonIndex(moon)];
  if (made) {
    kept.push_front(std::move(*made));
    while (kept.size() > kKeptPerMoon) kept.pop_back();
  } else if (found > 0) {
    Kept again = std::move(kept[found]);
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(found));
    kept.push_front(std::move(again));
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
  std::array<detail::Samples, kMoonCount> samples;
  // The readings left out by hand are not among the samples; their lines
  // are this sheet's.
  std::array<std::vector<int>, kMoonCount> leftOutByHand;
  std::array<std::size_t, kMoonCount> found{};
  for (Moon moon : kAllMoons) {
    const std::size_t m = MoonIndex(moon);
    samples[m] = detail::FitSamplesOf(sheet, geometry, moon, &leftOutByHand[m]);
    const std::deque<Kept>& kept = kept_[m];
    while (found[m] < kept.size() && !SameReadings(kept[found[m]].work.samples, samples[m])) ++found[m];
    if (found[m] == kept.size()) refitted_.push_back(moon);
  }
  // The moons to fit anew are fitted side by side (each fit stands alone,
  // so the results are those of one after another): the first fit of a
  // sheet, or an edit of a row's time, then takes about one moon's time.
  std::array<std::optional<Kept>, kMoonCount> made;
  {
    std::vector<std::pair<std::size_t, std::future<Kept>>> others;
    for (std::size_t i = 1; i < refitted_.size(); ++i) {
      const Moon moon = refitted_[i];
      others.emplace_back(MoonIndex(moon), std::async(std::launch::async, [&samples, moon] {
                            return Make(samples[MoonIndex(moon)], moon);
                          }));
    }
    if (!refitted_.empty()) made[MoonIndex(refitted_.front())] = Make(samples[MoonIndex(refitted_.front())], refitted_.front());
    for (auto& [m, future] : others) made[m] = future.get();
  }
  std::array<detail::MoonWork, 4> works;
  for (Moon moon : kAllMoons) {
    const std::size_t m = MoonIndex(moon);
    works[m] = Take(found[m], made[m] ? &*made[m] : nullptr, std::move(samples[m]), moon);
    works[m].fit.leftOutByHandLines = std::move(leftOutByHand[m]);
  }
  return detail::JudgeSheet(std::move(works));
}

const Periodogram& FitCache::LastPeriodogram(Moon moon) const { return last_[MoonIndex(moon)]; }

}  // namespace analysis
