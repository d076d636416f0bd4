#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "options/optionsfile.h"
#include "options/startupdialog.h"
#include "platform/clock.h"
#include "platform/displaycontext.h"
#include "resources/commandids.h"
#include "shell/logindialog.h"
#include "shell/mainwindow.h"
#include "shell/passworddialog.h"

namespace shell {

using namespace resources;

using options::RetrievePassword;
using options::StartupDialog;

// The Log In command: the login road to the telescope and, for the
// instructor, to the options.

namespace {

// The first name that leads to the instructor's password prompt, in any
// letter case.
constexpr std::string_view kInstructorName = "Supervisor";

// Whole-text comparison that ignores letter case; blanks count.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Runs a dialog again and again until `finished` says so. A dialog that
// cannot be shown at all (Execute gives -1) ends the loop instead of
// spinning for ever.
template <typename Finished>
void RunUntil(platform::Dialog& dialog, Finished finished) {
  while (!finished()) {
    if (dialog.Execute() == -1) break;
  }
}

}  // namespace

void MainWindow::CmLogIn() {
  LoginDialog loginDialog(this, login);
  RunUntil(loginDialog, [&] { return loginDialog.done; });

  if (EqualsIgnoringCase(login.names[0].data(), kInstructorName)) {
    const std::string password = RetrievePassword(options.PasswordCode, options.PasswordLength);
    PasswordDialog passwordDialog(this, password.c_str());
    RunUntil(passwordDialog, [&] { return passwordDialog.accepted || passwordDialog.gaveUp; });
    if (passwordDialog.accepted) {
      StartupDialog startupDialog(this, options);
      RunUntil(startupDialog, [&] { return startupDialog.done; });
      static_assert(sizeof(options.TableNumber) == kLoginTableNumberSize);
      std::memcpy(login.tableNumber.data(), options.TableNumber, kLoginTableNumberSize);
      login.tableNumber[kLoginTableNumberSize - 1] = '\0';
    }
  }

  // Whatever the outcome, the login is complete: Start opens, Log In closes.
  EnableMenuItem(kCmStart, true);
  EnableMenuItem(kCmLogIn, false);
  DrawMenuBar();
  loggedIn = true;
  // Show the title picture at once rather than at the next paint message.
  redrawDC = std::make_unique<platform::DisplayContext>(*this);
  Paint(*redrawDC, redrawInfo);
  redrawDC.reset();
  // The clouds of the telescope view are drawn from this generator.
  platform::Randomize();
}

}  // namespace shell
