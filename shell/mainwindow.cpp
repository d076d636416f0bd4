#include "shell/mainwindow.h"

#include <cstring>

#include "options/optionsfile.h"
#include "platform/constants.h"
#include "resources/commandids.h"

namespace {

constexpr const char* kMainTitle = "RUXA Exercise - Taldris";
// A pop-up window with caption and sizing border, without system menu and
// without minimize and maximize boxes.
constexpr std::uint32_t kMainStyle = 0x80C40000;
constexpr int kClientWidth = 635;
constexpr int kClientHeight = 436;

void ClearNames(LoginRecord& login) {
  for (auto& name : login.names) name.fill('\0');
}

}  // namespace

MainWindow::MainWindow() : platform::Window(nullptr, kMainTitle) {
  attr.style = kMainStyle;
  attr.x = 0;
  attr.y = 0;
  SetClientSize(kClientWidth, kClientHeight);
  attr.menu = "MAIN_MENU";
  classInfo.icon = "ICON_2";
  classInfo.redrawOnSize = true;

  ClearNames(login);
  login.tableNumber.fill('\0');
  if (!LoadOptions(options)) {
    SetDefaultOptions(options);
    SaveOptions(options);
  }
  ClearNames(login);
  static_assert(sizeof(options.TableNumber) == kLoginTableNumberSize);
  std::memcpy(login.tableNumber.data(), options.TableNumber, kLoginTableNumberSize);
  login.tableNumber[kLoginTableNumberSize - 1] = '\0';
  observationWindow = nullptr;
  loggedIn = false;
  started = false;

  BindCommand(kCmLogIn, [this] { CmLogIn(); });
  BindCommand(kCmStart, [this] { CmStart(); });
  BindCommand(kCmQuit, [this] { CmQuit(); });
  BindCommand(kCmHelpOnHelp, [this] { CmHelpOnHelp(); });
  BindCommand(kCmHelpGettingStarted, [this] { CmHelpGettingStarted(); });
  BindCommand(kCmHelpTakingData, [this] { CmHelpTakingData(); });
  BindCommand(kCmHelpUser, [this] { CmHelpUser(); });
  BindCommand(kCmAbout, [this] { CmAbout(); });
  BindMessage(platform::kWmParentNotify, [this](platform::Message& m) { WmParentNotify(m); });
  // The window has no close box of its own; a close request from the desktop
  // asks the same question as Quit.
  BindMessage(platform::kWmClose, [this](platform::Message&) { CmQuit(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::WmParentNotify(platform::Message& message) {
  if (message.wParam == platform::kWmDestroy) observationWindow = nullptr;
}

void MainWindow::Paint(platform::DisplayContext&, const platform::PaintInfo&) {}
