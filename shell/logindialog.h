// The students' login: up to four names and the laboratory table number.
#pragma once

#include "platform/dialog.h"
#include "shell/loginrecord.h"

namespace shell {

class LoginDialog : public platform::Dialog {
 public:
  // Shows and edits `loginRecord`, which belongs to the caller.
  LoginDialog(platform::Window* parent, LoginRecord& loginRecord);

  // The record read at setup and written at OK.
  LoginRecord* loginRecord;
  // The users confirmed their entries (or that they entered nothing).
  bool done = false;
  // The table number the dialog showed when the run began, zero-terminated.
  char initialTableNumber[kLoginTableNumberSize] = {};

  void Ok() override;

 protected:
  void SetupWindow() override;
};

}  // namespace shell
