// The main of test programs that use the window system: one platform runtime
// on the offscreen display for the whole run, the program's resources, and an
// exit hook that turns the program's exit into a ProgramExit exception.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/application.h"
#include "platform/resourcetypes.h"
#include "platform/testseam.h"
#include "resources/programresources.h"

namespace {

using namespace resources;

class PlatformEnvironment : public ::testing::Environment {
 public:
  PlatformEnvironment(int& argc, char** argv) : argc_(argc), argv_(argv) {}
  void SetUp() override {
    runtime_ = std::make_unique<platform::Runtime>(argc_, argv_);
    platform::UseResources(ProgramResources());
    platform::test::SetExitHook([](int code) { throw platform::test::ProgramExit{code}; });
  }
  void TearDown() override { runtime_.reset(); }

 private:
  int& argc_;
  char** argv_;
  std::unique_ptr<platform::Runtime> runtime_;
};

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new PlatformEnvironment(argc, argv));
  return RUN_ALL_TESTS();
}
