// The confirmation of a new instructor password: the instructor types the
// new password a second time before the options take it.
#pragma once

#include "options/optionsrecord.h"
#include "platform/dialog.h"

namespace options {

class PasswordConfirmDialog : public platform::Dialog {
 public:
  // `newPassword` is the zero-terminated password typed in the options
  // dialog (up to 16 characters); it must outlive the dialog.
  PasswordConfirmDialog(platform::Window* parent, const char* newPassword);

  // The retyped password matched the new one.
  bool accepted = false;
  // The user cancelled, or answered Cancel to the mismatch message.
  bool gaveUp = false;
  // The new password to match.
  const char* newPassword;
  // The text read from the edit field at OK, zero-terminated.
  char typedPassword[kMaxPasswordLength + 1] = {};

  void Ok() override;
  void Cancel() override;

 protected:
  void SetupWindow() override;
};

}  // namespace options
