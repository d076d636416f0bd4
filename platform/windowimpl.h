// The Qt side of a window: its widgets and the image of its client area.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <map>
#include <vector>

#include "platform/window.h"

class QMenuBar;
class QAction;
class QScrollBar;
class QPushButton;

namespace platform::detail {

class ClientWidget;
class FrameWidget;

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
  // Handles Enter as a press of the default button; true when it did.
  bool HandleDialogKey(int qtKey);

  static WindowImpl* Of(const Window& w) { return w.impl_.get(); }
};

// Shows a window's client-area picture and turns Qt's input into messages.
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
  void changeEvent(QEvent* event) override;
};

// The outer widget of a popup window: menu bar, client area, scroll bars.
class FrameWidget : public QWidget {
 public:
  FrameWidget(WindowImpl* impl, QWidget* owner);
  WindowImpl* impl;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
};

// Deletes the destroyed window objects, unless a message is being handled
// (the outermost one then deletes them when it is done).
void FlushPendingDeletes();
// The window holding the mouse capture, or none.
Window* CaptureWindow();
// The top-level windows on the screen, in creation order.
const std::vector<Window*>& TopLevelWindowList();
// Replaces the screen's device scale (0: the screen's own again).
void ForceScale(int scale);

// Schedules delivery of pending paint messages.
void SchedulePaints();
// Delivers every pending paint message now.
void DeliverPaints();

// The number of system palette entries the display reports.
int ReportedSystemPaletteEntries();
// Counts a warning beep.
void CountBeep();

}  // namespace platform::detail

namespace platform::test {
enum class Key;
// Sends a key press and release to a widget, as the keyboard would.
void SendKeyTo(QWidget* target, Key key);
struct Image;
// A picture of a widget as it is shown, in logical pixels.
Image WidgetImage(QWidget* widget);
}  // namespace platform::test
