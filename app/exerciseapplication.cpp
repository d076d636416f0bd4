#include "app/exerciseapplication.h"

#include "shell/mainwindow.h"

void ExerciseApplication::InitMainWindow() { SetMainWindow(new shell::MainWindow()); }
