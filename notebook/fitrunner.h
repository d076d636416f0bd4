// Fits the sheet away from the window's thread, so typing never waits for
// the fit; an edit refits only the moon whose readings it changed. Only the latest sheet counts: a sheet handed in while an older one
// is being fitted replaces any that waits, and a result that is no longer
// the latest is dropped.
#pragma once

#include <QObject>

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "analysis/check.h"
#include "analysis/fit.h"
#include "analysis/fitcache.h"
#include "analysis/sheet.h"

namespace notebook {

// What one fit of the sheet gives the window.
struct FitResults {
  quint64 generation = 0;  // which submitted sheet this belongs to
  analysis::Sheet sheet;   // the sheet that was fitted
  analysis::FitReport report;
  analysis::Moon periodogramMoon = analysis::Moon::Io;  // the moon the periodogram is of
  analysis::Periodogram periodogram;
  // Every moon's periodogram (entry MoonIndex(moon)), from the fit's own
  // period searches; `periodogram` is that of `periodogramMoon`.
  std::array<analysis::Periodogram, analysis::kMoonCount> periodograms;
  std::vector<analysis::CheckEntry> check;  // against the sky; empty unless asked for
  bool checked = false;
};

class FitRunner : public QObject {
  Q_OBJECT

 public:
  explicit FitRunner(QObject* parent = nullptr);
  ~FitRunner() override;

  // Hands in a sheet to fit (and check against the sky when `check`), with
  // the periodogram of `moon`; returns its generation.
  quint64 submit(analysis::Sheet sheet, bool check, analysis::Moon moon = analysis::Moon::Io);
  // The generation of the last sheet handed in.
  quint64 latest() const;

 signals:
  // Delivered on the window's thread, for the latest sheet only.
  void finished(std::shared_ptr<const notebook::FitResults> results);

 private:
  struct Job {
    quint64 generation;
    analysis::Sheet sheet;
    bool check;
    analysis::Moon moon;
  };
  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> pending_;
  // The worker's own: each moon's fit kept while its readings stay.
  analysis::FitCache cache_;
  quint64 generation_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace notebook
