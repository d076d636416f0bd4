#include "notebook/sheetloader.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <istream>
#include <streambuf>
#include <thread>

namespace notebook {
namespace {

// The bytes read from the file or parsed at a time between looks at the
// cancel flag and updates of the count.
constexpr qint64 kChunkBytes = 64 * 1024;
// How often the window hears of the progress, milliseconds.
constexpr int kProgressIntervalMs = 50;

// A stream over bytes in memory that hands them to the reader a chunk at a
// time, counting them, and ends early once the load is cancelled.
class ChunkedBuffer : public std::streambuf {
 public:
  ChunkedBuffer(const QByteArray& bytes, std::atomic<qint64>* done, const std::atomic<bool>* cancelled)
      : bytes_(bytes), done_(done), cancelled_(cancelled) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (cancelled_ && cancelled_->load()) return traits_type::eof();
    const qint64 size = bytes_.size();
    if (next_ >= size) return traits_type::eof();
    char* begin = const_cast<char*>(bytes_.constData()) + next_;
    const qint64 length = std::min(kChunkBytes, size - next_);
    next_ += length;
    if (done_) done_->fetch_add(length);
    setg(begin, begin, begin + length);
    return traits_type::to_int_type(*gptr());
  }

 private:
  const QByteArray& bytes_;
  std::atomic<qint64>* done_;
  const std::atomic<bool>* cancelled_;
  qint64 next_ = 0;
};

}  // namespace

std::optional<SheetLoader::Loaded> LoadSheetFile(const QString& path, analysis::ReadMode mode,
                                                 std::atomic<qint64>* done, const std::atomic<bool>* cancelled) {
  const auto stop = [&] { return cancelled && cancelled->load(); };
  SheetLoader::Loaded loaded;
  const std::string name = QFile::encodeName(path).toStdString();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    // The reader's own words for a file that cannot be opened.
    loaded.read = analysis::ReadSheetFile(name, mode);
    if (loaded.read.sheet) {  // readable a moment later: still not this time
      loaded.read.sheet.reset();
      loaded.read.error =
          analysis::SheetError{name, 0, "", 0, "cannot open the file: " + file.errorString().toStdString()};
    }
    return loaded;
  }
  // The bytes first, a chunk at a time; the sheet is then parsed from them,
  // so that the file is read once and its bytes kept as they were.
  QByteArray bytes;
  const qint64 expected = file.size();
  if (expected > 0) bytes.reserve(expected);
  for (;;) {
    if (stop()) return std::nullopt;
    const QByteArray chunk = file.read(kChunkBytes);
    if (chunk.isEmpty()) break;
    bytes += chunk;
    if (done) done->fetch_add(chunk.size());
  }
  if (file.error() != QFileDevice::NoError) {
    loaded.read.sheet.reset();
    loaded.read.error = analysis::SheetError{name, 0, "", 0, "the file could not be read to its end"};
    return loaded;
  }
  ChunkedBuffer buffer(bytes, done, cancelled);
  std::istream in(&buffer);
  loaded.read = analysis::ReadSheet(in, name, mode);
  if (stop()) return std::nullopt;
  loaded.bytes = std::move(bytes);
  return loaded;
}

SheetLoader::SheetLoader(QObject* parent) : QObject(parent) {}

SheetLoader::~SheetLoader() = default;

void SheetLoader::cancel() {
  if (loading_) cancelled_ = true;
}

std::optional<SheetLoader::Loaded> SheetLoader::load(const QString& path, analysis::ReadMode mode) {
  if (loading_) return std::nullopt;
  const qint64 size = QFileInfo(path).size();
  if (size < kWorkerBytes) return LoadSheetFile(path, mode);

  loading_ = true;
  cancelled_ = false;
  done_ = 0;
  const qint64 total = 2 * size;  // read, then parsed
  std::optional<Loaded> result;
  QEventLoop wait;
  std::thread worker([&] {
    result = LoadSheetFile(path, mode, &done_, &cancelled_);
    QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
  });
  QTimer tick;
  tick.setInterval(kProgressIntervalMs);
  connect(&tick, &QTimer::timeout, this, [&] { emit progress(std::min(done_.load(), total), total); });
  emit started(path, size);
  emit progress(0, total);
  tick.start();
  wait.exec();
  tick.stop();
  worker.join();
  const bool cancelled = cancelled_.exchange(false);
  loading_ = false;
  if (!cancelled) emit progress(total, total);
  emit finished();
  if (cancelled) return std::nullopt;
  return result;
}

void ShowLoadProgress(SheetLoader* loader, QWidget* window) {
  QObject::connect(loader, &SheetLoader::started, window, [loader, window](const QString& path, qint64) {
    constexpr int kSteps = 1000;
    auto* dialog = new QProgressDialog(QCoreApplication::translate("notebook::SheetLoader", "Opening %1…")
                                           .arg(QFileInfo(path).fileName()),
                                       QCoreApplication::translate("notebook::SheetLoader", "Cancel"), 0, kSteps,
                                       window);
    dialog->setObjectName(QStringLiteral("openProgress"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    QObject::connect(dialog, &QProgressDialog::canceled, loader, &SheetLoader::cancel);
    QObject::connect(loader, &SheetLoader::progress, dialog, [dialog](qint64 done, qint64 total) {
      dialog->setValue(total > 0 ? static_cast<int>(done * kSteps / total) : 0);
    });
    QObject::connect(loader, &SheetLoader::finished, dialog, [dialog] {
      dialog->hide();
      dialog->deleteLater();
    });
  });
}

}  // namespace notebook
