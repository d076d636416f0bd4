// Reading the keyboard focus off a control's picture.
#pragma once

#include "platform/testseam.h"

namespace testsupport {

// The dark pixels of a control's picture while it has the focus that its
// picture without the focus lacks: the ink of the focus mark.
inline int FocusInk(const platform::test::Image& focused, const platform::test::Image& plain) {
  auto dark = [](platform::Rgb c) { return c.red + c.green + c.blue < 3 * 96; };
  int added = 0;
  for (int y = 0; y < focused.height && y < plain.height; ++y) {
    for (int x = 0; x < focused.width && x < plain.width; ++x) {
      added += dark(focused.At(x, y)) && !dark(plain.At(x, y));
    }
  }
  return added;
}

}  // namespace testsupport
