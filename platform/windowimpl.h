// The Qt side of a window: its widgets and the image of its client area.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <map>
#include <vector>

#include "platform/clientwidget.h"
#include "platform/framewidget.h"
#include "platform/window.h"
#include "platform/windowregistry.h"

class QMenuBar;
class QAction;
class QScrollBar;
class QPushButton;

namespace platform::detail {

// Marks a kWmCommand message as a control's notification rather than a menu command.
inline constexpr std::int32_t kFromControl = 1;

struct WindowImpl {
  explicit WindowImpl(Window& w) : window(w) {}

  Window& window;
  // The top-level widget of a popup window, or the client widget itself for
  // a child window.
  QPointer<QWidget> frame;
  QPointer<ClientWidget> client;
  QPointer<QPushButton> button;  // push buttons only
  QPointer<QMenuBar> menuBar;
  QPointer<QScrollBar> hBar;
  QPointer<QScrollBar> vBar;
  std::map<int, QPointer<QAction>> actions;

  // The client area's picture, in device pixels (logical size x scale).
  QImage backing;
  int scale = 1;

  bool created = false;
  bool destroyed = false;
  bool deletePending = false;  // destroyed and waiting to be deleted
  bool shownOnce = false;
  bool paintPending = false;
  bool erasePending = false;
  bool keyboardHandler = false;
  bool updatingBars = false;

  // Resizes the picture to the client widget's size, keeping what it shows
  // and filling new parts with the window's background.
  void ResizeBacking(int width, int height);
  // Fills the whole picture with the background colour.
  void Erase();
  // Shows the picture's changes on the screen.
  void Refresh();
  // Sends the window its pending paint message, if it has one.
  void PaintNow();
  // The push button child that is the default one, if any.
  PushButton* DefaultButton() const;
  // The push button child that has the keyboard focus, if any.
  PushButton* FocusedButton() const;
  // Handles Enter as a press of the focused button, else of the default one;
  // true when it pressed one.
  bool HandleDialogKey(int qtKey);

  static WindowImpl* Of(const Window& w) { return w.impl_.get(); }
};

// The device pixels per logical pixel of a widget (or the forced scale).
int ScaleOf(const QWidget* widget);
// The device pixels per logical pixel of the display, for what belongs to
// no one window (the mouse cursor), whole (or the forced scale).
int DisplayScale();
// Whether the window system can grab the mouse for a widget; the offscreen
// and minimal displays cannot, and the platform then routes the captured
// mouse itself.
bool CanGrabMouse();

}  // namespace platform::detail

