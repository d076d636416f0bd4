// The main window of the exercise in a fresh, empty folder of its own, with
// the program's pictures and texts copied in, and a scripted driver that
// answers its message boxes and dialogs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/file.h"
#include "platform/testseam.h"
#include "shell/helpwindow.h"
#include "shell/mainwindow.h"
#include "tests/support/scripteddriver.h"

namespace shelltest {

namespace fs = std::filesystem;

// The application object as the program makes it: it builds the MainWindow.
class ExerciseApp : public platform::Application {
 public:
  ExerciseApp() : platform::Application("Menu") {}

 protected:
  void InitMainWindow() override { SetMainWindow(new ::MainWindow()); }
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/taldris-shell-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(dir_);
    // The pictures keep the main window's paint free of error boxes.
    for (const auto& entry : fs::directory_iterator(TALDRIS_RUN_DIR)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".bmp" || ext == ".hlp" || ext == ".jup") {
        fs::copy_file(entry.path(), dir_ / entry.path().filename());
      }
    }
  }
  void TearDown() override {
    // The hooks may refer to the test's locals, gone by now.
    platform::test::SetTextExtentOverride(nullptr);
    platform::SetFileFaultHook(nullptr);
    app_.reset();
    platform::test::ProcessEvents();
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }

  // Starts the program: the main window with the default options.
  MainWindow& StartMain() {
    app_.emplace();
    app_->Start();
    platform::test::ProcessEvents();
    return Main();
  }
  MainWindow& Main() { return *static_cast<MainWindow*>(app_->MainWindow()); }
  bool MainDestroyed() const { return app_->MainWindowDestroyed(); }

  static void Write(const fs::path& name, const std::string& bytes) {
    if (name.has_parent_path()) fs::create_directories(name.parent_path());
    std::ofstream(name, std::ios::binary) << bytes;
  }

  // The help windows that belong to the main window now.
  std::vector<HelpWindow*> HelpWindows() {
    std::vector<HelpWindow*> found;
    if (!app_ || !app_->MainWindow()) return found;
    for (platform::Window* child : Main().Children()) {
      if (auto* help = dynamic_cast<HelpWindow*>(child)) found.push_back(help);
    }
    return found;
  }

  // Where pictures of windows go: the folder named by TALDRIS_SCREENSHOT_DIR,
  // else the test's own folder.
  std::string ShotPath(const std::string& name) const {
    const char* shots = std::getenv("TALDRIS_SCREENSHOT_DIR");
    const fs::path folder = shots && *shots ? fs::path(shots) : dir_;
    fs::create_directories(folder);
    return (folder / name).string();
  }

  // Declared before the application, so that it outlives it: any box the
  // teardown of the windows shows still reaches it.
  testsupport::ScriptedDriver driver;
  fs::path dir_, previous_;
  std::optional<ExerciseApp> app_;
};

}  // namespace shelltest
