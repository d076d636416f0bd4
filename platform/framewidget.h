// The outer widget of a popup window (menu bar, client area, scroll bars):
// turns the close box into a close message and minimizing and restoring into
// size messages.
#pragma once

#include <QWidget>

namespace platform::detail {

struct WindowImpl;

class FrameWidget : public QWidget {
 public:
  FrameWidget(WindowImpl* impl, QWidget* owner);
  WindowImpl* impl;  // none once the window object is gone

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
};

}  // namespace platform::detail
