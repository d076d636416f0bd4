// taldris-notebook [--new] [SHEET]: the readings notebook. With a sheet it
// opens that sheet (asking before it starts one where no file has that name
// yet; --new starts it without asking), else the one used last.
// taldris-notebook --export-report OUT.pdf SHEET writes the lab report
// without a window (notebook/exportreport.h).
//
// The command line is read before anything of Qt starts, so that --help and
// --version answer and a mistyped option is told also where there is no
// display, and no option is ever taken for a file's name.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QSettings>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <string>

#include "notebook/exportreport.h"
#include "notebook/mainwindow.h"
#include "notebook/sheetdocument.h"

namespace {

constexpr int kExitBadUsage = 2;

void PrintUsage(std::FILE* to, const char* program) {
  std::fprintf(to,
               "usage: %s [--new] [SHEET.csv]\n"
               "       %s --export-report OUT.pdf SHEET.csv\n"
               "\n"
               "The readings notebook of the moons of Jupiter lab.\n"
               "  SHEET.csv        the readings sheet to open; one that does not exist yet is\n"
               "                   started after asking (without one: the sheet used last)\n"
               "  --new SHEET.csv  start a new sheet there without asking\n"
               "  --export-report OUT.pdf SHEET.csv\n"
               "                   write the sheet's lab report without a window (exit code 0;\n"
               "                   2 with the reason on standard error)\n"
               "  --help           show this and exit\n"
               "  --version        show the version and exit\n",
               program, program);
}

// What the command line asks for.
struct Request {
  std::string sheet;        // empty: the sheet used last
  bool createNew = false;   // --new: start the sheet without asking
};

// Reads the command line; returns an exit code when the program ends here.
int ReadCommandLine(int argc, char** argv, Request* request) {
  const char* program = argc > 0 ? argv[0] : "taldris-notebook";
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionsEnd && (arg == "--help" || arg == "-h")) {
      PrintUsage(stdout, program);
      return 0;
    }
    if (!optionsEnd && arg == "--version") {
      std::printf("taldris-notebook %s\n", TALDRIS_VERSION);
      return 0;
    }
    if (!optionsEnd && arg == "--") {
      optionsEnd = true;
      continue;
    }
    if (!optionsEnd && arg == "--new") {
      request->createNew = true;
      continue;
    }
    if (!optionsEnd && arg.size() > 1 && arg.front() == '-') {
      std::fprintf(stderr, "%s: unknown option %s\n", program, arg.c_str());
      PrintUsage(stderr, program);
      return kExitBadUsage;
    }
    if (!request->sheet.empty()) {
      std::fprintf(stderr, "%s: one sheet at a time (%s and %s)\n", program, request->sheet.c_str(), arg.c_str());
      PrintUsage(stderr, program);
      return kExitBadUsage;
    }
    request->sheet = arg;
  }
  if (request->createNew && request->sheet.empty()) {
    std::fprintf(stderr, "%s: --new needs the new sheet's name\n", program);
    PrintUsage(stderr, program);
    return kExitBadUsage;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (notebook::IsExportReportCall(argc, argv)) return notebook::RunExportReport(argc, argv);
  Request request;
  if (const int exitCode = ReadCommandLine(argc, argv, &request); exitCode >= 0) return exitCode;

  // Qt gets no argument of ours.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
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
  if (!request.sheet.empty()) {
    window.openFromCommandLine(QFile::decodeName(QByteArray::fromStdString(request.sheet)), request.createNew);
  } else {
    const QStringList recent = document->recentFiles();
    if (!recent.isEmpty() && QFileInfo::exists(recent.front())) document->open(recent.front());
  }
  return app.exec();
}
