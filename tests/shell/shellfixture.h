// The main window of the exercise in a fresh, empty folder of its own, with
// the program's pictures and texts copied in, and a scripted driver that
// answers its message boxes and dialogs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/testseam.h"
#include "shell/helpwindow.h"
#include "shell/mainwindow.h"
#include "tests/support/filebytes.h"
#include "tests/support/programfixture.h"
#include "tests/support/scripteddriver.h"
#include "tests/support/shotpath.h"

namespace shelltest {

namespace fs = std::filesystem;

class ShellTest : public testsupport::ProgramTest {
 protected:
  // The pictures keep the main window's paint free of error boxes.
  void SetUp() override { AddProgramFiles(); }
  void TearDown() override {
    // The hooks may refer to the test's locals, gone by now.
    platform::test::SetTextExtentOverride(nullptr);
    platform::SetFileFaultHook(nullptr);
    EndProgram();
  }

  // Starts the program: the main window with the default options.
  shell::MainWindow& StartMain() {
    StartProgram();
    return Main();
  }

  // Writes a file of the test's folder, making the folders it lies in.
  static void Write(const fs::path& name, const std::string& bytes) {
    if (name.has_parent_path()) fs::create_directories(name.parent_path());
    testsupport::WriteBytes(name, bytes);
  }

  // The help windows that belong to the main window now.
  std::vector<shell::HelpWindow*> HelpWindows() {
    std::vector<shell::HelpWindow*> found;
    if (!app_ || !app_->MainWindow()) return found;
    for (platform::Window* child : Main().Children()) {
      if (auto* help = dynamic_cast<shell::HelpWindow*>(child)) found.push_back(help);
    }
    return found;
  }

  // Chooses a Help command and returns the one help window it opened; none,
  // with the failure reported, when the command opened none or several.
  shell::HelpWindow* OpenHelp(shell::MainWindow& main, int command) {
    EXPECT_TRUE(platform::test::ChooseMenu(main, command));
    platform::test::ProcessEvents();
    const std::vector<shell::HelpWindow*> windows = HelpWindows();
    EXPECT_EQ(windows.size(), 1u);
    return windows.size() == 1 ? windows.front() : nullptr;
  }

  // The application object is ended in TearDown, while the driver still
  // lives: any box the teardown of the windows shows still reaches it.
  testsupport::ScriptedDriver driver;
};

}  // namespace shelltest
