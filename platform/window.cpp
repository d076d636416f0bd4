#include "platform/window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/application.h"
#include "platform/displaycontext.h"
#include "platform/resourcesqt.h"
#include "platform/resourcetypes.h"
#include "platform/scrollinput.h"
#include "platform/systemfont.h"
#include "platform/windowimpl.h"

namespace platform {

using detail::ClientWidget;
using detail::FrameWidget;
using detail::WindowImpl;

namespace {

// Messages being handled right now (nested), and the window objects whose
// deletion waits until the outermost one is done.
int gDispatchDepth = 0;
std::vector<Window*>& PendingDeletes() {
  static std::vector<Window*> pending;
  return pending;
}
std::vector<Window*>& PaintQueue() {
  static std::vector<Window*> queue;
  return queue;
}
bool gPaintsScheduled = false;
bool gDeletesScheduled = false;

// The top-level windows on the screen, in creation order.
std::vector<Window*>& TopLevels() {
  static std::vector<Window*> windows;
  return windows;
}

// The window that holds the mouse capture, as the program asked for it.
Window* gCapture = nullptr;
// An integer device scale that replaces the screen's, for tests (0: none).
int gForcedScale = 0;

// Whether the window system can grab the mouse for a widget; the offscreen
// and minimal displays cannot, and the platform then routes the captured
// mouse itself.
bool CanGrabMouse() {
  const QString name = QGuiApplication::platformName();
  return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

struct DispatchGuard {
  DispatchGuard() { ++gDispatchDepth; }
  ~DispatchGuard() {
    if (--gDispatchDepth == 0) detail::FlushPendingDeletes();
  }
};

// Counts as a message being handled without deleting anything at its end.
struct DepthHold {
  DepthHold() { ++gDispatchDepth; }
  ~DepthHold() { --gDispatchDepth; }
};

// Deletes destroyed window objects once control is back in the event loop:
// a window destroyed outside any message stays a valid (destroyed) object
// until then, so its caller may still look at it.
void ScheduleDeletes() {
  if (gDeletesScheduled || !QCoreApplication::instance()) return;
  gDeletesScheduled = true;
  QTimer::singleShot(0, qApp, [] {
    gDeletesScheduled = false;
    detail::FlushPendingDeletes();
  });
}

// Collects a window and everything that belongs to it, children first.
void CollectPostOrder(Window* w, std::vector<Window*>& out) {
  for (Window* child : w->Children()) CollectPostOrder(child, out);
  out.push_back(w);
}

Qt::WindowFlags FlagsForStyle(std::uint32_t style) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if ((style & kWsCaption) == kWsCaption) flags |= Qt::WindowTitleHint;
  if (style & kWsSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style & kWsMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  if (style & kWsMaximizeBox) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

int ScaleOf(const QWidget* widget) {
  if (gForcedScale > 0) return gForcedScale;
  const double ratio = widget ? widget->devicePixelRatioF() : 1.0;
  return std::max(1, static_cast<int>(std::lround(ratio)));
}

QString MenuText(const std::string& text) { return detail::ToQt(text); }

void BuildMenuItems(WindowImpl& impl, QWidget* menu, const std::vector<MenuItemTemplate>& items) {
  for (const MenuItemTemplate& item : items) {
    switch (item.kind) {
      case MenuItemTemplate::Kind::Separator:
        if (auto* m = qobject_cast<QMenu*>(menu)) m->addSeparator();
        break;
      case MenuItemTemplate::Kind::Command: {
        auto* action = new QAction(MenuText(item.text), menu);
        action->setEnabled(!item.grayed);
        Window* window = &impl.window;
        const int id = item.id;
        QObject::connect(action, &QAction::triggered, action, [window, id] { window->Command(id); });
        menu->addAction(action);
        impl.actions[id] = action;
        break;
      }
      case MenuItemTemplate::Kind::Popup: {
        auto* popup = new QMenu(MenuText(item.text), menu);
        BuildMenuItems(impl, popup, item.items);
        if (auto* bar = qobject_cast<QMenuBar*>(menu)) {
          bar->addMenu(popup);
        } else if (auto* m = qobject_cast<QMenu*>(menu)) {
          m->addMenu(popup);
        }
        break;
      }
    }
  }
}

}  // namespace

namespace detail {

void WindowImpl::ResizeBacking(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const int newScale = ScaleOf(client);
  // The picture is kept when neither its logical size nor the scale changed.
  if (!backing.isNull() && newScale == scale && backing.width() == width * newScale &&
      backing.height() == height * newScale) {
    return;
  }
  QImage next(width * newScale, height * newScale, QImage::Format_RGB32);
  const Rgb bg = window.classInfo.background;
  next.fill(qRgb(bg.red, bg.green, bg.blue));
  if (!backing.isNull()) {
    QPainter p(&next);
    p.drawImage(QPoint(0, 0), backing.scaled(backing.width() / scale * newScale,
                                              backing.height() / scale * newScale));
  }
  backing = next;
  scale = newScale;
}

void WindowImpl::Erase() {
  const Rgb bg = window.classInfo.background;
  backing.fill(qRgb(bg.red, bg.green, bg.blue));
}

void WindowImpl::Refresh() {
  if (client) client->update();
}

void WindowImpl::PaintNow() {
  if (!paintPending || destroyed || !created) return;
  paintPending = false;
  const bool erase = erasePending;
  erasePending = false;
  if (erase) Erase();
  Message m{kWmPaint, erase ? 1u : 0u, 0};
  window.Dispatch(m);
  // The paint handler may have destroyed the window; its deletion waits for
  // the end of DeliverPaints, so `destroyed` can still be read here.
  if (!destroyed) Refresh();
}

PushButton* WindowImpl::DefaultButton() const {
  for (Window* child : window.Children()) {
    if (auto* button = dynamic_cast<PushButton*>(child)) {
      if (button->IsDefault()) return button;
    }
  }
  return nullptr;
}

bool WindowImpl::HandleDialogKey(int qtKey) {
  if (!keyboardHandler) return false;
  if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) {
    if (PushButton* button = DefaultButton()) {
      button->Click();
      return true;
    }
  }
  return false;
}

ClientWidget::ClientWidget(WindowImpl* i, QWidget* parent) : QWidget(parent), impl(i) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

void ClientWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!impl) return;
  // The widget may have moved to a screen of another scale: the picture
  // follows, keeping what it shows.
  if (ScaleOf(this) != impl->scale) impl->ResizeBacking(width(), height());
  if (impl->backing.isNull()) return;
  // One image pixel per device pixel: nothing is smoothed or blurred.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  QImage image = impl->backing;
  image.setDevicePixelRatio(impl->scale);
  p.drawImage(QPoint(0, 0), image);
}

void ClientWidget::resizeEvent(QResizeEvent*) {
  if (!impl) return;
  impl->ResizeBacking(width(), height());
  if (!impl->created) return;
  Message m{kWmSize, impl->window.IsMinimized() ? kSizeMinimized : kSizeRestored,
            MakeLParam(width(), height())};
  impl->window.Dispatch(m);
  if (impl && impl->window.classInfo.redrawOnSize) impl->window.Invalidate(true);
}

namespace {
void SendMouse(ClientWidget* w, std::uint32_t number, QMouseEvent* event) {
  if (!w->impl) return;
  // On a display of device pixel ratio above 1 the pointer lies between
  // logical pixels (x.5 on the second device pixel at ratio 2): the logical
  // pixel is the one that holds the device pixel, so round down, never to
  // the nearest. Qt rounds the event's local and global positions on their
  // way to the widget; the position in the top-level window (the scene) is
  // exact, and the widget's origin in it is a whole logical pixel. Should
  // the scene be another window's, the rounded local position serves.
  const QPointF origin(w->mapTo(w->window(), QPoint(0, 0)));
  QPointF pos = event->scenePosition() - origin;
  if (std::abs(pos.x() - event->position().x()) > 1.0 || std::abs(pos.y() - event->position().y()) > 1.0) {
    pos = event->position();
  }
  const int x = static_cast<int>(std::floor(pos.x()));
  const int y = static_cast<int>(std::floor(pos.y()));
  Message m{number, 0, MakeLParam(x, y)};
  w->impl->window.Dispatch(m);
}
}  // namespace

void ClientWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SendMouse(this, kWmLButtonDown, event);
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event) { SendMouse(this, kWmMouseMove, event); }

void ClientWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SendMouse(this, kWmLButtonUp, event);
}

void ClientWidget::keyPressEvent(QKeyEvent* event) {
  if (impl && impl->HandleDialogKey(event->key())) return;
  QWidget::keyPressEvent(event);
}

void ClientWidget::closeEvent(QCloseEvent* event) {
  // Only the frame's close box closes a window; a child never closes itself.
  event->ignore();
  if (impl && impl->frame == this) {
    Message m{kWmClose, 0, 0};
    impl->window.Dispatch(m);
  }
}

void ClientWidget::changeEvent(QEvent* event) { QWidget::changeEvent(event); }

FrameWidget::FrameWidget(WindowImpl* i, QWidget* owner) : QWidget(owner), impl(i) {}

void FrameWidget::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (impl) {
    Message m{kWmClose, 0, 0};
    impl->window.Dispatch(m);
  }
}

void FrameWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !impl || !impl->created) return;
  auto* change = static_cast<QWindowStateChangeEvent*>(event);
  const bool wasMinimized = change->oldState() & Qt::WindowMinimized;
  if (isMinimized()) {
    Message m{kWmSize, kSizeMinimized, 0};
    impl->window.Dispatch(m);
  } else if (wasMinimized) {
    const Size size = impl->window.ClientSize();
    Message m{kWmSize, kSizeRestored, MakeLParam(size.width, size.height)};
    impl->window.Dispatch(m);
    if (impl) impl->window.Invalidate(true);
  }
}

