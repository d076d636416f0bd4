// taldris-notebook [SHEET]: the readings notebook. With a sheet it opens
// that sheet (a new one when no file has that name yet), else the one used
// last.
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QSettings>
#include <QStringList>

#include "notebook/mainwindow.h"
#include "notebook/sheetdocument.h"

#include "notebook/exportreport.h"

int main(int argc, char** argv) {
  if (notebook::IsExportReportCall(argc, argv)) return notebook::RunExportReport(argc, argv);
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Taldris"));
  QApplication::setApplicationName(QStringLiteral("Taldris Notebook"));
  QApplication::setApplicationVersion(QStringLiteral(TALDRIS_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("taldris-notebook"));
  // The icon the package installs into the desktop's icon theme.
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("taldris-notebook")));

  QSettings settings;
  notebook::MainWindow window(&settings);
  window.placeWindow();
  window.show();

  notebook::SheetDocument* document = window.document();
  const QStringList args = QApplication::arguments().mid(1);
  if (!args.isEmpty()) {
    if (QFileInfo::exists(args.front()))
      document->open(args.front());
    else
      document->create(args.front());
  } else {
    const QStringList recent = document->recentFiles();
    if (!recent.isEmpty() && QFileInfo::exists(recent.front())) document->open(recent.front());
  }
  return app.exec();
}
