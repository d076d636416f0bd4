/*
 * Keeps a list of the sheets in one folder in step with the files on disk. Folder and file events
 * start a short one-shot timer, a second timer repeats at a fixed interval, and both end in
 * rescan, which compares the directory with the lists, reads what is new or changed and emits
 * signals for each row. Sheets live in groups_ and the names of other CSV files in skipped_, both
 * in name order. Each list has a stamp list with the same indexes, so the two must be changed
 * together.
 */
#include "classview/classfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>
#include <map>

namespace classview {

namespace {

// A change event comes while a program is still writing; the files are read
// this long after the last event.
constexpr int kSettleMs = 150;

}  // namespace

// Both timers are only set up here; nothing runs until setWatching or scheduleRescan starts them.
// As children of this object they are deleted with it.
ClassFolder::ClassFolder(QObject* parent) : QObject(parent) {
  timer_ = new QTimer(this);
  timer_->setInterval(kRescanMs);
  connect(timer_, &QTimer::timeout, this, &ClassFolder::rescan);
  soon_ = new QTimer(this);
  soon_->setSingleShot(true);
  soon_->setInterval(kSettleMs);
  connect(soon_, &QTimer::timeout, this, &ClassFolder::rescan);
}

ClassFolder::~ClassFolder() = default;

// A path that is no folder returns false before anything is touched, so the folder already open
// stays open and watched.
bool ClassFolder::open(const QString& folder) {
  const QFileInfo info(folder);
  if (!info.isDir()) return false;
  const bool watching = timer_->isActive();
  // The watcher is bound to the old folder, so it is dropped here and built anew for the new one
  // once rescan has filled the lists.
  setWatching(false);
  // Removed from the back, so the indexes of the rows still to go stay valid for the listeners.
  for (int i = static_cast<int>(groups_.size()) - 1; i >= 0; --i) {
    emit groupAboutToBeRemoved(i);
    groups_.erase(groups_.begin() + i);
    groupStamps_.erase(groupStamps_.begin() + i);
    emit groupRemoved(i);
  }
  skipped_.clear();
  skippedStamps_.clear();
  folder_ = info.absoluteFilePath();
  rescan();
  if (watching) setWatching(true);
  emit skippedChanged();
  emit changed();
  return true;
}

int ClassFolder::indexOf(const QString& fileName) const {
  const std::string name = fileName.toStdString();
  for (std::size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].fileName == name) return static_cast<int>(i);
  return -1;
}

bool ClassFolder::isGroupFile(const QString& path) const {
  const QFileInfo target(path);
  // A missing file has an empty canonical path, which would equal that of a listed sheet deleted
  // since the last scan; hence the test for existence first.
  if (folder_.isEmpty() || !target.exists()) return false;
  // Canonical paths resolve links and relative parts, so another spelling of the same file still
  // matches.
  const QString canonical = target.canonicalFilePath();
  for (const GroupSheet& g : groups_)
    if (QFileInfo(QDir(folder_).filePath(QString::fromStdString(g.fileName))).canonicalFilePath() == canonical)
      return true;
  return false;
}

void ClassFolder::setWatching(bool watch) {
  if (!watch) {
    timer_->stop();
    // Stops a rescan that an earlier event has already scheduled.
    soon_->stop();
    delete watcher_;
    watcher_ = nullptr;
    return;
  }
  if (folder_.isEmpty()) return;
  if (!watcher_) {
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &ClassFolder::scheduleRescan);
    // A sheet written in place changes no entry of the folder: its own event.
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &ClassFolder::scheduleRescan);
    watcher_->addPath(folder_);
    watchFiles();
  }
  timer_->start();
}

// Starting a running timer begins its wait again: events at 0, 100 and 200 ms give one rescan at
// about 350 ms.
void ClassFolder::scheduleRescan() { soon_->start(); }

// Adds the listed files that are not being watched. Qt stops watching a file once it is removed or
// renamed, so one that was replaced by a new file has to be added again. Skipped files are
// included because a later write may turn them into sheets.
void ClassFolder::watchFiles() {
  if (!watcher_) return;
  const QStringList watched = watcher_->files();
  QStringList wanted;
  for (const GroupSheet& g : groups_) wanted << QDir(folder_).filePath(QString::fromStdString(g.fileName));
  for (const QString& name : skipped_) wanted << QDir(folder_).filePath(name);
  QStringList add;
  for (const QString& path : wanted)
    if (!watched.contains(path)) add << path;
  if (!add.isEmpty()) watcher_->addPaths(add);
}

