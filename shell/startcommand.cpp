// The Start command: choose the start instant, then open or move the view.
#include <utility>

#include "ephemeris/calendar.h"
#include "options/startobsdialog.h"
#include "platform/application.h"
#include "platform/constants.h"
#include "resources/commandids.h"
#include "shell/mainwindow.h"
#include "telescope/observationwindow.h"

namespace shell {

using namespace resources;

using telescope::MainWindowLink;
using telescope::ObservationWindow;
using options::StartObsDialog;

void MainWindow::CmStart() {
  if (!started) {
    // Until a start is confirmed, today at 0 h UT with a day's interval is
    // proposed.
    ephemeris::CurrentDateTime(obsDateTime);
    obsDateTime.time.hour = 0;
    obsDateTime.time.minute = 0;
    obsDateTime.time.second = 0.0f;
    obsDateTime.interval = 24.0f;
  }
  StartObsDialog dialog(this, obsDateTime);
  dialog.Execute();
  if (dialog.accepted) StartConfirmed();
}

void MainWindow::StartConfirmed() {
  started = true;
  if (observationWindow) {
    // A later start moves the existing view to the new start values.
    observationWindow->Restart(obsDateTime);
  } else {
    // The first start opens the view over the whole client area.
    MainWindowLink link;
    link.window = this;
    link.options = &options;
    link.uses256Colors = &uses256Colors;
    link.forgetView = [this] { observationWindow = nullptr; };
    auto* view = new ObservationWindow(std::move(link), "Take Readings",
                                       platform::kWsChild | platform::kWsVisible, obsDateTime);
    observationWindow =
        static_cast<ObservationWindow*>(platform::Application::Current()->MakeWindow(view));
  }
  if (!options.AllowRestart) {
    EnableMenuItem(kCmStart, false);
    DrawMenuBar();
  }
}

}  // namespace shell
