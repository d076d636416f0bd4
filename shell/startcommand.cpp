#include "ephemeris/calendar.h"
#include "options/startobsdialog.h"
#include "shell/mainwindow.h"

// The Start command: choose the start instant, then open or move the view.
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
