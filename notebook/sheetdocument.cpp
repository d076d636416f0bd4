#include "notebook/sheetdocument.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUndoStack>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "analysis/instants.h"
#include "notebook/sheetloader.h"
#include "notebook/sheetmodel.h"

namespace notebook {
namespace {

const char* const kRecentKey = "files/recent";

QByteArray WrittenBytes(const analysis::Sheet& sheet) { return QByteArray::fromStdString(analysis::SheetText(sheet)); }

}  // namespace

SheetDocument::SheetDocument(QSettings* settings, QObject* parent)
    : QObject(parent),
      settings_(settings),
      undo_(new QUndoStack(this)),
      model_(new SheetModel(undo_, this)),
      fit_(new FitRunner(this)),
      loader_(new SheetLoader(this)) {
  connect(model_, &SheetModel::sheetChanged, this, &SheetDocument::sheetChanged);
  connect(fit_, &FitRunner::finished, this, &SheetDocument::fitFinished);
}

SheetDocument::~SheetDocument() = default;

analysis::Sheet SheetDocument::sheet() const { return model_->sheet(); }

// --- the sheet and its file ---

void SheetDocument::adopt(const QString& path, const analysis::Sheet& sheet, const QByteArray& bytes) {
  RemoveLeftoverTemporaries(path);
  file_ = SheetFile(path);
  file_.adopt(bytes);
  // A new sheet is no change: it goes in beside the undo history, which
  // starts again from it.
  model_->setSheet(sheet);
  undo_->clear();
  setWritesStopped(false);
  rememberRecent(path);
  emit pathChanged(path);
  emit opened();
  sheetChanged();
}

bool SheetDocument::open(const QString& path) {
  // A big sheet is read by the loader's worker while the window goes on.
  const std::optional<SheetLoader::Loaded> loaded = loader_->load(path);
  if (!loaded) {
    emit status(tr("Opening %1 was cancelled.").arg(QFileInfo(path).fileName()));
    return false;
  }
  const analysis::SheetReadResult& read = loaded->read;
  if (!read.sheet) {
    report(tr("Not a readings sheet"), tr("%1 is not opened: it is not a readings sheet.\n\n%2")
                                           .arg(QFileInfo(path).fileName(), QString::fromStdString(read.error.Text())));
    return false;
  }
  adopt(path, *read.sheet, loaded->bytes);
  const int rows = model_->rowCount();
  emit status(rows == 1 ? tr("Opened %1: 1 row.").arg(path) : tr("Opened %1: %2 rows.").arg(path).arg(rows));
  return true;
}

bool SheetDocument::create(const QString& path) {
  analysis::Sheet sheet;
  sheet.notes = {"# names: ", "# table: "};
  analysis::Reading first{};
  first.instant = analysis::TodayAtMidnightUt();
  sheet.rows.push_back(first);
  const QByteArray bytes = WrittenBytes(sheet);
  QString error;
  if (!WriteFileAtomically(path, bytes, &error)) {
    report(tr("Cannot create the sheet"), error);
    return false;
  }
  adopt(path, sheet, bytes);
  emit status(tr("Started %1. Every reading you enter is saved at once.").arg(path));
  return true;
}

bool SheetDocument::saveAs(const QString& path) {
  const QByteArray bytes = WrittenBytes(model_->sheet());
  QString error;
  if (!WriteFileAtomically(path, bytes, &error)) {
    report(tr("Cannot save"), error);
    return false;
  }
  file_ = SheetFile(path);
  file_.adopt(bytes);
  setWritesStopped(false);
  rememberRecent(path);
  emit pathChanged(path);
  emit status(tr("Saved as %1; every change now goes there.").arg(path));
  return true;
}

bool SheetDocument::reload() {
  if (file_.isNull()) return false;
  const QString path = file_.path();
  return open(path);
}

void SheetDocument::sheetChanged() {
  writeNow();
  submitFit();
  emit changed();
}

void SheetDocument::writeNow() {
  if (file_.isNull() || writesStopped_) return;
  const QByteArray bytes = WrittenBytes(model_->sheet());
  if (bytes == file_.knownBytes() && !file_.changedOnDisk()) return;
  QString error;
  switch (file_.write(bytes, &error)) {
    case SheetFile::WriteResult::Written: break;
    case SheetFile::WriteResult::ChangedOnDisk:
      setWritesStopped(true, tr("%1 was changed by another program. The notebook writes nothing more to it: "
                                "reload it (what you typed since is dropped) or save your sheet under another "
                                "name (what you typed is kept).")
                                 .arg(QFileInfo(file_.path()).fileName()));
      break;
    case SheetFile::WriteResult::Failed:
      report(tr("Not saved"), tr("The last change could not be saved: %1").arg(error));
      break;
  }
}

void SheetDocument::setWritesStopped(bool stopped, const QString& why) {
  writesStopped_ = stopped;
  conflictText_ = why;
  if (stopped) {
    lastProblem_ = why;
    emit status(why);
  }
  emit writesStoppedChanged(stopped, why);
}

void SheetDocument::report(const QString& title, const QString& text) {
  lastProblem_ = text;
  emit problem(title, text);
}

// --- pasting ---

PasteOutcome SheetDocument::paste(const QString& text, int row, int column) {
  PasteOutcome outcome;
  if (file_.isNull() || text.isEmpty()) return outcome;
  QString why;
  if (SheetModel::isViewLines(text)) {
    if (!model_->pasteViewLines(text, column, &why, &outcome.row)) {
      outcome.refused = true;
      outcome.message = tr("The reading was not pasted: %1.").arg(why);
      return outcome;
    }
    outcome.message = tr("Reading pasted.");
    return outcome;
  }
  if (row < 0) row = model_->rowCount();
  const int refused = model_->pasteBlock(row, std::max(column, 0), text, &why);
  outcome.refused = refused > 0;
  outcome.message =
      refused == 0   ? tr("Pasted.")
      : refused == 1 ? tr("1 pasted cell not taken: %1. The former value stays.").arg(why)
                     : tr("%1 pasted cells not taken; the first: %2. The former values stay.").arg(refused).arg(why);
  return outcome;
}

// --- the recent list ---

QStringList SheetDocument::recentFiles() const { return settings_->value(kRecentKey).toStringList(); }

void SheetDocument::rememberRecent(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  QStringList recent = recentFiles();
  recent.removeAll(full);
  recent.prepend(full);
  while (recent.size() > kRecentFileCount) recent.removeLast();
  settings_->setValue(kRecentKey, recent);
  emit recentFilesChanged();
}

// --- the fit ---

void SheetDocument::setCheckWanted(bool check) {
  if (check == checkWanted_) return;
  checkWanted_ = check;
  submitFit();
}

void SheetDocument::submitFit() {
  if (file_.isNull()) return;
  fit_->submit(model_->sheet(), checkWanted_, periodogramMoon_);
}

bool SheetDocument::resultsCurrent() const { return lastResults_ && lastResults_->generation == fit_->latest(); }

void SheetDocument::fitFinished(std::shared_ptr<const FitResults> results) {
  lastResults_ = results;
  periodograms_.clear();
  for (analysis::Moon moon : analysis::kAllMoons) periodograms_[moon] = results->periodograms[analysis::MoonIndex(moon)];
  std::array<std::vector<int>, analysis::kMoonCount> outliers;
  for (const auto& fit : results->report.moons) outliers[analysis::MoonIndex(fit.moon)] = fit.outlierLines;
  model_->setOutliers(outliers);
  if (results->checked) model_->setCheck(results->check);
  emit resultsUpdated(results);
  emitPeriodogram();
}

void SheetDocument::setPeriodogramMoon(analysis::Moon moon) {
  if (moon == periodogramMoon_) return;
  periodogramMoon_ = moon;
  emitPeriodogram();
}

void SheetDocument::emitPeriodogram() {
  if (!lastResults_) return;
  // The worker computed the periodogram of the moon wanted when the sheet
  // was handed in; another moon's is computed here, once per result.
  auto it = periodograms_.find(periodogramMoon_);
  if (it == periodograms_.end())
    it = periodograms_.emplace(periodogramMoon_, analysis::ComputePeriodogram(lastResults_->sheet, periodogramMoon_))
             .first;
  emit periodogramChanged(periodogramMoon_, it->second);
}

}  // namespace notebook
