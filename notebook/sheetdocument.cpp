/*
 * Keeps the sheet in memory, its file on disk and its fit in step. Each change in the model
 * arrives at sheetChanged(), which writes the file, hands the sheet to the fit and tells the
 * listeners; the fit answers later through fitFinished(). Opening, creating and the first typed
 * reading all end in adopt(), which replaces file, write-back, model and undo history together.
 * When another program has touched the file, writesStopped_ holds back every write until a sheet
 * is adopted or saved under a name.
 */
#include "notebook/sheetdocument.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSettings>
#include <QStandardPaths>
#include <QUndoStack>

#include <algorithm>
#include <array>
#include <sstream>
#include <optional>
#include <vector>

#include "analysis/instants.h"
#include "notebook/sheetloader.h"
#include "notebook/sheetmodel.h"

namespace notebook {
namespace {

const char* const kRecentKey = "files/recent";

// For a sheet that has no file yet; once there is one, the member writtenBytes() is used, which
// goes through the write-back.
QByteArray WrittenBytes(const analysis::Sheet& sheet) { return QByteArray::fromStdString(analysis::SheetText(sheet)); }

// The write-back of bytes the notebook itself wrote (they read as a sheet).
analysis::SheetWriteBack WriteBackOf(const QByteArray& bytes) {
  analysis::SheetWriteBack writeBack;
  writeBack.Adopt(bytes.toStdString());
  return writeBack;
}

}  // namespace

// Members are initialised in the order the class declares them, so undo_ must be declared before
// model_, which is given it here.
SheetDocument::SheetDocument(QSettings* settings, QObject* parent)
    : QObject(parent),
      settings_(settings),
      undo_(new QUndoStack(this)),
      model_(new SheetModel(undo_, this)),
      fit_(new FitRunner(this)),
      loader_(new SheetLoader(this)),
      watcher_(new QFileSystemWatcher(this)),
      firstSheetFolder_(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) {
  connect(model_, &SheetModel::sheetChanged, this, &SheetDocument::sheetChanged);
  connect(model_, &SheetModel::editRefused, this, [this](const QString& what) {
    emit editRefused(tr("%1 was not done: %2 is read-only (you may not write it). Save As… keeps your sheet "
                        "under another name, where every change is saved.")
                         .arg(what, QFileInfo(file_.path()).fileName()));
  });
  connect(fit_, &FitRunner::finished, this, &SheetDocument::fitFinished);
  // Another program's change shows at once, not at the next write; the
  // folder is watched too, as a rename over the file or its removal shows
  // there.
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, &SheetDocument::fileChangedOnDisk);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &SheetDocument::fileChangedOnDisk);
}

SheetDocument::~SheetDocument() = default;

analysis::Sheet SheetDocument::sheet() const { return model_->sheet(); }

// --- the sheet and its file ---

void SheetDocument::adopt(const QString& path, const analysis::Sheet& sheet, const QByteArray& bytes,
                          analysis::SheetWriteBack writeBack) {
  // Called only after the file was read or written successfully, so the former sheet is in place
  // until then. The file and its bytes come first, because the read-only test, the watcher and
  // later writes all work on file_.
  RemoveLeftoverTemporaries(path);
  file_ = SheetFile(path);
  file_.adopt(bytes);
  writeBack_ = std::move(writeBack);
  // A new sheet is no change: it goes in beside the undo history, which
  // starts again from it.
  model_->setSheet(sheet);
  // The old steps belong to the former sheet's rows and must not be undone on the new one.
  undo_->clear();
  setWritesStopped(false);
  setUnwritten(false);
  setReadOnly(file_.readOnly());
  watch();
  rememberRecent(path);
  emit pathChanged(path);
  emit opened();
  // Opening writes nothing: the file stays as it is until the first change.
  submitFit();
  emit changed();
}

