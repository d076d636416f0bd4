// The About command: the About box with the program's version.
#include <string_view>

#include "shell/aboutdialog.h"
#include "shell/mainwindow.h"

namespace shell {

namespace {

// The version the About box shows: the project's version, set in the
// top-level CMakeLists.txt.
constexpr std::string_view kVersion = TALDRIS_VERSION;

}  // namespace

void MainWindow::CmAbout() {
  AboutDialog about(this, kVersion);
  about.Execute();
}

}  // namespace shell
