// The main window: the menu bar that leads into the whole exercise, the logo
// before the login and the title picture after it.
#pragma once

#include <memory>

#include "ephemeris/calendar.h"
#include "options/optionsrecord.h"
#include "platform/displaycontext.h"
#include "platform/window.h"
#include "shell/loginrecord.h"

namespace telescope {
class ObservationWindow;
}  // namespace telescope

// Defined by the tests (tests/support/mainwindowaccess.h).
struct MainWindowTestAccess;

namespace shell {

class MainWindow : public platform::Window {
 public:
  // Reads the options (writing the defaults when there are none) while the
  // window is being constructed, before anything is on the screen.
  MainWindow();
  ~MainWindow() override;

  // Help windows open over this window now (counted from its children). Each
  // new one takes the next place in the cascade, so the first place returns
  // once all are closed.
  int HelpWindowCount() const;

 protected:
  void Paint(platform::DisplayContext& dc, const platform::PaintInfo& info) override;

 private:
  // Tests read and set the state below through this accessor
  // (tests/support/mainwindowaccess.h).
  friend struct ::MainWindowTestAccess;

  // Menu commands.
  void CmLogIn();
  void CmStart();
  void CmQuit();
  void CmHelpOnHelp();
  void CmHelpGettingStarted();
  void CmHelpTakingData();
  void CmHelpUser();
  void CmAbout();
  // What a confirmed start dialog leads to: the first one creates the
  // telescope view, later ones move it to the new start instant.
  void StartConfirmed();
  // Forgets the telescope view when it is destroyed.
  void WmParentNotify(platform::Message& message);

  // The names and table number typed at the login.
  LoginRecord login;
  // The start date, time and interval last confirmed in the start dialog.
  ephemeris::ObsDateTime obsDateTime{};
  // The exercise options, the one live copy for the run.
  options::OptionsRecord options{};
  // The telescope view once Start has created it, else none.
  telescope::ObservationWindow* observationWindow = nullptr;
  // The display reported more than 16 system-palette entries at the last paint.
  bool uses256Colors = true;
  // The Log In command has completed.
  bool loggedIn = false;
  // Held only while the window redraws itself right after the login.
  std::unique_ptr<platform::DisplayContext> redrawDC;
  platform::PaintInfo redrawInfo;
  // A start date and time has been confirmed.
  bool started = false;
};

}  // namespace shell