// Every failure returns before adopt(), so the sheet that was open stays as it was, with its file
// and undo history.
bool SheetDocument::open(const QString& path) {
  if (!QFileInfo::exists(path)) {
    report(tr("Cannot open"), tr("%1 does not exist.").arg(path));
    return false;
  }
  // Only a test that the file can be read, with the system's reason if not; the file closes again
  // at the end of the if.
  if (QFile file(path); !file.open(QIODevice::ReadOnly)) {
    report(tr("Cannot open"), tr("%1 cannot be read: %2").arg(path, file.errorString()));
    return false;
  }
  // A big sheet is read by the loader's worker while the window goes on;
  // the sheet is read from the very bytes that are kept for the write-back.
  std::optional<SheetLoader::Loaded> loaded = loader_->load(path, analysis::ReadMode::Tolerant);
  // No result at all means the user cancelled, which is told as status and not as a problem. A
  // file that was read but is no sheet comes back with an error instead.
  if (!loaded) {
    emit status(tr("Opening %1 was cancelled.").arg(QFileInfo(path).fileName()));
    return false;
  }
  analysis::SheetReadResult& read = loaded->read;
  const QByteArray& bytes = loaded->bytes;
  if (!read.sheet) {
    report(tr("Not a readings sheet"), tr("%1 is not opened: it is not a readings sheet.\n\n%2")
                                           .arg(QFileInfo(path).fileName(), QString::fromStdString(read.error.Text())));
    return false;
  }
  // Copied first, as the sheet inside the result is moved into the write-back in the very call
  // that also needs it for the model.
  const analysis::Sheet sheet = *read.sheet;
  adopt(path, sheet, bytes, analysis::SheetWriteBack(bytes.toStdString(), std::move(*read.sheet), std::move(read.layout)));
  const int rows = model_->rowCount();
  QString text = rows == 1 ? tr("Opened %1: 1 row.").arg(path) : tr("Opened %1: %2 rows.").arg(path).arg(rows);
  if (readOnly_) text += tr(" It is read-only: you may read it but not change it (Save As… to change a copy).");
  emit status(text);
  return true;
}

// The file is written before anything is adopted, so a failure leaves the present sheet alone. The
// new sheet has the two empty note lines and one row dated today.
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
  adopt(path, sheet, bytes, WriteBackOf(bytes));
  emit status(tr("Started %1. Every reading you enter is saved at once.").arg(path));
  return true;
}

// Looks for a free name, so a second sheet on one day does not replace the first: if the plain
// name and the one ending in -2 exist, n reaches 3 and the name ends in -3.csv.
QString SheetDocument::FirstSheetPath(const QString& folder, const QDate& day) {
  const QDir dir(folder);
  const QString stem = QStringLiteral("readings-%1").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
  QString name = stem + QStringLiteral(".csv");
  for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n) name = QStringLiteral("%1-%2.csv").arg(stem).arg(n);
  return dir.filePath(name);
}

// What was typed before any sheet was open goes into a new sheet in the
// documents folder, with a row dated today as File > New starts one.
bool SheetDocument::startFirstSheet() {
  analysis::Sheet sheet = model_->sheet();
  if (sheet.rows.empty()) {
    analysis::Reading first{};
    first.instant = analysis::TodayAtMidnightUt();
    sheet.rows.push_back(first);
  }
  // The result is not looked at, since a missing folder makes the write below fail, and that is
  // reported.
  QDir().mkpath(firstSheetFolder_);
  // The day is taken in UT, as the first row's date is, so name and row agree near midnight.
  const QString path = FirstSheetPath(firstSheetFolder_, QDateTime::currentDateTimeUtc().date());
  const QByteArray bytes = WrittenBytes(sheet);
  QString error;
  if (!WriteFileAtomically(path, bytes, &error)) {
    // file_ is still null after a failure, so the next change asks for a first sheet again.
    setUnwritten(true);
    report(tr("Not saved"), tr("A sheet for what you typed could not be started in %1: %2. Use File > Save As… "
                               "to choose another place.")
                                .arg(firstSheetFolder_, error));
    return false;
  }
  adopt(path, sheet, bytes, WriteBackOf(bytes));
  emit status(tr("Your sheet is %1: every change is saved there.").arg(path));
  return true;
}

