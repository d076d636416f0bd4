// The application object and the runtime it runs in.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Window;

// The process-wide runtime of the window system: one per program, made
// before anything else of the platform is used.
class Runtime {
 public:
  Runtime(int& argc, char** argv);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class Application {
 public:
  explicit Application(std::string_view name);
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  const std::string& Name() const { return name_; }
  static Application* Current();

  // Puts a constructed window on the screen and returns it, or deletes it and
  // returns none when it could not be created.
  Window* MakeWindow(Window* window);

  // Runs the program: makes and shows the main window, then handles messages
  // until the main window is destroyed. Returns the exit code.
  int Run(int showState = 1);

  // For tests: makes and shows the main window without running the loop.
  void Start(int showState = 1);

  Window* MainWindow() const { return mainWindow_; }
  bool MainWindowDestroyed() const { return mainWindowDestroyed_; }

 protected:
  // The hook that constructs the main window and hands it over with
  // SetMainWindow.
  virtual void InitMainWindow() = 0;
  void SetMainWindow(Window* window);

 private:
  friend class Window;
  void MainWindowGone();

  std::string name_;
  Window* mainWindow_ = nullptr;
  bool mainWindowDestroyed_ = false;
  bool looping_ = false;
};

}  // namespace platform
