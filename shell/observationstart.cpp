#include "shell/mainwindow.h"

#include "resources/commandids.h"

void MainWindow::StartConfirmed() {
  started = true;
  // The telescope view is created here, or moved to the new instant.
  if (!options.AllowRestart) {
    EnableMenuItem(kCmStart, false);
    DrawMenuBar();
  }
}
