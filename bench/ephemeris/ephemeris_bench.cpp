// Benchmarks of the ephemeris: one satellite computation against the floor
// of exactly the sine, cosine, square root and arctangent calls it makes,
// Delta T, the Julian Day to calendar conversion, and ten years of hourly
// answer-key rows written as CSV to a sink that discards them.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <ostream>
#include <streambuf>

#include "ephemeris/calendar.h"
#include "ephemeris/dynamicaltime.h"
#include "ephemeris/mathhelpers.h"
#include "ephemeris/satellites.h"
#include "tools/moons/moonswriter.h"

namespace {

// The Julian Ephemeris Day of 1992 December 16, 0 h UT.
constexpr long double kJde = 2448972.5L + 58.184L / 86400.0L;

// The arguments of the transcendental calls one ComputeSatellites makes:
// 13 angles whose sine and cosine it takes together, 5 whose sine and 1
// whose cosine it takes alone, 6 square roots and 1 arctangent (a moon
// within one radius of the centre takes one cosine more; none is at this
// instant). The radian arguments have the magnitudes the computation meets
// at the same instant (the moons' angles run to hundreds of thousands of
// degrees).
struct FloorArguments {
  std::array<long double, 13> sinCos;  // radians
  std::array<long double, 5> sines;    // radians
  long double cosine;                  // radians
  std::array<long double, 6> roots;
  long double arctangent;
};

FloorArguments MakeFloorArguments(long double jde) {
  const long double d = jde - 2451545.0L;
  const long double V = 172.74L + 0.00111588L * d, M = 357.529L + 0.9856003L * d, N = 20.02L + 0.0830853L * d;
  const long double K = 66.115L + 0.9025179L * d, lambda = 34.35L + 0.083091L * d;
  const std::array<long double, 4> u = {163.8067L + 203.4058643L * d, 358.4108L + 101.2916334L * d,
                                        5.7129L + 50.2345179L * d, 224.8151L + 21.4879801L * d};
  const long double G = 331.18L + 50.310482L * d, H = 87.4L + 21.569231L * d;
  // The phase angle and the Earth's declination, a few degrees each.
  const long double psi = 10.0L, DE = 2.0L;
  const std::array<long double, 13> pairs = {
      M, 2 * M, N, 2 * N, K, 2 * (u[0] - u[1]), 2 * (u[1] - u[2]), G, H, u[0], u[1], u[2], u[3]};
  const std::array<long double, 5> sines = {V, lambda + 42.8L, psi, lambda - 100.5L, DE};
  FloorArguments a{};
  for (std::size_t k = 0; k < pairs.size(); ++k) a.sinCos[k] = ephemeris::DegToRad(pairs[k]);
  for (std::size_t k = 0; k < sines.size(); ++k) a.sines[k] = ephemeris::DegToRad(sines[k]);
  a.cosine = ephemeris::DegToRad(lambda + 22.0L);
  a.roots = {20.0L, 0.99L, 12.0L, 80.0L, 200.0L, 700.0L};
  a.arctangent = 0.17L;
  return a;
}

// The floor: exactly those calls, nothing else.
long double Floor(const FloorArguments& a) {
  long double sum = 0;
  for (long double x : a.sinCos) {
    long double sine, cosine;
    ::sincosl(x, &sine, &cosine);
    sum += sine + cosine;
  }
  for (long double x : a.sines) sum += std::sin(x);
  sum += std::cos(a.cosine);
  for (long double x : a.roots) sum += std::sqrt(x);
  return sum + std::atan(a.arctangent);
}

void BM_TranscendentalFloor(benchmark::State& state) {
  FloorArguments a = MakeFloorArguments(kJde);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(Floor(a));
  }
}
BENCHMARK(BM_TranscendentalFloor);

void BM_ComputeSatellites(benchmark::State& state) {
  ephemeris::SatellitePositions positions{};
  long double jde = kJde;
  for (auto _ : state) {
    benchmark::DoNotOptimize(jde);
    ephemeris::ComputeSatellites(jde, positions);
    benchmark::DoNotOptimize(positions);
  }
  // The floor measured alongside, in the same run, for the ratio.
  using Clock = std::chrono::steady_clock;
  constexpr int kRepeats = 200000;
  FloorArguments a = MakeFloorArguments(kJde);
  const auto t0 = Clock::now();
  for (int k = 0; k < kRepeats; ++k) {
    benchmark::DoNotOptimize(jde);
    ephemeris::ComputeSatellites(jde, positions);
    benchmark::DoNotOptimize(positions);
  }
  const auto t1 = Clock::now();
  for (int k = 0; k < kRepeats; ++k) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(Floor(a));
  }
  const auto t2 = Clock::now();
  const double computeNs = std::chrono::duration<double, std::nano>(t1 - t0).count() / kRepeats;
  const double floorNs = std::chrono::duration<double, std::nano>(t2 - t1).count() / kRepeats;
  state.counters["compute_ns"] = computeNs;
  state.counters["floor_ns"] = floorNs;
  state.counters["ratio"] = computeNs / floorNs;
}
BENCHMARK(BM_ComputeSatellites);

// Julian Days of every era of Delta T.
constexpr std::array<long double, 8> kEraDays = {2451545.0L, 2448972.5L, 2440000.5L, 2420000.5L,
                                                 2390000.5L, 2340000.5L, 2100000.5L, 1500000.5L};

void BM_DeltaT(benchmark::State& state) {
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ephemeris::DeltaT(kEraDays[k]));
    k = (k + 1) % kEraDays.size();
  }
}
BENCHMARK(BM_DeltaT);

void BM_CalendarFromJulianDay(benchmark::State& state) {
  ephemeris::CalendarDateTime date{};
  long double jd = 2448972.5L;
  for (auto _ : state) {
    ephemeris::CalendarFromJulianDay(jd, date);
    benchmark::DoNotOptimize(date);
    jd += 0.37L;
  }
}
BENCHMARK(BM_CalendarFromJulianDay);

// A stream buffer that discards everything written to it.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_MoonsCsvTenYearsHourly(benchmark::State& state) {
  moons::MoonsOptions options;
  options.start = ephemeris::CalendarDateTime{1992, 12, 16, {0, 0, 0.0f}};
  options.intervalHours = 1.0f;
  options.count = 87660;
  options.format = moons::OutputFormat::Csv;
  NullBuffer sink;
  std::ostream out(&sink);
  std::string error;
  for (auto _ : state) {
    if (!moons::WriteMoons(options, out, error)) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * options.count * 4);
}
BENCHMARK(BM_MoonsCsvTenYearsHourly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