// Unlike adopt(), this leaves the model and the undo history alone: the sheet is the same, only
// its file is another. The bytes are made with the old write-back before it is replaced. A
// conflict or a read-only state of the former file ends here.
bool SheetDocument::saveAs(const QString& path) {
  const QByteArray bytes = writtenBytes();
  QString error;
  if (!WriteFileAtomically(path, bytes, &error)) {
    report(tr("Cannot save"), error);
    return false;
  }
  file_ = SheetFile(path);
  file_.adopt(bytes);
  writeBack_ = WriteBackOf(bytes);
  setWritesStopped(false);
  setUnwritten(false);
  setReadOnly(file_.readOnly());
  watch();
  rememberRecent(path);
  emit pathChanged(path);
  emit status(tr("Saved as %1; every change now goes there.").arg(path));
  return true;
}

bool SheetDocument::reload() {
  if (file_.isNull()) return false;
  // A copy, because open() replaces file_ while the path is still in use.
  const QString path = file_.path();
  if (!QFileInfo::exists(path)) {
    report(tr("Cannot reload"), tr("%1 was deleted: there is nothing to read again. Save As… keeps your sheet.")
                                    .arg(QFileInfo(path).fileName()));
    return false;
  }
  return open(path);
}

QByteArray SheetDocument::writtenBytes() const {
  return QByteArray::fromStdString(writeBack_.Text(model_->sheet()));
}

void SheetDocument::sheetChanged() {
  if (file_.isNull()) {
    // Not on disk until the sheet is started, once the change that asks for
    // it is done and on the undo stack (starting a sheet clears the stack).
    setUnwritten(true);
    // Several changes may each queue a call before the first one runs; the test inside makes the
    // later ones do nothing once a sheet is started.
    QMetaObject::invokeMethod(
        this, [this] { if (file_.isNull()) startFirstSheet(); }, Qt::QueuedConnection);
    submitFit();
    emit changed();
    return;
  }
  writeNow();
  submitFit();
  emit changed();
}

// Writes only when the bytes differ from the known ones or the file has changed. While writes are
// stopped it merely compares, so undoing back to the known text clears the unwritten mark.
void SheetDocument::writeNow() {
  if (file_.isNull()) return;
  const QByteArray bytes = writtenBytes();
  if (writesStopped_) {
    setUnwritten(bytes != file_.knownBytes());
    return;
  }
  // Equal bytes alone are not enough: if the file changed on disk, it goes on to write(), whose
  // result tells of the conflict.
  if (bytes == file_.knownBytes() && !file_.changedOnDisk()) {
    setUnwritten(false);
    return;
  }
  QString error;
  switch (file_.write(bytes, &error)) {
    case SheetFile::WriteResult::Written:
      setUnwritten(false);
      if (file_.lastWay() == WriteWay::InPlaceFolderNotWritable)
        emit status(tr("Saved into %1 itself: its folder allows no crash-safe save (a new file cannot be made "
                       "there).")
                        .arg(QFileInfo(file_.path()).fileName()));
      // An atomic write put a new file in the old one's place.
      watch();
      break;
    // A conflict stops all later writes, while a failure below does not: the next change simply
    // tries again.
    case SheetFile::WriteResult::ChangedOnDisk:
      setUnwritten(true);
      setWritesStopped(true, changedText());
      break;
    case SheetFile::WriteResult::Failed:
      setUnwritten(true);
      report(tr("Not saved"), tr("The last change could not be saved: %1").arg(error));
      break;
  }
}

// A deleted file gets its own text without the advice to reload, which reload() would refuse.
QString SheetDocument::changedText() const {
  const QString name = QFileInfo(file_.path()).fileName();
  if (file_.deleted())
    return tr("%1 was deleted by another program. The notebook writes nothing more there: save your sheet under "
              "a name (what you typed is kept).")
        .arg(name);
  return tr("%1 was changed by another program. The notebook writes nothing more to it: "
            "reload it (what you typed since is dropped) or save your sheet under another "
            "name (what you typed is kept).")
      .arg(name);
}

