#include "shell/mainwindow.h"

// The Start command: choose the start instant, then open or move the view.
void MainWindow::CmStart() {}
