// The widget of a window's client area: shows the window's picture and turns
// Qt's input events into the window's messages (mouse buttons and moves,
// sizes, keys of the dialog-style keyboard handling).
#pragma once

#include <QWidget>

namespace platform::detail {

struct WindowImpl;

class ClientWidget : public QWidget {
 public:
  ClientWidget(WindowImpl* impl, QWidget* parent);
  WindowImpl* impl;  // none once the window object is gone

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace platform::detail
