#include "platform/application.h"

#include <QApplication>

#include "platform/focusstyle.h"
#include "platform/window.h"
#include "platform/windowimpl.h"

namespace platform {
namespace {

Application* gCurrent = nullptr;

}  // namespace

struct Runtime::Impl {
  std::unique_ptr<QApplication> app;
};

Runtime::Runtime(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  impl_->app = std::make_unique<QApplication>(argc, argv);
  // Buttons and check boxes show the keyboard focus plainly.
  QApplication::setStyle(detail::NewFocusFrameStyle());
  // The program ends when its main window is destroyed, not when the last
  // window happens to close.
  QApplication::setQuitOnLastWindowClosed(false);
}

Runtime::~Runtime() {
  // Destroyed windows still waiting for the event loop are deleted now.
  detail::FlushPendingDeletes();
}

Application::Application(std::string_view name) : name_(name) {
  gCurrent = this;
  if (QCoreApplication::instance()) QCoreApplication::setApplicationName(QString::fromUtf8(name_));
}

Application::~Application() {
  if (mainWindow_) {
    Window* main = mainWindow_;
    if (main->IsCreated()) {
      main->Destroy();
      detail::DeliverPaints();
      detail::FlushPendingDeletes();
    } else {
      mainWindow_ = nullptr;
      delete main;
    }
  }
  if (gCurrent == this) gCurrent = nullptr;
}

Application* Application::Current() { return gCurrent; }

Window* Application::MakeWindow(Window* window) {
  if (!window) return nullptr;
  if (!window->Create()) {
    if (window == mainWindow_) mainWindow_ = nullptr;
    // A window that destroyed itself while being created is deleted by the
    // platform already.
    if (!detail::WindowImpl::Of(*window)->deletePending) delete window;
    return nullptr;
  }
  return window;
}

void Application::SetMainWindow(Window* window) { mainWindow_ = window; }

void Application::Start(int showState) {
  InitMainWindow();
  if (!MakeWindow(mainWindow_)) {
    mainWindowDestroyed_ = true;
    return;
  }
  mainWindow_->Show(showState);
}

int Application::Run(int showState) {
  Start(showState);
  if (!mainWindow_ || mainWindowDestroyed_) return 0;
  looping_ = true;
  const int code = QApplication::exec();
  looping_ = false;
  detail::FlushPendingDeletes();
  return code;
}

void Application::MainWindowGone() {
  mainWindow_ = nullptr;
  mainWindowDestroyed_ = true;
  if (looping_) QCoreApplication::exit(0);
}

}  // namespace platform
