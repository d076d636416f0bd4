// The File menu's commands on the sheet's document and the questions they
// ask: before readings that are not on disk are left behind ("Save As…",
// "Discard" or "Cancel"), before a sheet named on the command line is
// started, where a new sheet or a copy goes; Save, which says where every
// change already is or offers Save As.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace notebook {

class SheetDocument;

class FileCommands : public QObject {
  Q_OBJECT

 public:
  // `window` parents the dialogs; `status` shows a line in its status bar.
  FileCommands(SheetDocument* document, QWidget* window, std::function<void(const QString&)> status);

  // True when the sheet may be left: everything is on disk, or the user
  // saved it under another name or chose to discard what is not on disk.
  // `doing` names what leaves it ("Closing the notebook").
  bool maySheetBeLeft(const QString& doing);
  // New: asks for the file's name, in the documents folder.
  void askForNewSheet();
  void open();
  void openRecent(const QString& path);
  // Save As: asks for the name; true when the sheet went there.
  bool saveAs();
  // Save: every change is already saved as it is made, so it says so, or,
  // with something not on disk, offers Save As.
  void save();
  // A sheet named on the command line: opened, or where no file has that
  // name, started after asking (at once with `createWithoutAsking`).
  void openFromCommandLine(const QString& path, bool createWithoutAsking);

 private:
  SheetDocument* document_;
  QWidget* window_;
  std::function<void(const QString&)> status_;
};

}  // namespace notebook