void SchedulePaints() {
  if (gPaintsScheduled) return;
  gPaintsScheduled = true;
  QTimer::singleShot(0, qApp, [] { DeliverPaints(); });
}

void DeliverPaints() {
  gPaintsScheduled = false;
  // Paints are messages: windows they destroy are deleted when all are done.
  DispatchGuard guard;
  // A paint may invalidate other windows; keep going until none is left.
  while (!PaintQueue().empty()) {
    std::vector<Window*> queue;
    queue.swap(PaintQueue());
    for (Window* w : queue) {
      // A window destroyed by an earlier paint has left the queue already.
      if (WindowImpl* impl = WindowImpl::Of(*w)) impl->PaintNow();
    }
  }
}

void FlushPendingDeletes() {
  if (gDispatchDepth > 0) return;  // the outermost message deletes them
  while (!PendingDeletes().empty()) {
    std::vector<Window*> batch;
    batch.swap(PendingDeletes());
    for (Window* w : batch) delete w;
  }
}

Window* CaptureWindow() { return gCapture; }

const std::vector<Window*>& TopLevelWindowList() { return TopLevels(); }

void ForceScale(int scale) { gForcedScale = scale; }

}  // namespace detail

// ---- Window ----

Window::Window(Window* parent, std::string_view title)
    : parent_(parent), title_(title), impl_(std::make_unique<WindowImpl>(*this)) {
  if (parent_) parent_->AddChild(this);
}

Window::~Window() {
  // Whatever still belongs to this window goes with it, children first.
  while (!children_.empty()) delete children_.back();
  if (impl_->created && !impl_->destroyed) DestroyScreenWindow();
  auto& queue = PaintQueue();
  queue.erase(std::remove(queue.begin(), queue.end(), this), queue.end());
  auto& tops = TopLevels();
  tops.erase(std::remove(tops.begin(), tops.end(), this), tops.end());
  auto& pending = PendingDeletes();
  pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
  if (gCapture == this) gCapture = nullptr;
  if (parent_) parent_->RemoveChild(this);
}

void Window::AddChild(Window* child) { children_.push_back(child); }

