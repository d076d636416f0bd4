#include "shell/mainwindow.h"

#include "platform/constants.h"
#include "platform/messagebox.h"

// The Help commands, the About box and the quit confirmation.

void MainWindow::CmHelpOnHelp() {}
void MainWindow::CmHelpGettingStarted() {}
void MainWindow::CmHelpTakingData() {}
void MainWindow::CmHelpUser() {}
void MainWindow::CmAbout() {}

void MainWindow::CmQuit() {
  const int answer = platform::MessageBox(this, "Do You Really Want to Quit this Exercise?",
                                          "** Exercise Finished? **",
                                          platform::kMbYesNo | platform::kMbIconStop);
  if (answer == platform::kIdYes || answer == platform::kIdOk) Destroy();
}
