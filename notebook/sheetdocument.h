// The notebook's document: one readings sheet, its file and what hangs on
// it. It owns the table model and its undo stack, writes the sheet back into
// its file at every accepted change (in the form the file was read in, only
// what changed changed; opening writes nothing), stops writing when another
// program changed the file (the conflict, seen at once by watching the file
// and its folder), opens a sheet the user may not write read-only, keeps the
// list of sheets opened last, hands each version of the sheet to the fit and
// keeps the latest results and periodograms. It has no window: the window
// binds its signals and shows what they say.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include "analysis/sheetwriteback.h"

#include <map>
#include <memory>

#include "analysis/fit.h"
#include "analysis/sheet.h"
#include "notebook/fitrunner.h"
#include "notebook/sheetfile.h"

class QFileSystemWatcher;
class QSettings;
class QUndoStack;

namespace notebook {

class SheetLoader;
class SheetModel;

// What a paste into the sheet did.
struct PasteOutcome {
  QString message;       // for the status bar; empty when nothing was pasted
  bool refused = false;  // the message gives why something was not taken
  int row = -1;          // for readings copied from the telescope view: the row the last one went to
};

class SheetDocument : public QObject {
  Q_OBJECT

 public:
  // The number of sheets the recent list keeps.
  static constexpr int kRecentFileCount = 8;

  // `settings` keeps the recent list; it must outlive the document.
  explicit SheetDocument(QSettings* settings, QObject* parent = nullptr);
  ~SheetDocument() override;

  SheetModel* model() const { return model_; }
  QUndoStack* undoStack() const { return undo_; }
  FitRunner* fitRunner() const { return fit_; }
  // Reads the sheets opened; the window shows its progress and offers its Cancel.
  SheetLoader* loader() const { return loader_; }
  // The sheet as it stands.
  analysis::Sheet sheet() const;

  // Opens a readings sheet. A file that is not one is not opened: problem()
  // gives the reader's message and false is returned; the open sheet stays.
  // A big file is read by loader() while the window's events go on; when
  // that is cancelled, false is returned and the open sheet stays.
  bool open(const QString& path);
  // Starts a new sheet at `path`, with the group's notes and one row dated
  // today at 0 h UT, and writes it.
  bool create(const QString& path);
  // Writes the sheet as it stands to `path` and goes on there.
  bool saveAs(const QString& path);
  // Reads the sheet's file again, dropping what was typed since it changed.
  // A file that was deleted is not read: problem() says so.
  bool reload();

  // Where the first change made while no sheet is open starts one: the
  // documents folder (XDG_DOCUMENTS_DIR, else ~/Documents).
  void setFirstSheetFolder(const QString& folder) { firstSheetFolder_ = folder; }
  // The file a first sheet started on `day` takes in `folder`:
  // readings-YYYY-MM-DD.csv, or with -2, -3 … where that name is taken.
  static QString FirstSheetPath(const QString& folder, const QDate& day);

  // True when the file holds the sheet as it stands (also while no sheet is
  // open and nothing was typed): nothing is lost by closing.
  bool everythingOnDisk() const { return !unwritten_; }
  // True while the sheet's file may not be written by the user: every change
  // is refused (editRefused()) until Save As.
  bool readOnly() const { return readOnly_; }

  bool isOpen() const { return !file_.isNull(); }
  // The path as the user named it; empty while no sheet is open.
  const QString& path() const { return file_.path(); }
  // True while the file was changed by another program: nothing more is
  // written to it until Reload or Save As. conflictText() says so.
  bool writesStopped() const { return writesStopped_; }
  const QString& conflictText() const { return conflictText_; }
  // The last problem reported.
  const QString& lastProblem() const { return lastProblem_; }

  // Pastes clipboard text at the current cell (`row`, `column`; -1 for
  // none): readings copied from the telescope view go to their instants'
  // rows (and their moons' columns, or `column`); anything else is a block of
  // cells with its top left corner there (at the end for no current cell).
  PasteOutcome paste(const QString& text, int row, int column);

  // The sheets opened last, the latest first, as absolute paths.
  QStringList recentFiles() const;

  // Whether the fit also checks each reading against the sky; handing in
  // the sheet again when it changes.
  void setCheckWanted(bool check);
  bool checkWanted() const { return checkWanted_; }
  // The moon whose periodogram is wanted; periodogramChanged() follows.
  void setPeriodogramMoon(analysis::Moon moon);
  analysis::Moon periodogramMoon() const { return periodogramMoon_; }

  // The latest results (null until the first fit), and whether they are of
  // the sheet as it stands.
  std::shared_ptr<const FitResults> lastResults() const { return lastResults_; }
  bool resultsCurrent() const;

 signals:
  // A sheet was opened, created or read again; changed() follows.
  void opened();
  // The sheet's path is another (open, create, reload, Save As).
  void pathChanged(const QString& path);
  // After every accepted change of the sheet and after opening it.
  void changed();
  // Writes stopped (the file was changed by another program) or went on.
  void writesStoppedChanged(bool stopped, const QString& why);
  // everythingOnDisk() or readOnly() became another.
  void onDiskChanged(bool everythingOnDisk);
  void readOnlyChanged(bool readOnly);
  // A change was refused because the sheet is read-only; `text` says so.
  void editRefused(const QString& text);
  // Something went wrong that the user must be told of.
  void problem(const QString& title, const QString& text);
  // A line for the status bar.
  void status(const QString& text);
  void recentFilesChanged();
  // The fit of the latest sheet arrived (its outliers and check are already
  // marked in the model).
  void resultsUpdated(std::shared_ptr<const notebook::FitResults> results);
  // The periodogram of `moon` in the latest results.
  void periodogramChanged(analysis::Moon moon, const analysis::Periodogram& periodogram);

 private:
  void adopt(const QString& path, const analysis::Sheet& sheet, const QByteArray& bytes,
             analysis::SheetWriteBack writeBack);
  void sheetChanged();
  void writeNow();
  // The bytes the file takes for the sheet as it stands.
  QByteArray writtenBytes() const;
  bool startFirstSheet();
  void setUnwritten(bool unwritten);
  void setReadOnly(bool readOnly);
  void watch();
  void fileChangedOnDisk();
  QString changedText() const;
  void submitFit();
  void fitFinished(std::shared_ptr<const FitResults> results);
  void emitPeriodogram();
  void setWritesStopped(bool stopped, const QString& why = {});
  void report(const QString& title, const QString& text);
  void rememberRecent(const QString& path);

  QSettings* settings_;
  QUndoStack* undo_;
  SheetModel* model_;
  FitRunner* fit_;
  SheetLoader* loader_;
  SheetFile file_;
  // The file as it was opened (or started, or saved as), which every write
  // writes back into.
  analysis::SheetWriteBack writeBack_;
  QFileSystemWatcher* watcher_;
  QString firstSheetFolder_;
  bool unwritten_ = false;
  bool readOnly_ = false;
  bool writesStopped_ = false;
  QString conflictText_;
  QString lastProblem_;
  bool checkWanted_ = false;
  analysis::Moon periodogramMoon_ = analysis::Moon::Io;
  std::shared_ptr<const FitResults> lastResults_;
  // The periodograms of the latest results: the worker's, and others
  // computed here once each.
  std::map<analysis::Moon, analysis::Periodogram> periodograms_;
};

}  // namespace notebook