void Window::RemoveChild(Window* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Window::SetClientSize(int width, int height) {
  clientSizeGiven_ = true;
  clientSize_ = Size{width, height};
}

bool Window::Create() {
  WindowImpl& impl = *impl_;
  if (impl.created) return true;
  if (!QApplication::instance()) return false;
  const bool child = (attr.style & kWsChild) != 0;
  if (child && !(parent_ && parent_->impl_->client)) return false;

  if (auto* self = dynamic_cast<PushButton*>(this)) {
    auto* button = new QPushButton(detail::ToQt(title_), parent_->impl_->client);
    button->setFont(detail::SystemFont());
    button->setGeometry(attr.x, attr.y, attr.width, attr.height);
    button->setDefault(self->IsDefault());
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    Window* parent = parent_;
    const int id = attr.id;
    QObject::connect(button, &QPushButton::clicked, button, [parent, id] {
      Message m{kWmCommand, static_cast<std::uint32_t>(id), detail::kFromControl};
      parent->Dispatch(m);
    });
    impl.button = button;
    impl.frame = button;
    impl.created = true;
    // A child widget not hidden on purpose would come up with its parent.
    button->setVisible((attr.style & kWsVisible) != 0);
    return true;
  }
  if (child) {
    auto* client = new ClientWidget(&impl, parent_->impl_->client);
    impl.frame = client;
    impl.client = client;
    const int w = attr.width == kUseDefault ? 100 : attr.width;
    const int h = attr.height == kUseDefault ? 100 : attr.height;
    client->setGeometry(attr.x == kUseDefault ? 0 : attr.x, attr.y == kUseDefault ? 0 : attr.y, w, h);
    // Shown by Show() or the visible style only, not along with the parent.
    client->hide();
  } else {
    // An owned window stays above its owner's top-level widget.
    QWidget* owner = parent_ && parent_->impl_->frame && !parent_->impl_->destroyed
                         ? parent_->impl_->frame->window()
                         : nullptr;
    auto* frame = new FrameWidget(&impl, owner);
    frame->setWindowFlags(FlagsForStyle(attr.style));
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    impl.frame = frame;
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    if (!attr.menu.empty()) {
      const MenuTemplate* menu = FindMenu(attr.menu);
      if (!menu) {
        delete frame;
        return false;
      }
      auto* bar = new QMenuBar(frame);
      bar->setNativeMenuBar(false);
      std::vector<MenuItemTemplate> left, right;
      for (const MenuItemTemplate& item : menu->items) {
        (item.rightJustified ? right : left).push_back(item);
      }
      BuildMenuItems(impl, bar, left);
      if (!right.empty()) {
        // Items justified to the right end of the bar sit in a bar of their own
        // in the bar's right corner.
        auto* corner = new QMenuBar(bar);
        corner->setNativeMenuBar(false);
        BuildMenuItems(impl, corner, right);
        bar->setCornerWidget(corner, Qt::TopRightCorner);
      }
      impl.menuBar = bar;
      grid->setMenuBar(bar);
    }
    auto* client = new ClientWidget(&impl, frame);
    impl.client = client;
    grid->addWidget(client, 0, 0);
    if (attr.style & kWsVScroll) {
      impl.vBar = new QScrollBar(Qt::Vertical, frame);
      grid->addWidget(impl.vBar, 0, 1);
    }
    if (attr.style & kWsHScroll) {
      impl.hBar = new QScrollBar(Qt::Horizontal, frame);
      grid->addWidget(impl.hBar, 1, 0);
    }
    frame->setWindowTitle(detail::ToQt(title_));
    if (!classInfo.icon.empty()) frame->setWindowIcon(detail::IconFor(classInfo.icon));
    // The outer size: given directly, or made from the client size by adding
    // the menu bar and the scroll bars.
    int w = attr.width, h = attr.height;
    if (clientSizeGiven_) {
      w = clientSize_.width + (impl.vBar ? impl.vBar->sizeHint().width() : 0);
      h = clientSize_.height + (impl.menuBar ? impl.menuBar->sizeHint().height() : 0) +
          (impl.hBar ? impl.hBar->sizeHint().height() : 0);
    }
    if (w != kUseDefault && h != kUseDefault) frame->resize(w, h);
    if (attr.x != kUseDefault && attr.y != kUseDefault) frame->move(attr.x, attr.y);
    for (QScrollBar* bar : {impl.hBar.data(), impl.vBar.data()}) {
      if (!bar) continue;
      QObject::connect(bar, &QScrollBar::valueChanged, bar, [this](int) {
        if (impl_->updatingBars || !scroller_) return;
        scroller_->ScrollTo(impl_->hBar ? impl_->hBar->value() : scroller_->XPos(),
                            impl_->vBar ? impl_->vBar->value() : scroller_->YPos());
      });
    }
    detail::ScrollByWheelAndKeys(frame, client, impl.hBar, impl.vBar);
    frame->layout()->activate();
  }
  impl.ResizeBacking(impl.client->width(), impl.client->height());
  impl.created = true;
  if (!child) TopLevels().push_back(this);

  // Children made in the constructor come onto the screen with the window.
  for (Window* child : std::vector<Window*>(children_)) {
    if ((child->attr.style & kWsChild) && !child->impl_->created) child->Create();
  }
  if (scroller_) scroller_->UpdateBars();
  SetupWindow();
  // SetupWindow may have destroyed the window again; it is then deleted
  // later by the platform, and counts as not created.
  if (impl.destroyed) return false;
  if (impl.keyboardHandler) {
    for (Window* c : children_) {
      if (c->impl_->button) {
        c->impl_->button->setFocus(Qt::OtherFocusReason);
        break;
      }
    }
  }
  if (parent_ && child) {
    Message notify{kWmParentNotify, kWmCreate, attr.id};
    parent_->Dispatch(notify);
  }
  if (attr.style & kWsVisible) Show(kSwShowNormal);
  return true;
}

void Window::Show(int showState) {
  WindowImpl& impl = *impl_;
  if (!impl.created || !impl.frame) return;
  switch (showState) {
    case kSwHide:
      impl.frame->hide();
      return;
    case kSwShowMinimized:
      impl.frame->showMinimized();
      break;
    case kSwShowMaximized:
      impl.frame->showMaximized();
      break;
    default:
      impl.frame->show();
      break;
  }
  if (!impl.shownOnce) {
    impl.shownOnce = true;
    if (!(attr.style & kWsChild) && CanGrabMouse()) {
      // Displays that cannot grab the mouse cannot raise windows either.
      impl.frame->raise();
      impl.frame->activateWindow();
    }
    Invalidate(true);
  }
}

bool Window::IsCreated() const { return impl_->created && !impl_->destroyed; }

bool Window::IsVisible() const { return IsCreated() && impl_->frame && impl_->frame->isVisible(); }

bool Window::IsMinimized() const {
  return IsCreated() && impl_->frame && impl_->frame->isWindow() && impl_->frame->isMinimized();
}

void Window::SetTitle(std::string_view title) {
  title_ = title;
  if (impl_->frame && !(attr.style & kWsChild)) impl_->frame->setWindowTitle(detail::ToQt(title_));
}

Size Window::ClientSize() const {
  if (!impl_->client) return {};
  return Size{impl_->client->width(), impl_->client->height()};
}

Point Window::Position() const {
  if (!impl_->frame) return {attr.x, attr.y};
  if (attr.style & kWsChild) return {impl_->frame->x(), impl_->frame->y()};
  const QRect outer = impl_->frame->frameGeometry();
  return {outer.x(), outer.y()};
}

void Window::Invalidate(bool erase) {
  WindowImpl& impl = *impl_;
  if (!impl.created || impl.destroyed) return;
  impl.erasePending = impl.erasePending || erase;
  if (!impl.paintPending) {
    impl.paintPending = true;
    PaintQueue().push_back(this);
  }
  detail::SchedulePaints();
}

void Window::Destroy() {
  // A window never put on the screen stays its maker's to delete.
  if (impl_->destroyed || !impl_->created) return;
  const bool inMessage = gDispatchDepth > 0;
  std::vector<Window*> all;
  CollectPostOrder(this, all);
  {
    // Nothing is deleted while the windows are being taken down.
    DepthHold hold;
    for (Window* w : all) {
      if (w->impl_->created && !w->impl_->destroyed) {
        Message m{kWmDestroy, 0, 0};
        w->Dispatch(m);
        // A parent that outlives its child hears of the child's end.
        if (w->parent_ && (w->attr.style & kWsChild) &&
            std::find(all.begin(), all.end(), w->parent_) == all.end()) {
          Message notify{kWmParentNotify, kWmDestroy, w->attr.id};
          w->parent_->Dispatch(notify);
        }
        w->DestroyScreenWindow();
      }
      w->impl_->destroyed = true;
    }
    Application* app = Application::Current();
    if (app && app->MainWindow() == this) app->MainWindowGone();
    // A window destroyed earlier (a child, say) is waiting for deletion already.
    for (Window* w : all) {
      if (!w->impl_->deletePending) {
        w->impl_->deletePending = true;
        PendingDeletes().push_back(w);
      }
    }
  }
  if (!inMessage) ScheduleDeletes();
}

void Window::DestroyScreenWindow() {
  WindowImpl& impl = *impl_;
  impl.destroyed = true;
  auto& queue = PaintQueue();
  queue.erase(std::remove(queue.begin(), queue.end(), this), queue.end());
  auto& tops = TopLevels();
  tops.erase(std::remove(tops.begin(), tops.end(), this), tops.end());
  if (gCapture == this) gCapture = nullptr;
  if (impl.client) {
    if (QWidget::mouseGrabber() == impl.client) impl.client->releaseMouse();
    impl.client->impl = nullptr;
  }
  if (auto* frame = dynamic_cast<FrameWidget*>(impl.frame.data())) frame->impl = nullptr;
  if (impl.frame) {
    impl.frame->hide();
    impl.frame->deleteLater();
  }
  if (impl.button && impl.button.data() != impl.frame.data()) impl.button->deleteLater();
}

void Window::EnableMenuItem(int id, bool enabled) {
  auto it = impl_->actions.find(id);
  if (it != impl_->actions.end() && it->second) it->second->setEnabled(enabled);
}

bool Window::IsMenuItemEnabled(int id) const {
  auto it = impl_->actions.find(id);
  return it != impl_->actions.end() && it->second && it->second->isEnabled();
}

void Window::DrawMenuBar() {
  if (impl_->menuBar) impl_->menuBar->update();
}

void Window::SetCapture() {
  if (!IsCreated() || !impl_->client) return;
  gCapture = this;
  if (CanGrabMouse()) impl_->client->grabMouse();
}

void Window::ReleaseCapture() {
  // As on the old platform, releasing ends the capture whoever holds it.
  Window* holder = gCapture;
  gCapture = nullptr;
  if (holder && holder->impl_->client && QWidget::mouseGrabber() == holder->impl_->client) {
    holder->impl_->client->releaseMouse();
  }
}

void Window::EnableKeyboardHandler() { impl_->keyboardHandler = true; }

void Window::SetScroller(std::unique_ptr<Scroller> scroller) {
  scroller_ = std::move(scroller);
  if (scroller_ && impl_->created) scroller_->UpdateBars();
}

void Window::BindCommand(int id, std::function<void()> handler) { commands_[id] = std::move(handler); }

void Window::BindChildNotify(int childId, Handler handler) {
  childNotifies_[childId] = std::move(handler);
}

void Window::BindMessage(std::uint32_t number, Handler handler) {
  messages_[number] = std::move(handler);
}

void Window::Dispatch(Message& message) {
  DispatchGuard guard;
  if (message.number == kWmCommand) {
    const int id = static_cast<int>(message.wParam);
    if (message.lParam == detail::kFromControl) {
      auto it = childNotifies_.find(id);
      if (it != childNotifies_.end()) {
        it->second(message);
      } else {
        ChildNotify(id, message);
      }
      return;
    }
    auto it = commands_.find(id);
    if (it != commands_.end()) {
      it->second();
    } else {
      DefaultCommand(id);
    }
    return;
  }
  auto it = messages_.find(message.number);
  if (it != messages_.end()) {
    it->second(message);
  } else {
    DefaultMessage(message);
  }
}

void Window::Command(int id) {
  Message m{kWmCommand, static_cast<std::uint32_t>(id), 0};
  Dispatch(m);
}

void Window::Paint(DisplayContext&, const PaintInfo&) {}

void Window::DefaultMessage(Message& message) {
  switch (message.number) {
    case kWmPaint: {
      DisplayContext dc(*this);
      if (scroller_) {
        dc.SetOrigin(static_cast<int>(-scroller_->XPos() * scroller_->XUnit()),
                     static_cast<int>(-scroller_->YPos() * scroller_->YUnit()));
      }
      const Size size = ClientSize();
      Paint(dc, PaintInfo{Rect{0, 0, size.width, size.height}, message.wParam != 0});
      break;
    }
    case kWmSize:
      if (scroller_ && message.wParam != kSizeMinimized) scroller_->UpdateBars();
      break;
    case kWmClose:
      if (attr.style & kWsSysMenu) Destroy();
      break;
    default:
      break;
  }
}

void Window::ChildNotify(int childId, Message&) {
  auto it = commands_.find(childId);
  if (it != commands_.end()) {
    it->second();
  } else {
    DefaultCommand(childId);
  }
}

void Window::DefaultCommand(int) {}

// ---- PushButton ----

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
  if (impl_->button && impl_->button->isEnabled()) impl_->button->click();
}

