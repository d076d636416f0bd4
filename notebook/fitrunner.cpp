/*
 * Runs one worker thread that takes the newest submitted sheet, fits it and posts the results back
 * to this object's thread. submit() and run() share pending_, generation_ and stopping_ under
 * mutex_; the cache is touched by the worker alone.
 */
#include "notebook/fitrunner.h"

#include <QMetaObject>
#include <QPointer>

namespace notebook {

FitRunner::FitRunner(QObject* parent) : QObject(parent) {
  qRegisterMetaType<std::shared_ptr<const notebook::FitResults>>();
  worker_ = std::thread([this] { run(); });
}

FitRunner::~FitRunner() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    pending_.reset();
  }
  wake_.notify_all();
  // A fit already under way is finished first, so this can block.
  worker_.join();
}

quint64 FitRunner::submit(analysis::Sheet sheet, bool check, analysis::Moon moon) {
  quint64 generation;
  {
    std::lock_guard lock(mutex_);
    generation = ++generation_;
    // The slot holds one job: with 1 being fitted, handing in 2 and then 3 overwrites 2, and 1's
    // result is dropped.
    pending_ = Job{generation, std::move(sheet), check, moon};
  }
  wake_.notify_one();
  return generation;
}

quint64 FitRunner::latest() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

void FitRunner::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
      if (stopping_) return;
      job = std::move(*pending_);
      pending_.reset();
    }
    auto results = std::make_shared<FitResults>();
    results->generation = job.generation;
    results->report = cache_.Fit(job.sheet);
    for (analysis::Moon moon : analysis::kAllMoons)
      results->periodograms[analysis::MoonIndex(moon)] = cache_.LastPeriodogram(moon);
    results->periodogramMoon = job.moon;
    results->periodogram = results->periodograms[analysis::MoonIndex(job.moon)];
    if (job.check) {
      results->check = analysis::CheckSheet(job.sheet);
      results->checked = true;
    }
    results->sheet = std::move(job.sheet);
    {
      std::lock_guard lock(mutex_);
      if (stopping_ || results->generation != generation_) continue;  // a newer sheet is on its way
    }
    std::shared_ptr<const FitResults> done = std::move(results);
    QMetaObject::invokeMethod(
        this,
        [this, done] {
          // Checked again on the receiving thread, since a newer sheet may have been handed in
          // while this call sat in the event queue.
          if (done->generation == latest()) emit finished(done);
        },
        Qt::QueuedConnection);
  }
}

}  // namespace notebook
