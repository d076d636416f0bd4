/*
 * Has the new password typed again and leaves the outcome in two flags for the caller to read
 * after Execute. A mismatch goes on to the base class's Ok just as a match does.
 */
#include "options/passwordconfirmdialog.h"

#include <cstring>

#include "platform/constants.h"
#include "platform/itemtext.h"
#include "platform/messagebox.h"
#include "platform/utf8text.h"
#include "resources/controlids.h"

namespace options {

using namespace resources;

PasswordConfirmDialog::PasswordConfirmDialog(platform::Window* parent, const char* password)
    : platform::Dialog(parent, "PWCONF_DIALOG"), newPassword(password) {}

void PasswordConfirmDialog::SetupWindow() {
  platform::Dialog::SetupWindow();
  platform::SetItemText(*this, kIdPasswordField, "", 0);
}

void PasswordConfirmDialog::Ok() {
  platform::GetItemText(*this, kIdPasswordField, typedPassword, sizeof typedPassword);
  // Both texts are converted to UTF-8 first, so a difference in encoding alone is no mismatch.
  accepted = platform::TextAsUtf8(typedPassword) == platform::TextAsUtf8(newPassword);
  if (!accepted) {
    platform::MessageBeep(0);
    const int answer = platform::MessageBox(
        this, "Password Change Not Confirmed!\r\nReEnter new PW on Options Dialog",
        "Password Not Changed!", platform::kMbOkCancel | platform::kMbIconStop);
    // Answering OK leaves both flags false, which StartupDialog turns into a false done.
    gaveUp = answer == platform::kIdCancel;
  }
  platform::Dialog::Ok();
}

void PasswordConfirmDialog::Cancel() {
  gaveUp = true;
  EndDialog(platform::kIdCancel);
}

}  // namespace options
