/*
 * Runs the dialogs through which a sheet is created, opened, copied or left, and passes the chosen
 * path to the document, which does the file work. New, open and open recent first go through
 * maySheetBeLeft, so a refusal there ends the command before the document is touched; that check
 * can itself run saveAs. No state is kept here beyond the pointers and the status callback.
 */
#include "notebook/filecommands.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include <utility>

#include "notebook/sheetdocument.h"

namespace notebook {
namespace {

const char* const kSheetFilter = "Readings sheets (*.csv);;All files (*)";

}  // namespace

// The window becomes the QObject parent and so deletes this object; the document is only pointed
// to and must outlive the commands run on it.
FileCommands::FileCommands(SheetDocument* document, QWidget* window, std::function<void(const QString&)> status)
    : QObject(window), document_(document), window_(window), status_(std::move(status)) {}

bool FileCommands::maySheetBeLeft(const QString& doing) {
  if (document_->everythingOnDisk()) return true;
  QMessageBox box(QMessageBox::Warning, tr("Readings not on disk"),
                  tr("%1 would lose readings that are not on disk.").arg(doing), QMessageBox::NoButton, window_);
  box.setObjectName(QStringLiteral("notOnDiskBox"));
  // With writes stopped the conflict explains the unsaved readings; otherwise the last problem
  // does.
  const QString why = document_->writesStopped() ? document_->conflictText() : document_->lastProblem();
  box.setInformativeText(
      tr("%1\n\nSave them under another name, discard them, or cancel and go back to the sheet.").arg(why));
  QPushButton* saveAsButton = box.addButton(tr("Save As…"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(tr("Discard"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(saveAsButton);
  // Escape or closing the box counts as Cancel, which falls through to the final false and keeps
  // the sheet.
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == discard) return true;
  // Leaving then depends on the result of saving: cancelling the file dialog gives false too, and
  // the sheet stays open.
  if (box.clickedButton() == saveAsButton) return saveAs();
  return false;
}

void FileCommands::askForNewSheet() {
  if (!maySheetBeLeft(tr("A new sheet"))) return;
  // A new sheet needs its file first: every reading is written to it at once.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QFileDialog dialog(window_, tr("New Readings Sheet"), folder, tr(kSheetFilter));
  dialog.setObjectName(QStringLiteral("newSheetDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension gets this one, so "night" becomes "night.csv".
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.selectFile(tr("readings.csv"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  document_->create(dialog.selectedFiles().front());
}

void FileCommands::open() {
  if (!maySheetBeLeft(tr("Opening another sheet"))) return;
  const QString folder = document_->isOpen() ? QFileInfo(document_->path()).absolutePath()
                                             : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString path = QFileDialog::getOpenFileName(window_, tr("Open Readings Sheet"), folder, tr(kSheetFilter));
  if (!path.isEmpty()) document_->open(path);
}

void FileCommands::openRecent(const QString& path) {
  if (!maySheetBeLeft(tr("Opening another sheet"))) return;
  document_->open(path);
}

bool FileCommands::saveAs() {
  // The dialog starts beside the open sheet, or in the documents folder when there is none.
  const QString folder = document_->isOpen() ? QFileInfo(document_->path()).absolutePath()
                                             : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QFileDialog dialog(window_, tr("Save Readings Sheet As"), folder, tr(kSheetFilter));
  dialog.setObjectName(QStringLiteral("saveAsDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  return document_->saveAs(dialog.selectedFiles().front());
}

void FileCommands::save() {
  if (!document_->isOpen()) {
    status_(tr("No sheet is open: type your names, or choose File > New or File > Open."));
    return;
  }
  if (document_->everythingOnDisk()) {
    status_(tr("Every change is already saved in %1").arg(document_->path()));
    return;
  }
  // Something is not on disk although changes are written as they are made, so another name is
  // offered instead of a retry; a cancelled dialog changes nothing here.
  saveAs();
}

void FileCommands::openFromCommandLine(const QString& path, bool createWithoutAsking) {
  if (QFileInfo::exists(path)) {
    document_->open(path);
    return;
  }
  if (!createWithoutAsking) {
    QMessageBox box(QMessageBox::Question, tr("New readings sheet"),
                    tr("%1 does not exist. Start a new readings sheet there?").arg(path), QMessageBox::NoButton, window_);
    box.setObjectName(QStringLiteral("createSheetBox"));
    QPushButton* create = box.addButton(tr("Create"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(create);
    box.exec();
    // Only Create goes on; Cancel or closing the box leaves without touching the document.
    if (box.clickedButton() != create) return;
  }
  document_->create(path);
}

}  // namespace notebook
