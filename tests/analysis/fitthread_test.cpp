// The fit, the periodogram and the check against the sky run on a worker
// thread in the notebook, while the window's thread may fit a sheet of its
// own. These cases drive them from std::thread the same way: one worker fed
// through a mutex and a condition variable, the latest sheet replacing any
// that waits, and several threads fitting at once. Run under ThreadSanitizer
// (preset tsan) they show any state the computations share between calls.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "analysis/check.h"
#include "analysis/fit.h"
#include "analysis/sheet.h"
#include "tests/analysis/answerkey.h"

namespace analysis {
namespace {

// What one pass of the worker gives for a sheet.
struct Results {
  std::uint64_t generation = 0;
  FitReport report;
  Periodogram periodogram;
  std::vector<CheckEntry> check;
};

Results Compute(const Sheet& sheet, std::uint64_t generation) {
  Results results;
  results.generation = generation;
  results.report = FitSheet(sheet);
  results.periodogram = ComputePeriodogram(sheet, Moon::Europa);
  results.check = CheckSheet(sheet);
  return results;
}

// The same code on the same sheet gives the same bits, whichever thread runs it.
void ExpectSameResults(const Results& a, const Results& b) {
  for (std::size_t m = 0; m < a.report.moons.size(); ++m) {
    const MoonFit& x = a.report.moons[m];
    const MoonFit& y = b.report.moons[m];
    SCOPED_TRACE(MoonName(x.moon));
    EXPECT_EQ(x.fitted, y.fitted);
    EXPECT_EQ(x.points, y.points);
    EXPECT_EQ(x.outlierLines, y.outlierLines);
    EXPECT_EQ(x.periodSiderealDays, y.periodSiderealDays);
    EXPECT_EQ(x.periodSiderealSigmaDays, y.periodSiderealSigmaDays);
    EXPECT_EQ(x.radiusJupiterRadii, y.radiusJupiterRadii);
    EXPECT_EQ(x.massSolar, y.massSolar);
    EXPECT_EQ(x.warnings.size(), y.warnings.size());
  }
  EXPECT_EQ(a.report.hasMass, b.report.hasMass);
  EXPECT_EQ(a.report.massSolar, b.report.massSolar);
  EXPECT_EQ(a.report.massSigmaSolar, b.report.massSigmaSolar);
  EXPECT_EQ(a.periodogram.periodsDays, b.periodogram.periodsDays);
  EXPECT_EQ(a.periodogram.power, b.periodogram.power);
  EXPECT_EQ(a.periodogram.chosenPeriodDays, b.periodogram.chosenPeriodDays);
  ASSERT_EQ(a.check.size(), b.check.size());
  for (std::size_t i = 0; i < a.check.size(); ++i) {
    EXPECT_EQ(a.check[i].line, b.check[i].line);
    EXPECT_EQ(a.check[i].difference, b.check[i].difference);
    EXPECT_EQ(a.check[i].suspect, b.check[i].suspect);
  }
}

// A worker as the notebook runs one: a sheet handed in replaces any that
// waits; a result is kept only while its sheet is still the latest.
class Worker {
 public:
  Worker() : thread_([this] { Run(); }) {}
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      pending_.reset();
    }
    wake_.notify_all();
    thread_.join();
  }

  std::uint64_t Submit(Sheet sheet) {
    std::uint64_t generation;
    {
      std::lock_guard lock(mutex_);
      generation = ++generation_;
      pending_ = Job{generation, std::move(sheet)};
    }
    wake_.notify_all();
    return generation;
  }

  // Waits for the result of the latest sheet.
  Results WaitForLatest() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return latest_ && latest_->generation == generation_; });
    return *latest_;
  }

 private:
  struct Job {
    std::uint64_t generation = 0;
    Sheet sheet;
  };

  void Run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
        if (stopping_) return;
        job = std::move(*pending_);
        pending_.reset();
      }
      Results results = Compute(job.sheet, job.generation);
      {
        std::lock_guard lock(mutex_);
        if (stopping_ || results.generation != generation_) continue;  // a newer sheet is on its way
        latest_ = std::move(results);
      }
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::optional<Job> pending_;
  std::optional<Results> latest_;
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

TEST(FitOnAWorkerThread, TheLatestSheetIsFittedAsOnTheCallingThread) {
  const Sheet full = testsheets::ViewSheet(2011, 10, 1, 6.0, 96);
  Worker worker;
  // Sheets handed in one after another, as a group types its rows; the
  // calling thread fits the full sheet while the worker is busy.
  for (std::size_t rows = 24; rows < full.rows.size(); rows += 24) {
    Sheet part = full;
    part.rows.resize(rows);
    worker.Submit(std::move(part));
  }
  const std::uint64_t last = worker.Submit(full);
  const Results here = Compute(full, last);
  const Results there = worker.WaitForLatest();
  EXPECT_EQ(there.generation, last);
  EXPECT_TRUE(here.report.hasMass);
  ExpectSameResults(here, there);
}

TEST(FitOnAWorkerThread, SeveralThreadsFitAtOnce) {
  const std::vector<Sheet> sheets = {
      testsheets::ViewSheet(2011, 10, 1, 6.0, 80),
      testsheets::ViewSheet(2004, 3, 1, 8.0, 70),
      testsheets::ViewSheet(1993, 2, 28, 5.0, 90, 2),
  };
  std::vector<Results> serial;
  for (const Sheet& sheet : sheets) serial.push_back(Compute(sheet, 0));

  // Each sheet fitted on two threads at once, all six threads together.
  std::vector<Results> parallel(2 * sheets.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < parallel.size(); ++i)
    threads.emplace_back([&, i] { parallel[i] = Compute(sheets[i % sheets.size()], 0); });
  for (std::thread& t : threads) t.join();

  for (std::size_t i = 0; i < parallel.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectSameResults(serial[i % sheets.size()], parallel[i]);
  }
}

}  // namespace
}  // namespace analysis
