/*
 * Acts on the platform's windows as a person would and reads back what they show. A call goes from
 * the Window through WindowImpl::Of to its Qt widgets; input is then either a call on the widget,
 * such as a button's click, or an event built here and sent to it directly. Painting and the
 * deletion of windows are put off by the platform, so a test calls ProcessEvents before it looks
 * at their results. The remaining settings go straight into hooks of the detail namespace and are
 * not undone here.
 */
#include "platform/testseam.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/cursor.h"
#include "platform/resourcetypes.h"
#include "platform/systemfont.h"
#include "platform/testhooks.h"
#include "platform/testseamwidgets.h"
#include "platform/window.h"
#include "platform/windowimpl.h"

namespace platform {
namespace test {

using detail::ClientWidget;
using detail::WindowImpl;

namespace {

// The pixels of a 32-bit image, one in every `step` along each axis: 1 for
// device pixels, the device scale for logical ones.
Image Sampled(const QImage& rgb32, int step) {
  // The division drops a last row or column that is not a full step: a width of 5 at step 2 gives
  // 2 columns, read from x 0 and 2. The step must not be 0.
  Image out;
  out.width = rgb32.width() / step;
  out.height = rgb32.height() / step;
  out.pixels.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    // The cast holds only for 32-bit pixels, so a caller converts other formats first. Each block
    // of step by step pixels is represented by its top left one, without averaging.
    const auto* line = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y * step));
    for (int x = 0; x < out.width; ++x) {
      const QRgb c = line[x * step];
      out.pixels.push_back(Rgb{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                               static_cast<std::uint8_t>(qBlue(c))});
    }
  }
  return out;
}

}  // namespace

// Only the pointer is kept, so the driver has to live until another one, or null, is installed.
void InstallModalDriver(ModalDriver* driver) { detail::ModalDriverHook() = driver; }

void SetExitHook(std::function<void(int code)> hook) { detail::ExitHook() = std::move(hook); }

int BeepCount() { return detail::BeepCounter(); }

void SetTextExtentOverride(std::function<Size(std::string_view)> extent) {
  detail::TextExtentHook() = std::move(extent);
}

bool ChooseMenu(Window& window, int commandId) {
  WindowImpl* impl = WindowImpl::Of(window);
  auto it = impl->actions.find(commandId);
  // An id can be in the map with a null action, so the pointer is tested as well as the entry.
  if (it == impl->actions.end() || !it->second || !it->second->isEnabled()) return false;
  it->second->trigger();
  return true;
}

bool ClickChild(Window& window, int childId) {
  for (Window* child : window.Children()) {
    if (child->attr.id != childId) continue;
    WindowImpl* impl = WindowImpl::Of(*child);
    // The first child with the id decides: if it is no button or is disabled, later children are
    // not tried.
    if (!impl->button || !impl->button->isEnabled()) return false;
    // The click runs the parent's handler at once, and that may destroy windows or change the
    // child list, so the loop is left right after it.
    impl->button->click();
    return true;
  }
  return false;
}

namespace {

// The widget that has the keyboard focus in the window's top-level widget,
// if it lies inside the window.
QWidget* FocusInside(const WindowImpl& impl) {
  if (!impl.frame) return nullptr;
  // The top-level widget remembers its focus widget even while it is not the active window, so
  // this also works where no window can be activated.
  QWidget* focus = impl.frame->window()->focusWidget();
  if (!focus || (focus != impl.frame && !impl.frame->isAncestorOf(focus))) return nullptr;
  return focus;
}

}  // namespace

int FocusedChildId(Window& window) {
  WindowImpl* impl = WindowImpl::Of(window);
  QWidget* focus = impl ? FocusInside(*impl) : nullptr;
  if (!focus) return -1;
  for (Window* child : window.Children()) {
    WindowImpl* c = WindowImpl::Of(*child);
    // The focus may sit in a widget deep inside the child, so an ancestor counts too. A focus on
    // the window itself matches no child and gives -1.
    if (c->frame && (c->frame == focus || c->frame->isAncestorOf(focus))) return child->attr.id;
  }
  return -1;
}

Image ChildImage(Window& window, int childId) {
  for (Window* child : window.Children()) {
    WindowImpl* c = WindowImpl::Of(*child);
    // A child with the right id but no button is passed over here, where ClickChild would stop at
    // it.
    if (child->attr.id == childId && c->button) return WidgetImage(c->button);
  }
  return {};
}