// ---- Cursor ----

namespace {
Cursor* gCurrentCursor = nullptr;
std::map<int, std::unique_ptr<Cursor>>& CursorTable() {
  static std::map<int, std::unique_ptr<Cursor>> table;
  return table;
}
}  // namespace

Cursor* Cursor::Arrow() {
  static Cursor arrow(0);
  return &arrow;
}

Cursor* Cursor::Load(int id) {
  if (!FindCursor(id)) return nullptr;
  auto& slot = CursorTable()[id];
  if (!slot) slot.reset(new Cursor(id));
  return slot.get();
}

Cursor* CurrentCursor() { return gCurrentCursor ? gCurrentCursor : Cursor::Arrow(); }

Cursor* SetCursor(Cursor* cursor) {
  Cursor* previous = CurrentCursor();
  if (!cursor) cursor = Cursor::Arrow();
  if (cursor == previous) return previous;
  const bool hadOverride = previous->Id() != 0;
  if (cursor->Id() == 0) {
    if (hadOverride) QGuiApplication::restoreOverrideCursor();
  } else if (const CursorTemplate* shape = FindCursor(cursor->Id())) {
    if (hadOverride) {
      QGuiApplication::changeOverrideCursor(detail::CursorFor(*shape));
    } else {
      QGuiApplication::setOverrideCursor(detail::CursorFor(*shape));
    }
  }
  gCurrentCursor = cursor;
  return previous;
}

