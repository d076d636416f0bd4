// The fit runner off the window's thread: only the latest sheet counts.
// Sheets handed in faster than they are fitted give one result, the last
// sheet's; a result that a newer sheet overtook is never delivered; sheets
// handed in one after another each get theirs, in order.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "notebook/fitrunner.h"
#include "skysheet.h"

namespace notebooktest {
namespace {

using Results = std::shared_ptr<const notebook::FitResults>;

class FitRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QObject::connect(&runner_, &notebook::FitRunner::finished, [this](Results r) { delivered_.push_back(r); });
  }
  // Processes the window thread's events until the result of `generation`
  // arrives. The worker fits the sheets in the order handed in and its
  // results reach the window in that order, so any older result would have
  // come first.
  bool WaitFor(quint64 generation) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
      for (const Results& r : delivered_)
        if (r->generation == generation) return true;
      QTest::qWait(5);
    }
    return false;
  }
  // `count` readings 6 hours apart from 1993 January 1: each sheet below
  // has its own number of rows.
  static analysis::Sheet Sheet(int count) { return SkySheet(analysis::Instant{1993, 1, 1, 0, 0, 0.0}, 6.0, count); }

  notebook::FitRunner runner_;
  std::vector<Results> delivered_;
};

TEST_F(FitRunnerTest, SheetsHandedInAtOnceGiveOnlyTheLastOnesResult) {
  const int counts[] = {40, 50, 60, 70, 80, 90};
  quint64 last = 0;
  for (const int count : counts) {
    const bool isLast = count == counts[std::size(counts) - 1];
    last = runner_.submit(Sheet(count), /*check=*/isLast, analysis::Moon::Europa);
  }
  EXPECT_EQ(runner_.latest(), last);
  ASSERT_TRUE(WaitFor(last));
  ASSERT_EQ(delivered_.size(), 1u) << "an older sheet's result was delivered";
  const notebook::FitResults& r = *delivered_[0];
  EXPECT_EQ(r.generation, last);
  EXPECT_EQ(r.sheet.rows.size(), 90u);
  EXPECT_TRUE(r.checked);
  EXPECT_EQ(r.check.size(), 90u * 4u);
  EXPECT_EQ(r.periodogramMoon, analysis::Moon::Europa);
}

TEST_F(FitRunnerTest, AResultOvertakenByANewerSheetIsNotDelivered) {
  // The first sheet's fit is done, or nearly, while the window's thread
  // takes no events; then the second sheet comes. Whether its result is
  // dropped by the worker or on its way to the window, only the second
  // sheet's arrives.
  const quint64 first = runner_.submit(Sheet(40), false);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const quint64 second = runner_.submit(Sheet(60), false);
  ASSERT_GT(second, first);
  ASSERT_TRUE(WaitFor(second));
  ASSERT_EQ(delivered_.size(), 1u) << "the overtaken result was delivered";
  EXPECT_EQ(delivered_[0]->generation, second);
  EXPECT_EQ(delivered_[0]->sheet.rows.size(), 60u);
}

TEST_F(FitRunnerTest, SheetsHandedInOneAfterAnotherEachGetTheirResult) {
  const quint64 first = runner_.submit(Sheet(40), false);
  ASSERT_TRUE(WaitFor(first));
  const quint64 second = runner_.submit(Sheet(60), true);
  ASSERT_TRUE(WaitFor(second));
  ASSERT_EQ(delivered_.size(), 2u);
  EXPECT_EQ(delivered_[0]->generation, first);
  EXPECT_EQ(delivered_[0]->sheet.rows.size(), 40u);
  EXPECT_FALSE(delivered_[0]->checked);
  EXPECT_EQ(delivered_[1]->generation, second);
  EXPECT_EQ(delivered_[1]->sheet.rows.size(), 60u);
  EXPECT_TRUE(delivered_[1]->checked);
}

}  // namespace
}  // namespace notebooktest
