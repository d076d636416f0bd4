// The four Help commands: each opens a help window over one of the
// options' help files.
#include <string_view>

#include "options/optionstext.h"
#include "platform/application.h"
#include "platform/constants.h"
#include "platform/messagebox.h"
#include "shell/helpwindow.h"
#include "shell/mainwindow.h"

namespace shell {

using options::FieldText;
using options::OptionsRecord;
using options::kFileNameSize;

namespace {

// What one Help command shows: the options' file name it takes, the help
// window's title, and the box shown when there is no help.
struct HelpCommand {
  char (OptionsRecord::*file)[kFileNameSize];
  const char* title;
  const char* noHelpText;
  const char* noHelpCaption;
};

constexpr HelpCommand kOnHelp{&OptionsRecord::OnHelpFile, "Help - On Help", "No Help Available",
                              "On Help"};
constexpr HelpCommand kGettingStarted{&OptionsRecord::StartHelpFile, "Help - Getting Started",
                                      "No Help Available", "Getting Started"};
constexpr HelpCommand kTakingData{&OptionsRecord::DataHelpFile, "Help - Taking Data",
                                  "No Help Available", "Taking Data"};
constexpr HelpCommand kUserHelp{&OptionsRecord::UserHelpFile, "Help - User Help",
                                "No User Help Available for this Exercise", "User Help"};

void ShowNoHelp(MainWindow& main, const HelpCommand& command) {
  platform::MessageBox(&main, command.noHelpText, command.noHelpCaption,
                       platform::kMbOk | platform::kMbIconExclamation);
}

// Opens a help window over the command's file, named exactly as in the
// options (relative to the current folder unless it names a folder itself).
void ShowHelp(MainWindow& main, const OptionsRecord& options, const HelpCommand& command) {
  const std::string_view name = FieldText(options.*command.file);
  if (name.empty()) {
    ShowNoHelp(main, command);
    return;
  }
  auto* window = new HelpWindow(&main, command.title, name);
  if (!window->fileOpened) {
    // Never created, so it is ours to delete; that takes it out of the
    // cascade again.
    delete window;
    ShowNoHelp(main, command);
    return;
  }
  platform::Window* shown = nullptr;
  if (platform::Application* app = platform::Application::Current()) {
    shown = app->MakeWindow(window);
  } else if (window->Create()) {
    shown = window;
  } else {
    delete window;
  }
  if (shown) shown->Show(platform::kSwShowNormal);
}

}  // namespace

void MainWindow::CmHelpOnHelp() { ShowHelp(*this, options, kOnHelp); }
void MainWindow::CmHelpGettingStarted() { ShowHelp(*this, options, kGettingStarted); }
void MainWindow::CmHelpTakingData() { ShowHelp(*this, options, kTakingData); }
void MainWindow::CmHelpUser() { ShowHelp(*this, options, kUserHelp); }

}  // namespace shell
