// The class folder: the instructor's folder of the groups' sheets and what
// the class view knows of each `*.csv` file in it (classview/groupsheet.h),
// apart from any window. It reads the folder, then keeps up with it: a file
// added, renamed into place, changed or removed is noticed through the file
// system's change events and by a rescan every two seconds (a folder shared
// from another machine over NFS or SMB gives no events). A rescan compares
// each file's size and modification time and reads only the files that
// changed. Nothing here writes to the folder.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

#include "classview/classresult.h"
#include "classview/groupsheet.h"

class QFileSystemWatcher;
class QTimer;

namespace classview {

class ClassFolder : public QObject {
  Q_OBJECT

 public:
  // How often the folder is scanned without a change event, milliseconds.
  static constexpr int kRescanMs = 2000;

  explicit ClassFolder(QObject* parent = nullptr);
  ~ClassFolder() override;

  // Reads the folder's files; false (nothing read) when it is not a folder.
  bool open(const QString& folder);
  const QString& folder() const { return folder_; }

  // The sheets and the files that look like sheets but do not read, in file-name order.
  const std::vector<GroupSheet>& groups() const { return groups_; }
  // The files that are no group's sheet, by name, in file-name order.
  const QStringList& skipped() const { return skipped_; }
  // The class's mass over the groups as they stand.
  ClassResult result() const { return CombineGroups(groups_); }
  // The index of the group of this file name, or -1.
  int indexOf(const QString& fileName) const;
  // True when `path` names one of the groups' files (a sheet, or one that
  // does not read): no export may be written there.
  bool isGroupFile(const QString& path) const;

  // Follows the folder's changes (events and the periodic rescan) or stops.
  void setWatching(bool watch);
  // Looks at the folder now and reads what changed; true when anything did.
  bool rescan();

 signals:
  // Rows of groups(): before and after one is inserted at or removed from
  // `index`, and after the one at `index` was read again in place.
  void groupAboutToBeInserted(int index);
  void groupInserted(int index);
  void groupAboutToBeRemoved(int index);
  void groupRemoved(int index);
  void groupChanged(int index);
  // The list of skipped files changed.
  void skippedChanged();
  // After every rescan that changed anything (and after open()).
  void changed();

 private:
  // What a file looked like when it was last read. A file changed shortly
  // before it was read may change again with the same size and time (FAT
  // keeps times to two seconds, other machines' clocks differ): its stamp
  // is trusted only once it was read well after that time.
  struct Stamp {
    qint64 size = -1;
    QDateTime modified;
    bool settled = false;  // read at least kTrustAfterMs after `modified`
    bool sameFile(const Stamp& o) const { return size == o.size && modified == o.modified; }
  };
  static constexpr qint64 kTrustAfterMs = 3000;
  void scheduleRescan();
  // Adds the folder's sheets to the watched files (a file renamed away drops out by itself).
  void watchFiles();

  QString folder_;
  std::vector<GroupSheet> groups_;
  std::vector<Stamp> groupStamps_;  // parallel to groups_
  QStringList skipped_;
  std::vector<Stamp> skippedStamps_;  // parallel to skipped_
  QFileSystemWatcher* watcher_ = nullptr;
  QTimer* timer_ = nullptr;
  QTimer* soon_ = nullptr;  // a rescan shortly after a change event, once the writer is done
};

}  // namespace classview
