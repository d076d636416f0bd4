/*
 * Stores a child control's id, place and size as window attributes, and passes clicks to its Qt
 * button.
 */
#include "platform/pushbutton.h"

#include <QPushButton>

#include "platform/windowimpl.h"

namespace platform {

PushButton::PushButton(Window* parent, int id, std::string_view text, int x, int y, int width,
                       int height, bool isDefault)
    : Window(parent, text), isDefault_(isDefault) {
  attr.style = kWsChild | kWsVisible;
  attr.id = id;
  attr.x = x;
  attr.y = y;
  attr.width = width;
  attr.height = height;
}

void PushButton::Click() {
  // Without a Qt button, or with a disabled one, nothing happens.
  if (impl_->button && impl_->button->isEnabled()) impl_->button->click();
}

}  // namespace platform