void PressKey(Window& window, Key key) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl->frame) return;
  // Only a focus inside this window counts.
  QWidget* target = FocusInside(*impl);
  // With no focus inside, the client area takes the key. A push button has no client, so its
  // frame, which is the button itself, takes it.
  if (!target) target = impl->client ? impl->client.data() : impl->frame.data();
  SendKeyTo(target, key);
}

namespace {

// Sends a mouse event where the window system would: to the window holding
// the capture, else to the widget under the pointer.
void SendMouse(Window& window, QEvent::Type type, QPointF position) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl || !impl->client) return;
  // The position is split into a whole pixel, which childAt and the mapping calls need, and a
  // fraction that is added back later. Floor keeps the fraction from 0 up to 1 for negative
  // positions too: -0.5 becomes pixel -1 and fraction 0.5.
  const QPointF within = position - QPointF(std::floor(position.x()), std::floor(position.y()));
  const int x = static_cast<int>(std::floor(position.x()));
  const int y = static_cast<int>(std::floor(position.y()));
  // The capture the program asked for, else the window system's own grab.
  QWidget* target = nullptr;
  if (Window* holder = detail::CaptureWindow()) {
    target = WindowImpl::Of(*holder)->client;
  } else {
    target = QWidget::mouseGrabber();
  }
  QPoint local(x, y);
  if (target) {
    // The holder may be in another top-level window, so the position is converted by way of the
    // screen. It may lie outside the target, as in a drag that leaves the window.
    if (target != impl->client) local = target->mapFromGlobal(impl->client->mapToGlobal(local));
  } else {
    target = impl->client;
    // childAt returns the deepest visible child at the point. It returns null over bare client
    // area or outside it, and the client then takes the event.
    if (QWidget* child = impl->client->childAt(local)) {
      local = child->mapFrom(impl->client, local);
      target = child;
    }
  }
  // Qt names a button only for the event that changes it: a move has none, and a release no longer
  // counts the left button as held. A move holds the left button, so MouseMove is always a drag.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  // Local, window (scene) and screen positions, as the window system gives them.
  const QPointF at = QPointF(local) + within;
  // Only the target's origin is mapped and the position added to it, because mapping the position
  // as whole pixels would lose the fraction.
  const QPointF scene = at + QPointF(target->mapTo(target->window(), QPoint(0, 0)));
  const QPointF global = at + QPointF(target->mapToGlobal(QPoint(0, 0)));
  // A press from the window system gives the focus to the first widget from
  // the one pressed up to its window that takes the focus by a click, unless
  // a widget on the way has it already; an event sent here is not the window
  // system's, so that is done here as the application does it for those.
  if (type == QEvent::MouseButtonPress) {
    // This comes before the event is sent, so the press handler already finds the focus in its new
    // place.
    for (QWidget* w = target; w; w = w->parentWidget()) {
      if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
        w->setFocus(Qt::MouseFocusReason);
        break;
      }
      if (w->isWindow() || w->hasFocus()) break;
    }
  }
  QMouseEvent event(type, at, scene, global, button, held, Qt::NoModifier);
  // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
  QCoreApplication::sendEvent(target, &event);
}

}  // namespace

void MouseDown(Window& window, int x, int y) { SendMouse(window, QEvent::MouseButtonPress, QPointF(x, y)); }
void MouseMove(Window& window, int x, int y) { SendMouse(window, QEvent::MouseMove, QPointF(x, y)); }
void MouseUp(Window& window, int x, int y) { SendMouse(window, QEvent::MouseButtonRelease, QPointF(x, y)); }
void MouseDownBetweenPixels(Window& window, double x, double y) {
  SendMouse(window, QEvent::MouseButtonPress, QPointF(x, y));
}

void ClickThroughWindow(Window& window, int x, int y) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl || !impl->client) return;
  QWidget* top = impl->client->window();
  QWindow* handle = top->windowHandle();
  // A top-level widget has no window handle until its native window is made; the click is then
  // dropped.
  if (!handle) return;
  QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, impl->client->mapTo(top, QPoint(x, y)));
}

