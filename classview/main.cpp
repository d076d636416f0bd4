// taldris-class [FOLDER]: the instructors' class view of every group's
// readings sheet in a folder. With --csv or --export-report it writes the
// exports without a window (and without a display); --help prints the
// instructor's page.
#include <QApplication>
#include <QIcon>

#include <cstdio>

#include "classview/classwindow.h"
#include "classview/commandline.h"
#include "classview/helptext.h"

int main(int argc, char** argv) {
  const classview::CommandLine command = classview::ParseCommandLine(argc, argv);
  if (!command.error.empty()) {
    std::fprintf(stderr, "%s: %s\n(taldris-class --help tells how it is used)\n", argv[0], command.error.c_str());
    return classview::kExitBadInput;
  }
  if (command.help) {
    std::fputs(classview::InstructorHelp(), stdout);
    return classview::kExitDone;
  }
  if (command.version) {
    std::printf("taldris-class %s\n", TALDRIS_VERSION);
    return classview::kExitDone;
  }
  if (command.exportsOnly()) return classview::RunExports(command, argv[0]);

  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Taldris"));
  QApplication::setApplicationName(QStringLiteral("Taldris Class View"));
  QApplication::setApplicationVersion(QStringLiteral(TALDRIS_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("taldris-class"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("taldris-notebook")));
  classview::ClassWindow window;
  if (!command.folder.empty() && !window.openFolder(QString::fromLocal8Bit(command.folder.c_str()))) {
    std::fprintf(stderr, "%s: %s is not a folder\n", argv[0], command.folder.c_str());
    return classview::kExitBadInput;
  }
  window.show();
  return app.exec();
}
