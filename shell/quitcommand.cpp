// The Quit command: the instructor's reminder (or the plain question when
// there is none to show), then the end of the exercise on OK or Yes.
#include <cstddef>
#include <string>
#include <string_view>

#include "options/optionstext.h"
#include "platform/constants.h"
#include "platform/messagebox.h"
#include "shell/mainwindow.h"
#include "shell/reminderbox.h"

namespace shell {

using options::FieldText;

namespace {

constexpr const char* kQuitCaption = "** Exercise Finished? **";
constexpr const char* kQuitQuestion = "Do You Really Want to Quit this Exercise?";
// The longest reminder path, in characters.
constexpr std::size_t kMaxReminderPath = 92;

}  // namespace

void MainWindow::CmQuit() {
  int answer = 0;
  const std::string_view reminder = FieldText(options.ReminderFile);
  if (!reminder.empty()) {
    // The folder and the name are joined as they stand, without a separator.
    std::string path(FieldText(options.DirectoryPath));
    path += reminder;
    if (path.size() > kMaxReminderPath) path.resize(kMaxReminderPath);
    answer = ReminderBox(this, path, kQuitCaption, platform::kMbOkCancel | platform::kMbIconStop);
  }
  if (reminder.empty() || answer == kReminderNoMemory || answer == kReminderOpenFailed) {
    answer = platform::MessageBox(this, kQuitQuestion, kQuitCaption,
                                  platform::kMbYesNo | platform::kMbIconStop);
  }
  if (answer == platform::kIdYes || answer == platform::kIdOk) Destroy();
}

}  // namespace shell