void Wheel(Window& window, int notches, bool horizontal) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl || !impl->client) return;
  const QPointF at(impl->client->width() / 2.0, impl->client->height() / 2.0);
  // Qt counts the wheel in eighths of a degree, 120 for a usual notch: 2 notches give 240, -1
  // gives -120.
  const QPoint angle = horizontal ? QPoint(120 * notches, 0) : QPoint(0, 120 * notches);
  QWheelEvent event(at, impl->client->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(impl->client, &event);
}

void RequestClose(Window& window) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl->frame) return;
  QCloseEvent event;
  // The frame's own close handling decides what happens. Unlike QWidget::close, sending the event
  // does not hide the frame when it is accepted.
  QCoreApplication::sendEvent(impl->frame, &event);
}

void ResizeClient(Window& window, int width, int height) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl->frame || !impl->client) return;
  // What the frame has beyond the client (menu bar, scroll bars) is kept: a frame of 316x240
  // around a client of 300x200 leaves 16x40, so a client of 400x300 asks for 416x340. For a child
  // window both are one widget and the difference is zero.
  const QSize extra = impl->frame->size() - impl->client->size();
  impl->frame->resize(QSize(width, height) + extra);
  // Without this the client would get its new size only when the layout's posted event is handled.
  if (impl->frame->layout()) impl->frame->layout()->activate();
}

void Minimize(Window& window) {
  WindowImpl* impl = WindowImpl::Of(window);
  // The other state bits stay, so a maximized window that is minimized comes back maximized from
  // Restore.
  if (impl->frame) impl->frame->setWindowState(impl->frame->windowState() | Qt::WindowMinimized);
}

void Restore(Window& window) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl->frame) impl->frame->setWindowState(impl->frame->windowState() & ~Qt::WindowMinimized);
}

void Maximize(Window& window) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (impl->frame) impl->frame->setWindowState(impl->frame->windowState() | Qt::WindowMaximized);
}

bool IsMaximized(const Window& window) {
  WindowImpl* impl = WindowImpl::Of(window);
  return impl && impl->frame && impl->frame->isWindow() && impl->frame->isMaximized();
}

// The order matters: events come first as they may ask for paints or destroy windows, then paints,
// then the deletion of window objects. Widgets given to deleteLater need the explicit
// DeferredDelete call, since processEvents alone leaves them when no event loop is running. The
// last round handles what those steps posted.
void ProcessEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  detail::DeliverPaints();
  detail::FlushPendingDeletes();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

Image ClientImage(const Window& window) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl || impl->backing.isNull()) return {};
  // The backing image is in device pixels: 200x100 at scale 2 gives a logical image of 100x50.
  return Sampled(impl->backing, impl->scale);
}

bool SaveScreenshot(const Window& window, const std::string& pngPath) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl || !impl->frame) return false;
  return impl->frame->grab().save(QString::fromStdString(pngPath), "PNG");
}

Image ReadPng(const std::string& pngPath) {
  QImage png;
  if (!png.load(QString::fromStdString(pngPath), "PNG")) return {};
  // A PNG may load as palette or grey pixels, which Sampled cannot read.
  return Sampled(png.convertToFormat(QImage::Format_RGB32), 1);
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
  // The right-justified popup lives in a second menu bar in the corner, so its items are read
  // separately and put last. MenuBarItemRects keeps the same order, so one index fits both lists.
  if (auto* corner = qobject_cast<QMenuBar*>(impl->menuBar->cornerWidget(Qt::TopRightCorner))) {
    for (QAction* action : corner->actions()) texts.push_back(detail::FromQt(action->text()));
  }
  return texts;
}

std::vector<Window*> TopLevelWindows() { return detail::TopLevelWindowList(); }

void SetSystemPaletteEntries(int count) { detail::SystemPaletteEntriesHook() = count; }

std::vector<std::string> CursorPixels(int id) {
  std::vector<std::string> rows;
  if (const CursorTemplate* cursor = FindCursor(id)) {
    for (std::string_view row : cursor->rows) rows.emplace_back(row);
  }
  return rows;
}

Point CursorHotSpot(int id) {
  const CursorTemplate* cursor = FindCursor(id);
  // An unknown id gives (0, 0), which a real cursor may have as well.
  return cursor ? Point{cursor->hotX, cursor->hotY} : Point{};
}

int CurrentCursorId() { return CurrentCursor()->Id(); }

