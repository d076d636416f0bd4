/*
 * Expected steps wait in one queue and leave it from the front, so dialogs and boxes must come in
 * the order they were scripted. Both handlers record the call before matching it. A mismatch fails
 * the test but leaves the step queued for a later call.
 */
#include "tests/support/scripteddriver.h"

#include <gtest/gtest.h>

#include "platform/constants.h"

namespace testsupport {

ScriptedDriver::ScriptedDriver() { platform::test::InstallModalDriver(this); }

ScriptedDriver::~ScriptedDriver() {
  platform::test::InstallModalDriver(nullptr);
  if (!allowUnused_) {
    for (const Step& step : steps_) {
      // A non-fatal failure, so the loop goes on to report every leftover step.
      ADD_FAILURE() << "script step never reached: "
                    << (step.isDialog ? "dialog " + step.templateName : std::string("message box"));
    }
  }
}

ScriptedDriver& ScriptedDriver::Dialog(const std::string& templateName, DialogStep step) {
  steps_.push_back(Step{true, templateName, std::move(step), 0, {}});
  return *this;
}

ScriptedDriver& ScriptedDriver::Box(int answer, BoxCheck check) {
  steps_.push_back(Step{false, {}, {}, answer, std::move(check)});
  return *this;
}

ScriptedDriver& ScriptedDriver::Box(const std::string& text, const std::string& caption,
                                    int answer) {
  // Captures copies, since the check runs long after the arguments' references may have died.
  return Box(answer, [text, caption](const MessageBoxCall& call) {
    EXPECT_EQ(call.text, text);
    EXPECT_EQ(call.caption, caption);
  });
}

int ScriptedDriver::OnMessageBox(const MessageBoxCall& call) {
  boxes.push_back(call);
  // With Dialog then Box scripted, a box shown first fails here and the dialog step stays in
  // front.
  if (steps_.empty() || steps_.front().isDialog) {
    ADD_FAILURE() << "unexpected message box \"" << call.caption << "\": " << call.text;
    // Answer with the box's last button, the one that changes least.
    switch (call.Buttons()) {
      case platform::kMbOkCancel:
      case platform::kMbYesNoCancel:
        return platform::kIdCancel;
      case platform::kMbYesNo:
        return platform::kIdNo;
      default:
        return platform::kIdOk;
    }
  }
  Step step = std::move(steps_.front());
  steps_.pop_front();
  // A box scripted without a check holds an empty function, which would throw if called.
  if (step.boxCheck) step.boxCheck(call);
  return step.answer;
}

void ScriptedDriver::OnDialog(DialogSession& session) {
  dialogs.push_back(session.TemplateName());
  if (steps_.empty() || !steps_.front().isDialog ||
      steps_.front().templateName != session.TemplateName()) {
    ADD_FAILURE() << "unexpected dialog " << session.TemplateName();
    session.Press(platform::test::Key::Escape);
    return;
  }
  // Taken off the queue before it runs: a box raised while the step works the dialog re-enters the
  // driver and must find the following step in front.
  Step step = std::move(steps_.front());
  steps_.pop_front();
  step.dialogStep(session);
}

}  // namespace testsupport
