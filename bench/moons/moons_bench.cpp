// Benchmarks of taldris-moons: ten years of hourly instants written to a sink
// that discards them, in each output format, against the floor of the same
// run with nothing formatted: stepping the instants as Next does, dynamical
// time, ComputeSatellites and PlaceSatellites. Both are timed in the same
// run, so the ratio does not depend on how busy the machine is; report the
// median of the repetitions.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ostream>
#include <streambuf>

#include "ephemeris/calendar.h"
#include "ephemeris/dynamicaltime.h"
#include "ephemeris/satellites.h"
#include "tools/moons/moonswriter.h"

namespace {

// A stream buffer that discards everything written to it.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Ten years of hourly instants from 1992 December 16, 0 h UT, at 100X.
moons::MoonsOptions TenYearsHourly(moons::OutputFormat format) {
  moons::MoonsOptions options;
  options.start = ephemeris::CalendarDateTime{1992, 12, 16, {0, 0, 0.0f}};
  options.intervalHours = 1.0f;
  options.count = 87660;
  options.format = format;
  return options;
}

// The floor: the writer's computation of every instant, nothing formatted.
void ComputeOnly(const moons::MoonsOptions& options) {
  ephemeris::CalendarDateTime instant = *options.start;
  const long double step = static_cast<long double>(options.intervalHours) / 24.0L;
  const ephemeris::FieldView view = ephemeris::FieldViewAt(options.magnificationIndex);
  ephemeris::SatellitePositions positions{};
  ephemeris::MoonScreenPoints points{};
  for (std::int64_t k = 0; k < options.count; ++k) {
    if (k > 0) ephemeris::CalendarFromJulianDay(ephemeris::JulianDay(instant) + step, instant);
    ephemeris::ComputeSatellites(ephemeris::DynamicalJulianDay(ephemeris::JulianDay(instant)), positions);
    ephemeris::PlaceSatellites(positions, view, points);
    benchmark::DoNotOptimize(points);
  }
}

void BM_MoonsTenYearsHourlyAgainstFloor(benchmark::State& state, moons::OutputFormat format) {
  const moons::MoonsOptions options = TenYearsHourly(format);
  NullBuffer sink;
  std::ostream out(&sink);
  std::string error;
  using Clock = std::chrono::steady_clock;
  Clock::duration floor{}, run{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ComputeOnly(options);
    const auto t1 = Clock::now();
    if (!moons::WriteMoons(options, out, error)) state.SkipWithError(error.c_str());
    const auto t2 = Clock::now();
    floor += t1 - t0;
    run += t2 - t1;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floor).count() / iterations;
  state.counters["run_ms"] = std::chrono::duration<double, std::milli>(run).count() / iterations;
  state.counters["ratio"] = std::chrono::duration<double>(run) / std::chrono::duration<double>(floor);
}
// Each format five times; the figure to read is the median of "ratio".
BENCHMARK_CAPTURE(BM_MoonsTenYearsHourlyAgainstFloor, csv, moons::OutputFormat::Csv)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK_CAPTURE(BM_MoonsTenYearsHourlyAgainstFloor, sheet, moons::OutputFormat::Sheet)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK_CAPTURE(BM_MoonsTenYearsHourlyAgainstFloor, table, moons::OutputFormat::Table)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK_CAPTURE(BM_MoonsTenYearsHourlyAgainstFloor, json, moons::OutputFormat::Json)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
