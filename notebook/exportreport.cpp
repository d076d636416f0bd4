#include "notebook/exportreport.h"

#include <QApplication>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/fit.h"
#include "analysis/sheet.h"
#include "notebook/report.h"
#include "notebook/wholefile.h"

namespace notebook {

namespace {

constexpr const char* kOption = "--export-report";
constexpr int kExitWritten = 0;
constexpr int kExitNotWritten = 2;
constexpr int kExitBadInput = 2;

// Qt's messages on standard error, less the offscreen platform's word that
// it passes no window's size hints on: the report has no window to size.
QtMessageHandler qtHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QStringLiteral("propagateSizeHints"))) return;
  if (qtHandler) qtHandler(type, context, message);
}

void Usage(const char* program) {
  std::fprintf(stderr, "usage: %s --export-report OUT.pdf SHEET\n", program);
}

}  // namespace

bool ExportReport(const QString& path, const analysis::Sheet& sheet, const analysis::FitReport& fit, QString* error) {
  return WriteThroughTemporary(
      path, [&](const QString& temporary, QString* why) { return WriteReportPdf(temporary, sheet, fit, why); },
      IsWholePdf, error);
}

bool IsExportReportCall(int argc, char** argv) { return argc >= 2 && std::strcmp(argv[1], kOption) == 0; }

int RunExportReport(int argc, char** argv) {
  const char* program = argc > 0 ? argv[0] : "taldris-notebook";
  if (!IsExportReportCall(argc, argv) || argc != 4) {
    Usage(program);
    return kExitBadInput;
  }
  const std::string out = argv[2];
  const std::string sheetPath = argv[3];
  // The sheet is read before anything of Qt starts, so a bad one is told
  // at once and nothing is written.
  const analysis::SheetReadResult read = analysis::ReadSheetFile(sheetPath);
  if (!read.sheet) {
    std::fprintf(stderr, "%s\n", read.error.Text().c_str());
    return kExitBadInput;
  }
  // No window is shown: without a platform chosen, Qt's offscreen one, which
  // needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qtHandler = qInstallMessageHandler(QuietHandler);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  const analysis::FitReport fit = analysis::FitSheet(*read.sheet);
  QString error;
  if (!ExportReport(QString::fromLocal8Bit(out.c_str()), *read.sheet, fit, &error)) {
    std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    return kExitNotWritten;
  }
  return kExitWritten;
}

}  // namespace notebook
