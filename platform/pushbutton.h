// A push button: a child control that notifies its parent by its id.
#pragma once

#include <string_view>

#include "platform/window.h"

namespace platform {

class PushButton : public Window {
 public:
  PushButton(Window* parent, int id, std::string_view text, int x, int y, int width, int height,
             bool isDefault);
  bool IsDefault() const { return isDefault_; }
  // Presses the button as a click would.
  void Click();

 private:
  bool isDefault_;
};

}  // namespace platform
