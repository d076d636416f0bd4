/*
 * Hands the platform base class a new shell window, keeping no pointer itself.
 */
#include "app/exerciseapplication.h"

#include "shell/mainwindow.h"

namespace app {

void ExerciseApplication::InitMainWindow() { SetMainWindow(new shell::MainWindow()); }

}  // namespace app