// Starts from nothing each time, so no path of a former sheet stays watched. The list is tested
// first because the watcher complains about an empty one. A file that is gone is not added, but
// its folder is, so its return is noticed.
void SheetDocument::watch() {
  const QStringList watched = watcher_->files() + watcher_->directories();
  if (!watched.isEmpty()) watcher_->removePaths(watched);
  if (file_.isNull()) return;
  const QFileInfo info(file_.path());
  if (info.exists()) watcher_->addPath(info.absoluteFilePath());
  watcher_->addPath(info.absolutePath());
}

// Once writes are stopped, further signals are ignored, so one conflict is told once. Both the
// file and the folder signal arrive here, the latter also for other files, hence the check of the
// file itself.
void SheetDocument::fileChangedOnDisk() {
  if (file_.isNull() || writesStopped_) return;
  if (!file_.changedOnDisk()) {
    // The notebook's own write: the file is another one now, watched again.
    if (!watcher_->files().contains(QFileInfo(file_.path()).absoluteFilePath())) watch();
    return;
  }
  setWritesStopped(true, changedText());
  setUnwritten(writtenBytes() != file_.knownBytes());
}

void SheetDocument::setUnwritten(bool unwritten) {
  if (unwritten == unwritten_) return;
  unwritten_ = unwritten;
  emit onDiskChanged(!unwritten_);
}

// The model is told even when the state is the same; only the signal is kept for a real change.
void SheetDocument::setReadOnly(bool readOnly) {
  model_->setReadOnly(readOnly);
  if (readOnly == readOnly_) return;
  readOnly_ = readOnly;
  emit readOnlyChanged(readOnly_);
}

// Signals on every call, also when nothing changed, unlike the two setters above. The last
// problem's text stays when writes are allowed again.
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
  // Two kinds of text are taken. Lines copied from the view are pasted as a whole or refused, and
  // the model reports the row they went to; any other text is a block laid from the given cell, of
  // which single cells may be refused while the rest stays.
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
  // Without a chosen cell the block goes below the last row: with 12 rows, row -1 and column -1
  // become row 12 and column 0.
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

// The absolute path makes one file one entry however it was named. It is removed before it is put
// in front, so opening c from the list a, b, c gives c, a, b, and only the oldest entries fall off
// the end.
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

// Without a file nothing is handed in; adopt() does it once the sheet has one. Results come back
// later, so the former ones stay until then.
void SheetDocument::submitFit() {
  if (file_.isNull()) return;
  fit_->submit(model_->sheet(), checkWanted_, periodogramMoon_);
}

// False while a newer sheet is still being fitted, so that old results can be told from current
// ones.
bool SheetDocument::resultsCurrent() const { return lastResults_ && lastResults_->generation == fit_->latest(); }

// The model gets its outliers and check before resultsUpdated goes out, so a listener that looks
// at the model finds the marks of the same fit. Outlier lines are filed by the fit's own moon, not
// by its place in the list.
void SheetDocument::fitFinished(std::shared_ptr<const FitResults> results) {
  lastResults_ = results;
  periodograms_.clear();
  for (analysis::Moon moon : analysis::kAllMoons) periodograms_[moon] = results->periodograms[analysis::MoonIndex(moon)];
  std::array<std::vector<int>, analysis::kMoonCount> outliers;
  for (const auto& fit : results->report.moons) outliers[analysis::MoonIndex(fit.moon)] = fit.outlierLines;
  model_->setOutliers(outliers);
  // A run without the check has nothing to give the model here.
  if (results->checked) model_->setCheck(results->check);
  emit resultsUpdated(results);
  emitPeriodogram();
}

// No new fit is asked for, as the choice of moon changes only what is shown; the next one handed
// in carries the new choice.
void SheetDocument::setPeriodogramMoon(analysis::Moon moon) {
  if (moon == periodogramMoon_) return;
  periodogramMoon_ = moon;
  emitPeriodogram();
}

void SheetDocument::emitPeriodogram() {
  // Before the first result there is nothing to send; fitFinished() calls this again with the moon
  // chosen by then.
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
