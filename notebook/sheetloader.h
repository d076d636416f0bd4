// Reads a readings sheet's file away from the window's thread, so that a big
// sheet (100,000 rows is several megabytes) never freezes the window: the
// window's events go on while a worker reads and parses the file, progress
// is reported as it goes, and the read can be cancelled. Small files are
// read at once, without any of that.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <optional>

#include "analysis/sheet.h"

class QWidget;

namespace notebook {

class SheetLoader : public QObject {
  Q_OBJECT

 public:
  // Files at least this large (bytes) are read by the worker, with progress.
  static constexpr qint64 kWorkerBytes = 1 << 20;

  // A file read to its end.
  struct Loaded {
    analysis::SheetReadResult read;  // the sheet, or why it is not one (also a file that cannot be read)
    QByteArray bytes;                // the file's bytes as read, with the sheet
  };

  explicit SheetLoader(QObject* parent = nullptr);
  ~SheetLoader() override;

  // Reads and parses the file at `path`. A big file is read by a worker
  // while this returns only when it is done, processing the window's events
  // meanwhile; nullopt when cancel() was called before it finished. A load
  // asked for while one is running is refused (nullopt at once).
  // `mode` is the reader's (strict, or tolerant of cells that do not read).
  std::optional<Loaded> load(const QString& path, analysis::ReadMode mode = analysis::ReadMode::Strict);
  // True while a worker reads a file.
  bool loading() const { return loading_; }
  // Asks the running load to stop; its sheet is then dropped.
  void cancel();

 signals:
  // A worker began on `path`, `bytes` long.
  void started(const QString& path, qint64 bytes);
  // How far it is: `done` of `total` steps (reading, then parsing, the bytes).
  void progress(qint64 done, qint64 total);
  // The worker ended (read, refused or cancelled).
  void finished();

 private:
  bool loading_ = false;
  std::atomic<bool> cancelled_{false};
  std::atomic<qint64> done_{0};
};

// Shows each worker's load over `window` as a window-modal progress dialog
// named "openProgress", whose Cancel cancels the load.
void ShowLoadProgress(SheetLoader* loader, QWidget* window);

// Reads `path` in the calling thread: its bytes, then the sheet parsed from
// them in `mode`. `done` (when given) counts the bytes read and then those parsed; the
// read stops early, giving nullopt, once `cancelled` (when given) is set.
std::optional<SheetLoader::Loaded> LoadSheetFile(const QString& path,
                                                 analysis::ReadMode mode = analysis::ReadMode::Strict,
                                                 std::atomic<qint64>* done = nullptr,
                                                 const std::atomic<bool>* cancelled = nullptr);

}  // namespace notebook
