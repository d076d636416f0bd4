#include "platform/testseam.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>

#include "platform/resourcetypes.h"
#include "platform/systemfont.h"
#include "platform/window.h"
#include "platform/windowimpl.h"

namespace platform {
namespace {

test::ModalDriver* gDriver = nullptr;
int gSystemPaletteEntries = 20;

}  // namespace

namespace detail {
int ReportedSystemPaletteEntries() { return gSystemPaletteEntries; }
}  // namespace detail

namespace test {

using detail::ClientWidget;
using detail::WindowImpl;

void InstallModalDriver(ModalDriver* driver) { gDriver = driver; }
ModalDriver* InstalledModalDriver() { return gDriver; }

bool ChooseMenu(Window& window, int commandId) {
  WindowImpl* impl = WindowImpl::Of(window);
  auto it = impl->actions.find(commandId);
  if (it == impl->actions.end() || !it->second || !it->second->isEnabled()) return false;
  it->second->trigger();
  return true;
}

bool ClickChild(Window& window, int childId) {
  for (Window* child : window.Children()) {
    if (child->attr.id != childId) continue;
    WindowImpl* impl = WindowImpl::Of(*child);
    if (!impl->button || !impl->button->isEnabled()) return false;
    impl->button->click();
    return true;
  }
  return false;
}

void PressKey(Window& window, Key key) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl->frame) return;
  QWidget* target = impl->frame->focusWidget();
  // Only a focus inside this window counts.
  if (target && target != impl->frame && !impl->frame->isAncestorOf(target)) target = nullptr;
  if (!target) target = impl->client ? impl->client.data() : impl->frame.data();
  SendKeyTo(target, key);
}

int FocusedChildId(Window& window) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl->frame) return -1;
  QWidget* focus = impl->frame->focusWidget();
  for (Window* child : window.Children()) {
    WindowImpl* c = WindowImpl::Of(*child);
    if (c->frame && c->frame == focus) return child->attr.id;
  }
  return -1;
}

namespace {

// Sends a mouse event where the window system would: to the window holding
// the capture, else to the widget under the pointer.
void SendMouse(Window& window, QEvent::Type type, int x, int y) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl->client) return;
  QWidget* target = QWidget::mouseGrabber();
  QPoint local(x, y);
  if (target) {
    local = target->mapFrom(impl->client->window(), impl->client->mapTo(impl->client->window(), local));
  } else {
    target = impl->client;
    if (QWidget* child = impl->client->childAt(local)) {
      local = child->mapFrom(impl->client, local);
      target = child;
    }
  }
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  const QPointF global = target->mapToGlobal(QPointF(local));
  QMouseEvent event(type, QPointF(local), global, button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

}  // namespace

void MouseDown(Window& window, int x, int y) { SendMouse(window, QEvent::MouseButtonPress, x, y); }
void MouseMove(Window& window, int x, int y) { SendMouse(window, QEvent::MouseMove, x, y); }
void MouseUp(Window& window, int x, int y) { SendMouse(window, QEvent::MouseButtonRelease, x, y); }

void RequestClose(Window& window) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl->frame) return;
  QCloseEvent event;
  QCoreApplication::sendEvent(impl->frame, &event);
}

void ResizeClient(Window& window, int width, int height) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl->frame || !impl->client) return;
  const QSize extra = impl->frame->size() - impl->client->size();
  impl->frame->resize(QSize(width, height) + extra);
  if (impl->frame->layout()) impl->frame->layout()->activate();
}

void Minimize(Window& window) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl->frame) impl->frame->setWindowState(impl->frame->windowState() | Qt::WindowMinimized);
}

void Restore(Window& window) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl->frame) impl->frame->setWindowState(impl->frame->windowState() & ~Qt::WindowMinimized);
}

void ProcessEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  detail::DeliverPaints();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

Image ClientImage(const Window& window) {
  Image out;
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl || impl->backing.isNull()) return out;
  const int scale = impl->scale;
  out.width = impl->backing.width() / scale;
  out.height = impl->backing.height() / scale;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(impl->backing.constScanLine(y * scale));
    for (int x = 0; x < out.width; ++x) {
      const QRgb c = line[x * scale];
      out.pixels[static_cast<std::size_t>(y) * out.width + x] =
          Rgb{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
              static_cast<std::uint8_t>(qBlue(c))};
    }
  }
  return out;
}

bool SaveScreenshot(const Window& window, const std::string& pngPath) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl || !impl->frame) return false;
  return impl->frame->grab().save(QString::fromStdString(pngPath), "PNG");
}

bool MenuItemExists(const Window& window, int commandId) {
  return WindowImpl::Of(window)->actions.count(commandId) > 0;
}

std::string MenuItemText(const Window& window, int commandId) {
  WindowImpl* impl = WindowImpl::Of(window);
  auto it = impl->actions.find(commandId);
  if (it == impl->actions.end() || !it->second) return {};
  return detail::FromQt(it->second->text());
}

std::vector<std::string> MenuBarTexts(const Window& window) {
  std::vector<std::string> texts;
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl->menuBar) return texts;
  for (QAction* action : impl->menuBar->actions()) texts.push_back(detail::FromQt(action->text()));
  if (auto* corner = qobject_cast<QMenuBar*>(impl->menuBar->cornerWidget(Qt::TopRightCorner))) {
    for (QAction* action : corner->actions()) texts.push_back(detail::FromQt(action->text()));
  }
  return texts;
}

std::vector<Window*> TopLevelWindows() {
  std::vector<Window*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* frame = dynamic_cast<detail::FrameWidget*>(widget);
    if (frame && frame->impl && frame->impl->created && !frame->impl->destroyed) {
      windows.push_back(&frame->impl->window);
    }
  }
  return windows;
}

void SetSystemPaletteEntries(int count) { gSystemPaletteEntries = count; }

std::vector<std::string> CursorPixels(int id) {
  std::vector<std::string> rows;
  if (const CursorTemplate* cursor = FindCursor(id)) {
    for (std::string_view row : cursor->rows) rows.emplace_back(row);
  }
  return rows;
}

Point CursorHotSpot(int id) {
  const CursorTemplate* cursor = FindCursor(id);
  return cursor ? Point{cursor->hotX, cursor->hotY} : Point{};
}

int CurrentCursorId() { return CurrentCursor()->Id(); }

bool HasMouseCapture(const Window& window) {
  WindowImpl* impl = WindowImpl::Of(window);
  return impl && impl->client && QWidget::mouseGrabber() == impl->client;
}

}  // namespace test
}  // namespace platform
