// The whole program in a fresh working folder of its own: the application
// object as the program makes it, started by the test and ended with it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/exerciseapplication.h"
#include "shell/mainwindow.h"
#include "tests/support/mainwindowaccess.h"
#include "tests/support/workingfolder.h"

namespace testsupport {

class ProgramTest : public ::testing::Test {
 protected:
  void TearDown() override { EndProgram(); }

  // Copies the program's pictures, help texts and reminder into the folder.
  void AddProgramFiles() const;

  // The application object, made on first use but not started.
  app::ExerciseApplication& App();
  // Makes and starts the application object and lets the window system
  // catch up; fails the test when no main window came up.
  void StartProgram();
  // Destroys the application object and its windows, then lets the window
  // system catch up.
  void EndProgram();

  shell::MainWindow& Main() const { return *static_cast<shell::MainWindow*>(app_->MainWindow()); }
  // The main window's state (its records, flags and link to the view).
  MainWindowTestAccess MainState() const { return MainWindowTestAccess(Main()); }
  bool MainDestroyed() const { return app_->MainWindowDestroyed(); }

  WorkingFolder folder_;
  std::unique_ptr<app::ExerciseApplication> app_;
};

}  // namespace testsupport
