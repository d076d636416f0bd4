#include "shell/passworddialog.h"

#include <cstring>

#include "platform/constants.h"
#include "platform/itemtext.h"
#include "platform/messagebox.h"
#include "platform/utf8text.h"
#include "resources/controlids.h"

namespace shell {

using namespace resources;

namespace {

// Wrong passwords allowed before the prompt gives up.
constexpr std::int16_t kMaxAttempts = 3;

}  // namespace

PasswordDialog::PasswordDialog(platform::Window* parent, const char* expected)
    : platform::Dialog(parent, "PW_DIALOG"), expectedPassword(expected) {}

void PasswordDialog::SetupWindow() {
  platform::Dialog::SetupWindow();
  platform::SetItemText(*this, kIdPasswordField, "", 0);
}

void PasswordDialog::Ok() {
  ++attempts;
  platform::GetItemText(*this, kIdPasswordField, typedPassword, sizeof typedPassword);
  // A password stored on an older system may be Latin-1; what is typed is
  // UTF-8. Both are compared as the same characters.
  accepted = platform::TextAsUtf8(typedPassword) == platform::TextAsUtf8(expectedPassword);
  if (!accepted) {
    platform::MessageBeep(0);
    if (attempts >= kMaxAttempts) {
      platform::MessageBox(this, "Too Many Invalid Passwords!", "Options Access Denied!",
                           platform::kMbOk | platform::kMbIconStop);
      gaveUp = true;
    }
  }
  platform::Dialog::Ok();
}

void PasswordDialog::Cancel() {
  gaveUp = true;
  EndDialog(platform::kIdCancel);
}

}  // namespace shell
