// The application object: it makes the main window.
#pragma once

#include "platform/application.h"

namespace app {

class ExerciseApplication : public platform::Application {
 public:
  explicit ExerciseApplication(std::string_view name) : platform::Application(name) {}

 protected:
  void InitMainWindow() override;
};

}  // namespace app