std::vector<std::string> ShownCursorPixels() {
  std::vector<std::string> rows;
  const QCursor* shown = QGuiApplication::overrideCursor();
  if (!shown || shown->shape() != Qt::BitmapCursor) return rows;
  // Read by colour, not by bit index: in a bitmap, black (color1) is a set bit.
  const QImage bits = shown->bitmap().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage mask = shown->mask().toImage().convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < bits.height(); ++y) {
    std::string row;
    for (int x = 0; x < bits.width(); ++x) {
      const bool b = qGray(bits.pixel(x, y)) < 128;
      // A pixel outside the mask counts as mask 0. Black is a set bit in both images, so black
      // over black gives 'o', and a white bitmap pixel over a black mask pixel gives '#'.
      const bool m = x < mask.width() && y < mask.height() && qGray(mask.pixel(x, y)) < 128;
      row += m ? (b ? 'o' : '#') : (b ? '?' : '.');
    }
    rows.push_back(row);
  }
  return rows;
}

Point ShownCursorHotSpot() {
  const QCursor* shown = QGuiApplication::overrideCursor();
  if (!shown) return {};
  return Point{shown->hotSpot().x(), shown->hotSpot().y()};
}

bool HasMouseCapture(const Window& window) { return detail::CaptureWindow() == &window; }

bool HasCloseBox(const Window& window) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl || !impl->frame || !impl->frame->isWindow()) return false;
  return impl->frame->windowFlags().testFlag(Qt::WindowCloseButtonHint);
}

ScrollBarState ScrollBar(const Window& window, bool vertical) {
  ScrollBarState state;
  WindowImpl* impl = WindowImpl::Of(window);
  QScrollBar* bar = impl ? (vertical ? impl->vBar.data() : impl->hBar.data()) : nullptr;
  // Without the bar the defaults are returned, with present false.
  if (!bar) return state;
  state.present = true;
  state.minimum = bar->minimum();
  state.maximum = bar->maximum();
  state.value = bar->value();
  state.tracking = bar->hasTracking();
  return state;
}

void DragScrollBar(Window& window, bool vertical, int value) {
  WindowImpl* impl = WindowImpl::Of(window);
  QScrollBar* bar = impl ? (vertical ? impl->vBar.data() : impl->hBar.data()) : nullptr;
  if (!bar) return;
  // The thumb is held, moved and let go, as a person would drag it.
  bar->setSliderDown(true);
  // Qt limits the position to the bar's range. With tracking on the value follows here, otherwise
  // only when the thumb is let go.
  bar->setSliderPosition(value);
  bar->setSliderDown(false);
}

int BackingScale(const Window& window) {
  WindowImpl* impl = WindowImpl::Of(window);
  // 0 stands for no window data, as a scale is a divisor in Sampled.
  return impl ? impl->scale : 0;
}

Image BackingImage(const Window& window) {
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl || impl->backing.isNull()) return {};
  return Sampled(impl->backing, 1);
}

void ForceDeviceScale(int scale) { detail::ForcedScaleHook() = scale; }

std::vector<Rect> MenuBarItemRects(const Window& window) {
  std::vector<Rect> rects;
  WindowImpl* impl = WindowImpl::Of(window);
  if (!impl || !impl->menuBar) return rects;
  auto add = [&rects, impl](QMenuBar* bar) {
    for (QAction* action : bar->actions()) {
      const QRect r = bar->actionGeometry(action);
      // Items of the corner bar are moved into the main bar's coordinates; for the main bar itself
      // the mapping changes nothing.
      const QPoint topLeft = bar->mapTo(impl->menuBar, r.topLeft());
      // Right and bottom are exclusive, so they are made from the width and height: x 10 and width
      // 40 give 50, where QRect::right() would say 49.
      rects.push_back(Rect{topLeft.x(), topLeft.y(), topLeft.x() + r.width(), topLeft.y() + r.height()});
    }
  };
  add(impl->menuBar);
  if (auto* corner = qobject_cast<QMenuBar*>(impl->menuBar->cornerWidget(Qt::TopRightCorner))) add(corner);
  return rects;
}

int MenuBarWidth(const Window& window) {
  WindowImpl* impl = WindowImpl::Of(window);
  return impl && impl->menuBar ? impl->menuBar->width() : 0;
}

}  // namespace test
}  // namespace platform
