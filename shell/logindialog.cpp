#include "shell/logindialog.h"

#include <cstring>

#include "platform/constants.h"
#include "platform/itemtext.h"
#include "platform/messagebox.h"
#include "resources/controlids.h"

namespace shell {

using namespace resources;

namespace {

// Edit fields of the four names and of the table number.
constexpr std::int16_t kNameLimit = kStudentNameSize - 1;
constexpr std::int16_t kTableNumberLimit = kLoginTableNumberSize - 1;

// What the first name becomes when the users confirm that they entered nothing.
constexpr char kNotLoggedIn[] = "*** Student Did Not Log In Properly ***";
static_assert(sizeof kNotLoggedIn <= kStudentNameSize);

}  // namespace

LoginDialog::LoginDialog(platform::Window* parent, LoginRecord& record)
    : platform::Dialog(parent, "LOGIN"), loginRecord(&record) {}

void LoginDialog::SetupWindow() {
  platform::Dialog::SetupWindow();
  LoginRecord& record = *loginRecord;
  for (int i = 0; i < kStudentCount; ++i) {
    platform::SetItemText(*this, kIdStudentName1 + i, record.names[static_cast<std::size_t>(i)].data(), kNameLimit);
  }
  platform::SetItemText(*this, kIdLoginTableNumber, record.tableNumber.data(), kTableNumberLimit);
  std::memcpy(initialTableNumber, record.tableNumber.data(), kLoginTableNumberSize);
  initialTableNumber[kLoginTableNumberSize - 1] = '\0';
}

void LoginDialog::Ok() {
  // The record takes the typed values before any question is asked.
  LoginRecord& record = *loginRecord;
  bool noName = true;
  for (int i = 0; i < kStudentCount; ++i) {
    platform::GetItemText(*this, kIdStudentName1 + i, record.names[static_cast<std::size_t>(i)].data(),
                          kStudentNameSize);
    noName = noName && record.names[static_cast<std::size_t>(i)][0] == '\0';
  }
  platform::GetItemText(*this, kIdLoginTableNumber, record.tableNumber.data(), kLoginTableNumberSize);

  int answer;
  if (noName && std::strcmp(record.tableNumber.data(), initialTableNumber) == 0) {
    answer = platform::MessageBox(this, "You Didn't Enter Anything!", "No Input",
                                  platform::kMbOkCancel | platform::kMbIconExclamation);
  } else {
    answer = platform::MessageBox(this, "Have You Finished Logging In?", "Login Complete",
                                  platform::kMbYesNo | platform::kMbIconQuestion);
  }
  // Only the first box offers OK: the login ends, marked as improper.
  if (answer == platform::kIdOk) {
    std::memcpy(record.names[0].data(), kNotLoggedIn, sizeof kNotLoggedIn);
  }
  done = answer == platform::kIdOk || answer == platform::kIdYes;
  // No and Cancel close the dialog too; the caller shows it again.
  platform::Dialog::Ok();
}

}  // namespace shell
