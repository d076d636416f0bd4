/*
 * Builds, starts and destroys the one application object a test holds in app_.
 */
#include "tests/support/programfixture.h"

#include "platform/testseam.h"

using app::ExerciseApplication;

namespace testsupport {

void ProgramTest::AddProgramFiles() const { folder_.AddProgramFiles(TALDRIS_RUN_DIR); }

ExerciseApplication& ProgramTest::App() {
  if (!app_) app_ = std::make_unique<ExerciseApplication>("Menu");
  return *app_;
}

void ProgramTest::StartProgram() {
  // Replaces any object App() made, destroying it only after the new one is built.
  app_ = std::make_unique<ExerciseApplication>("Menu");
  app_->Start();
  platform::test::ProcessEvents();
  ASSERT_NE(app_->MainWindow(), nullptr);
}

void ProgramTest::EndProgram() {
  // Does nothing when already empty, so TearDown can repeat it.
  app_.reset();
  platform::test::ProcessEvents();
}

}  // namespace testsupport
