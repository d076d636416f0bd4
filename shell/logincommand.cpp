#include "shell/mainwindow.h"

// The Log In command: the login road to the telescope and, for the
// instructor, to the options.
void MainWindow::CmLogIn() {}
