#include "classview/commandline.h"

#include <QApplication>
#include <QByteArray>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <cstring>

#include "classview/classfolder.h"
#include "classview/classcsv.h"
#include "classview/classreport.h"

namespace classview {

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine command;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string* into) {
      if (i + 1 >= argc || std::strlen(argv[i + 1]) == 0) {
        command.error = arg + " needs a file name";
        return;
      }
      if (!into->empty()) command.error = arg + " given twice";
      *into = argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      command.help = true;
    } else if (arg == "--version") {
      command.version = true;
    } else if (arg == "--csv") {
      value(&command.csvPath);
    } else if (arg == "--export-report") {
      value(&command.reportPath);
    } else if (arg.size() > 1 && arg[0] == '-') {
      command.error = "unknown option " + arg;
    } else if (!command.folder.empty()) {
      command.error = "one folder only (" + command.folder + ", " + arg + ")";
    } else {
      command.folder = arg;
    }
    if (!command.error.empty()) return command;
  }
  if (command.exportsOnly() && command.folder.empty()) command.error = "the exports need a FOLDER";
  return command;
}

namespace {

QString LocalPath(const std::string& path) { return QString::fromLocal8Bit(path.c_str()); }

// Writes the bytes through a temporary file renamed into place, so a reader
// never finds half a file and a failed write leaves the old one.
bool WriteCsv(const QString& path, const std::string& text, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
      !file.commit()) {
    *error = QStringLiteral("cannot write %1: %2").arg(QFileInfo(path).absoluteFilePath(), file.errorString());
    return false;
  }
  return true;
}

// Qt's messages on standard error, less the offscreen platform's word that
// it passes no window's size hints on: the exports have no window to size.
QtMessageHandler qtHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QStringLiteral("propagateSizeHints"))) return;
  if (qtHandler) qtHandler(type, context, message);
}

}  // namespace

int RunExports(const CommandLine& command, char* program) {
  const QString folderPath = LocalPath(command.folder);
  if (!QFileInfo(folderPath).isDir()) {
    std::fprintf(stderr, "%s: %s is not a folder\n", program, command.folder.c_str());
    return kExitBadInput;
  }
  // No window is shown: without a platform chosen, Qt's offscreen one, which
  // needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qtHandler = qInstallMessageHandler(QuietHandler);
  int qtArgc = 1;
  char* qtArgv[] = {program, nullptr};
  QApplication app(qtArgc, qtArgv);
  ClassFolder folder;
  if (!folder.open(folderPath)) {
    std::fprintf(stderr, "%s: %s is not a folder\n", program, command.folder.c_str());
    return kExitBadInput;
  }
  // A group's sheet is never overwritten, whatever the output's name.
  for (const std::string& out : {command.csvPath, command.reportPath}) {
    if (!out.empty() && folder.isGroupFile(LocalPath(out))) {
      std::fprintf(stderr, "%s: %s is a group's sheet of the folder; the class view never writes one\n", program,
                   out.c_str());
      return kExitBadInput;
    }
  }
  int code = kExitDone;
  QString error;
  if (!command.csvPath.empty() && !WriteCsv(LocalPath(command.csvPath), ClassCsv(folder.groups()), &error)) {
    std::fprintf(stderr, "%s: %s\n", program, error.toLocal8Bit().constData());
    code = kExitBadInput;
  }
  if (!command.reportPath.empty() &&
      !WriteClassReportPdf(LocalPath(command.reportPath), folder.folder(), folder.groups(), folder.skipped(), &error)) {
    std::fprintf(stderr, "%s: %s\n", program, error.toLocal8Bit().constData());
    code = kExitBadInput;
  }
  return code;
}

}  // namespace classview