// ---- Scroller ----

Scroller::Scroller(Window& window, int xUnit, int yUnit, long xRange, long yRange)
    : window_(window), xUnit_(xUnit), yUnit_(yUnit), xRange_(xRange), yRange_(yRange) {}

void Scroller::SetUnits(int xUnit, int yUnit) {
  xUnit_ = std::max(xUnit, 1);
  yUnit_ = std::max(yUnit, 1);
  UpdateBars();
}

void Scroller::SetRange(long xRange, long yRange) {
  xRange_ = xRange;
  yRange_ = yRange;
  xPos_ = std::clamp(xPos_, 0L, std::max(xRange_, 0L));
  yPos_ = std::clamp(yPos_, 0L, std::max(yRange_, 0L));
  UpdateBars();
}

void Scroller::ScrollTo(long x, long y) {
  x = std::clamp(x, 0L, std::max(xRange_, 0L));
  y = std::clamp(y, 0L, std::max(yRange_, 0L));
  if (x == xPos_ && y == yPos_) return;
  xPos_ = x;
  yPos_ = y;
  UpdateBars();
  window_.Invalidate(true);
}

void Scroller::UpdateBars() {
  WindowImpl* impl = WindowImpl::Of(window_);
  if (!impl || !impl->created) return;
  impl->updatingBars = true;
  const Size client = window_.ClientSize();
  auto setUp = [](QScrollBar* bar, long range, long pos, int unit, int page, bool track) {
    if (!bar) return;
    bar->setRange(0, static_cast<int>(std::clamp(range, 0L, 32767L)));
    bar->setPageStep(std::max(1, page / std::max(unit, 1)));
    bar->setSingleStep(1);
    bar->setValue(static_cast<int>(std::clamp(pos, 0L, 32767L)));
    bar->setTracking(track);
  };
  setUp(impl->hBar, xRange_, xPos_, xUnit_, client.width, trackMode);
  setUp(impl->vBar, yRange_, yPos_, yUnit_, client.height, trackMode);
  impl->updatingBars = false;
}

}  // namespace platform