// Returns true when a row went away or a file was read, even if its content proved the same. A
// skipped name that disappears is reported by skippedChanged alone.
bool ClassFolder::rescan() {
  if (folder_.isEmpty()) return false;
  // The folder as it stands: every *.csv file (letter case aside) by name.
  std::map<std::string, QFileInfo> present;
  const QDir dir(folder_);
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Readable | QDir::Hidden, QDir::Name)) {
    if (!info.fileName().endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) continue;
    present.emplace(info.fileName().toStdString(), info);
  }
  bool any = false;

  // Gone: rows and skipped names whose files are no longer there.
  for (int i = static_cast<int>(groups_.size()) - 1; i >= 0; --i) {
    if (present.count(groups_[static_cast<std::size_t>(i)].fileName)) continue;
    emit groupAboutToBeRemoved(i);
    groups_.erase(groups_.begin() + i);
    groupStamps_.erase(groupStamps_.begin() + i);
    emit groupRemoved(i);
    any = true;
  }
  bool skippedTouched = false;
  for (int i = static_cast<int>(skipped_.size()) - 1; i >= 0; --i) {
    if (present.count(skipped_[i].toStdString())) continue;
    skipped_.removeAt(i);
    skippedStamps_.erase(skippedStamps_.begin() + i);
    skippedTouched = true;
  }

  // New or changed: read again when the size or the modification time differs.
  for (const auto& [name, info] : present) {
    Stamp stamp{info.size(), info.lastModified()};
    const QString qname = QString::fromStdString(name);
    const int row = indexOf(qname);
    const auto skippedAt = skipped_.indexOf(qname);
    // A matching stamp is enough only if it had settled. A file read very soon after its last
    // write could be written again with the same size and time, so it is read on each rescan until
    // its time is at least kTrustAfterMs old.
    auto trusted = [&](const Stamp& known) { return known.settled && known.sameFile(stamp); };
    if (row >= 0 && trusted(groupStamps_[static_cast<std::size_t>(row)])) continue;
    if (skippedAt >= 0 && trusted(skippedStamps_[static_cast<std::size_t>(skippedAt)])) continue;
    stamp.settled = stamp.modified.msecsTo(QDateTime::currentDateTimeUtc()) >= kTrustAfterMs;
    // The stamp was taken before this read, so a write that comes during it shows up as a
    // difference at the next rescan.
    GroupSheet group = ReadGroupSheet(info.absoluteFilePath().toStdString(), name);
    any = true;
    if (skippedAt >= 0) {
      // Taken out first in either case; a file that is still no sheet is put back below with its
      // new stamp.
      skipped_.removeAt(skippedAt);
      skippedStamps_.erase(skippedStamps_.begin() + skippedAt);
      skippedTouched = true;
    }
    if (group.kind == FileKind::NotASheet) {
      if (row >= 0) {
        emit groupAboutToBeRemoved(row);
        groups_.erase(groups_.begin() + row);
        groupStamps_.erase(groupStamps_.begin() + row);
        emit groupRemoved(row);
      }
      // Kept in name order.
      const auto at = std::lower_bound(skipped_.begin(), skipped_.end(), qname,
                                       [](const QString& a, const QString& b) { return a.toStdString() < b.toStdString(); });
      // Kept as a number because the insertion invalidates the iterator and the stamp needs the
      // same place.
      const auto index = at - skipped_.begin();
      skipped_.insert(index, qname);
      skippedStamps_.insert(skippedStamps_.begin() + index, stamp);
      skippedTouched = true;
    } else if (row >= 0) {
      // The name is unchanged, so the row keeps its place in the order.
      groups_[static_cast<std::size_t>(row)] = std::move(group);
      groupStamps_[static_cast<std::size_t>(row)] = stamp;
      emit groupChanged(row);
    } else {
      const auto at = std::lower_bound(groups_.begin(), groups_.end(), name,
                                       [](const GroupSheet& g, const std::string& n) { return g.fileName < n; });
      const int index = static_cast<int>(at - groups_.begin());
      emit groupAboutToBeInserted(index);
      groups_.insert(groups_.begin() + index, std::move(group));
      // Inserted before groupInserted goes out, so listeners find both lists at equal length.
      groupStamps_.insert(groupStamps_.begin() + index, stamp);
      emit groupInserted(index);
    }
  }
  if (any) watchFiles();
  if (skippedTouched) emit skippedChanged();
  if (any) emit changed();
  return any;
}

}  // namespace classview
