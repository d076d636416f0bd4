#include "shell/mainwindow.h"

#include <cstring>
#include <string>

#include "bitmaps/dibdraw.h"
#include "bitmaps/dibimage.h"
#include "options/optionsfile.h"
#include "options/optionstext.h"
#include "platform/constants.h"
#include "resources/commandids.h"
#include "resources/viewsize.h"
#include "shell/helpwindow.h"

namespace shell {

using namespace resources;

using options::FieldText;
using options::LoadOptions;
using options::PathInOptionsDirectory;
using options::RemoveLeftoverSaveFiles;
using options::SaveOptions;
using options::SetDefaultOptions;

namespace {

constexpr const char* kMainTitle = "RUXA Exercise - Taldris";
// A pop-up window with caption and sizing border, without system menu and
// without minimize and maximize boxes.
constexpr std::uint32_t kMainStyle =
    platform::kWsPopup | platform::kWsCaption | platform::kWsThickFrame;
constexpr int kClientWidth = kViewWidth;
constexpr int kClientHeight = kViewHeight;

// The longest bitmap path the window builds.
constexpr std::size_t kBitmapPathLimit = 92;
// More system-palette entries than this means the 256-colour pictures are used.
constexpr int kSixteenColors = 16;

void ClearNames(LoginRecord& login) {
  for (auto& name : login.names) name.fill('\0');
}

}  // namespace

MainWindow::MainWindow() : platform::Window(nullptr, kMainTitle) {
  attr.style = kMainStyle;
  attr.x = 0;
  attr.y = 0;
  SetClientSize(kClientWidth, kClientHeight);
  // Never smaller than the whole view, with Next and the readouts.
  SetMinimumClientSize(kClientWidth, kClientHeight);
  attr.menu = "MAIN_MENU";
  classInfo.icon = "ICON_2";
  classInfo.redrawOnSize = true;

  // What saves cut short left beside the options file goes first.
  RemoveLeftoverSaveFiles();
  if (!LoadOptions(options)) {
    SetDefaultOptions(options);
    SaveOptions(options);
  }
  ClearNames(login);
  static_assert(sizeof(options.TableNumber) == kLoginTableNumberSize);
  std::memcpy(login.tableNumber.data(), options.TableNumber, kLoginTableNumberSize);
  login.tableNumber[kLoginTableNumberSize - 1] = '\0';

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

int MainWindow::HelpWindowCount() const {
  // A help window being destroyed no longer counts: from its base's
  // destructor on it is a plain window.
  int count = 0;
  for (const platform::Window* child : Children()) {
    if (dynamic_cast<const HelpWindow*>(child)) ++count;
  }
  return count;
}

void MainWindow::WmParentNotify(platform::Message& message) {
  if (message.wParam == platform::kWmDestroy) observationWindow = nullptr;
}

void MainWindow::Paint(platform::DisplayContext& dc, const platform::PaintInfo&) {
  uses256Colors = dc.SystemPaletteEntries(0, 20) > kSixteenColors;
  if (loggedIn) {
    dc.FillRect(platform::Rect{0, 0, kClientWidth, kClientHeight}, platform::StockBrush::LightGray);
  }
  // The pictures are read from the options' directory; a bare name from the
  // current one.
  const std::string_view name =
      !loggedIn ? FieldText(uses256Colors ? options.LogoBitmap256 : options.LogoBitmap16)
                : FieldText(uses256Colors ? options.TitleBitmap256 : options.TitleBitmap16);
  const std::string path = PathInOptionsDirectory(options, name, kBitmapPathLimit);

  // Read from its file on every paint: an instructor's new picture shows at once.
  bitmaps::DibImage image;
  bitmaps::LoadDibImage(path, image);
  if (image.loaded) {
    bitmaps::DrawDibImage(dc, 0, 0, kClientWidth, kClientHeight, image);
    bitmaps::FreeDibImage(image);
  } else {
    bitmaps::ShowBitmapFileError(this, path, image.ioResult);
  }
}

}  // namespace shell
