// The notebook's file on disk: every write replaces it whole and atomically,
// and before each write the notebook makes sure the file is still the one it
// last wrote, so it never overwrites another program's changes.
#pragma once

#include <QByteArray>
#include <QString>


namespace notebook {

// Writes `bytes` to `path` so that a reader sees either the old file or the
// new one, never a part: a temporary file with a unique name in the same
// folder is written, flushed to the disk and renamed over the real file.
// A path that is a symbolic link is followed, so the link stays a link and
// the file it points to is replaced. The file keeps its permissions; a new
// file gets the usual ones, and its owner and group where the user may give
// them. On failure `*error` says why and nothing changed.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error);

// How a write reached the file.
enum class WriteWay {
  Atomic,                    // a temporary file renamed over it: a reader sees the old or the new file
  InPlaceFolderNotWritable,  // written into the file itself: its folder takes no new file
  InPlaceHardLinks,          // written into the file itself: it has more than one name (hard links)
  InPlaceOwnership,          // written into the file itself: a new file could not keep its owner and group
};

// Writes `bytes` to the file at `path` the safest way the file and its
// folder allow: atomically (as WriteFileAtomically) where that keeps the
// file's links, owner and group; else into the file itself, flushed to the
// disk, and on a failed write `previous` (the file's former bytes, where
// known) written back. `*way` says which way was taken.
bool WriteSheetBytes(const QString& path, const QByteArray& bytes, QString* error, WriteWay* way = nullptr,
                     const QByteArray* previous = nullptr);

// Removes the temporary files a write cut short (by a kill or a power cut)
// left beside the sheet at `path`: those named as WriteFileAtomically names
// them and not touched for `minimumAgeSeconds`. Returns how many went.
int RemoveLeftoverTemporaries(const QString& path, int minimumAgeSeconds = 60);

// One sheet file and what the notebook last wrote to it or read from it.
class SheetFile {
 public:
  enum class WriteResult {
    Written,        // the file now holds the bytes
    ChangedOnDisk,  // another program changed or removed the file; nothing written
    Failed,         // the write itself failed (see the error text); the old file stands
  };

  explicit SheetFile(QString path = {});

  // The path as the user named it (a link stays a link).
  const QString& path() const { return path_; }
  bool isNull() const { return path_.isEmpty(); }

  // Remembers `bytes` as the file's known contents, with the size and
  // modification time it has on disk now (after the notebook read it).
  void adopt(const QByteArray& bytes);

  // True when the file on disk is no longer what the notebook last read or
  // wrote: another size, another modification time or other bytes, or gone.
  bool changedOnDisk() const;

  // Checks the file, then writes `bytes` (WriteSheetBytes) and remembers them.
  WriteResult write(const QByteArray& bytes, QString* error);
  // How the last write that succeeded reached the file.
  WriteWay lastWay() const { return lastWay_; }
  // True when the file exists and the user may not write it.
  bool readOnly() const;
  // True when the file existed when last adopted or written and is gone now.
  bool deleted() const;

  // The bytes last read or written.
  const QByteArray& knownBytes() const { return known_; }

 private:
  void stampNow();

  QString path_;
  QByteArray known_;
  bool stamped_ = false;   // false: the file did not exist when adopted
  qint64 size_ = -1;       // bytes on disk at the last read or write
  qint64 mtimeNs_ = 0;     // its modification time, ns since 1970
  WriteWay lastWay_ = WriteWay::Atomic;
};

}  // namespace notebook
