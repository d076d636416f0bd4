// A modal driver that plays a script: each dialog run and message box the
// program shows takes the next step of the script. Anything the script did
// not expect is a test failure.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/testseam.h"

namespace testsupport {

using platform::test::DialogSession;
using platform::test::MessageBoxCall;

class ScriptedDriver : public platform::test::ModalDriver {
 public:
  using DialogStep = std::function<void(DialogSession&)>;
  using BoxCheck = std::function<void(const MessageBoxCall&)>;

  // Installs itself; the destructor uninstalls it and fails the test when
  // steps were left unused.
  ScriptedDriver();
  ~ScriptedDriver() override;

  // Expects a run of the dialog made from `templateName`; `step` works it
  // and must end it.
  ScriptedDriver& Dialog(const std::string& templateName, DialogStep step);
  // Expects a message box and answers it with the button `answer`.
  ScriptedDriver& Box(int answer, BoxCheck check = {});
  // Expects a message box with this text and caption, answered with `answer`.
  ScriptedDriver& Box(const std::string& text, const std::string& caption, int answer);

  // Every box and dialog shown so far, in order.
  std::vector<MessageBoxCall> boxes;
  std::vector<std::string> dialogs;

  bool AllStepsUsed() const { return steps_.empty(); }
  // Leaves unused steps unreported at destruction (for tests that end early).
  void AllowUnusedSteps() { allowUnused_ = true; }

  int OnMessageBox(const MessageBoxCall& call) override;
  void OnDialog(DialogSession& session) override;

 private:
  struct Step {
    bool isDialog = false;
    std::string templateName;
    DialogStep dialogStep;
    int answer = 0;
    BoxCheck boxCheck;
  };
  std::deque<Step> steps_;
  bool allowUnused_ = false;
};

// Common dialog steps.
// Presses OK (control 1).
inline void PressOk(DialogSession& s) { s.Click(1); }
// Presses Cancel (control 2).
inline void PressCancel(DialogSession& s) { s.Click(2); }

}  // namespace testsupport
