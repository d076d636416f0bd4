// The instructor's password prompt that guards the options.
#pragma once

#include <cstdint>

#include "options/optionsrecord.h"
#include "platform/dialog.h"

namespace shell {

class PasswordDialog : public platform::Dialog {
 public:
  // `expectedPassword` is the zero-terminated plain-text instructor password
  // (up to 16 characters); it must outlive the dialog.
  PasswordDialog(platform::Window* parent, const char* expectedPassword);

  // The typed password matched.
  bool accepted = false;
  // The user cancelled or the attempts are used up.
  bool gaveUp = false;
  // OK presses so far, over every run of this object.
  std::int16_t attempts = 0;
  // The password to match.
  const char* expectedPassword;
  // The text read from the edit field at OK, zero-terminated.
  char typedPassword[options::kMaxPasswordLength + 1] = {};

  void Ok() override;
  void Cancel() override;

 protected:
  void SetupWindow() override;
};

}  // namespace shell
