/*
 * Carries a window from its construction to its deletion and routes its messages. The constructor
 * only joins the tree of parents and children; Create then builds the Qt widgets from attr, makes
 * the children and calls SetupWindow, so attr, menu and sizes must be set before it. Messages pass
 * through Dispatch to a bound handler, or else to a virtual default. Destroy takes the widgets off
 * the screen, children first, and queues the objects for deletion later, because handlers further
 * up the stack may still use them. The created and destroyed flags in impl_ tell the other methods
 * which stage the window is in.
 */
#include "platform/window.h"

#include <QApplication>
#include <QGridLayout>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "platform/application.h"
#include "platform/displaycontext.h"
#include "platform/framehints.h"
#include "platform/menubar.h"
#include "platform/pushbutton.h"
#include "platform/resourcesqt.h"
#include "platform/resourcetypes.h"
#include "platform/scroller.h"
#include "platform/scrollinput.h"
#include "platform/systemfont.h"
#include "platform/windowimpl.h"

namespace platform {

using detail::ClientWidget;
using detail::FrameWidget;
using detail::WindowImpl;

namespace {

// Collects a window and everything that belongs to it, children first.
void CollectPostOrder(Window* w, std::vector<Window*>& out) {
  // Children come before their parent in the list, and Destroy tells and queues the windows in
  // that order.
  for (Window* child : w->Children()) CollectPostOrder(child, out);
  out.push_back(w);
}

Qt::WindowFlags FlagsForStyle(std::uint32_t style) {
  // CustomizeWindowHint turns off Qt's default title bar buttons, so only what the style asks for
  // appears.
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  // All bits of kWsCaption must be there; a style with just a part of them gets no title bar.
  if ((style & kWsCaption) == kWsCaption) flags |= Qt::WindowTitleHint;
  if (style & kWsSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style & kWsMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  if (style & kWsMaximizeBox) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

}  // namespace

Window::Window(Window* parent, std::string_view title)
    : parent_(parent), title_(title), impl_(std::make_unique<WindowImpl>(*this)) {
  // From here on the parent owns this window and deletes it in its own destructor, unless it is
  // deleted earlier.
  if (parent_) parent_->AddChild(this);
}

// Each child's destructor removes it from children_, which is what ends the loop. A window deleted
// without Destroy loses its widgets here but gets no kWmDestroy message.
Window::~Window() {
  // Whatever still belongs to this window goes with it, children first.
  while (!children_.empty()) delete children_.back();
  if (impl_->created && !impl_->destroyed) DestroyScreenWindow();
  detail::ForgetWindowObject(this);
  if (parent_) parent_->RemoveChild(this);
}

void Window::AddChild(Window* child) { children_.push_back(child); }

void Window::RemoveChild(Window* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

// CreateFrame reads this size in place of attr.width and attr.height, so it shapes the window only
// when given before Create.
void Window::SetClientSize(int width, int height) {
  clientSizeGiven_ = true;
  clientSize_ = Size{width, height};
}

void Window::SetMinimumClientSize(int width, int height) {
  // Negative values become 0, as a QWidget takes no negative minimum size.
  minimumClientSize_ = Size{std::max(width, 0), std::max(height, 0)};
}

bool Window::Create() {
  if (impl_->created) return true;
  if (!QApplication::instance()) return false;
  const bool child = (attr.style & kWsChild) != 0;
  // A child's widget is placed inside the parent's client area, so the parent has to be created
  // first.
  if (child && !(parent_ && parent_->impl_->client)) return false;
  // A push button skips FinishCreate: it gets no backing image, no SetupWindow call and no notice
  // to its parent.
  if (auto* button = dynamic_cast<PushButton*>(this)) return CreateButton(*button);
  if (!(child ? CreateChild() : CreateFrame())) return false;
  return FinishCreate(child);
}

bool Window::CreateButton(PushButton& self) {
  WindowImpl& impl = *impl_;
  auto* button = new QPushButton(detail::ToQt(title_), parent_->impl_->client);
  button->setFont(detail::SystemFont());
  button->setGeometry(attr.x, attr.y, attr.width, attr.height);
  button->setDefault(self.IsDefault());
  button->setAutoDefault(false);
  // The focus comes from the keyboard only (Tab, Shift+Tab): a click presses
  // the button and leaves the focus, and so what Enter presses, where it was.
  button->setFocusPolicy(Qt::TabFocus);
  // The parent and id are copied, so the handler does not need this object. The connection ends
  // with the button, and a later change of attr.id does not reach it.
  Window* parent = parent_;
  const int id = attr.id;
  QObject::connect(button, &QPushButton::clicked, button, [parent, id] {
    // kFromControl makes Dispatch look among the child notifications first, not among the menu
    // commands.
    Message m{kWmCommand, static_cast<std::uint32_t>(id), detail::kFromControl};
    parent->Dispatch(m);
  });
  impl.button = button;
  // The button is its own frame, so Show, Position and Destroy work on it as on other windows. It
  // has no client, and ClientSize gives zero.
  impl.frame = button;
  impl.created = true;
  // A child widget not hidden on purpose would come up with its parent.
  button->setVisible((attr.style & kWsVisible) != 0);
  return true;
}

bool Window::CreateChild() {
  WindowImpl& impl = *impl_;
  auto* client = new ClientWidget(&impl, parent_->impl_->client);
  // For a child window the frame and the client are the same widget.
  impl.frame = client;
  impl.client = client;
  // Each value has its own default: an unset width becomes 100 while a given height stays.
  const int w = attr.width == kUseDefault ? 100 : attr.width;
  const int h = attr.height == kUseDefault ? 100 : attr.height;
  client->setGeometry(attr.x == kUseDefault ? 0 : attr.x, attr.y == kUseDefault ? 0 : attr.y, w, h);
  // Shown by Show() or the visible style only, not along with the parent.
  client->hide();
  return true;
}

bool Window::CreateFrame() {
  WindowImpl& impl = *impl_;
  // An owned window stays above its owner's top-level widget.
  QWidget* owner = parent_ && parent_->impl_->frame && !parent_->impl_->destroyed
                       ? parent_->impl_->frame->window()
                       : nullptr;
  auto* frame = new FrameWidget(&impl, owner);
  frame->setWindowFlags(FlagsForStyle(attr.style));
  // Closing must not delete the frame; DestroyScreenWindow does that once the window is taken
  // down.
  frame->setAttribute(Qt::WA_DeleteOnClose, false);
  Qt::WindowStates refused;
  // A style without the box also refuses the state the box leads to, so the button and the state
  // follow the same style bit.
  if (!(attr.style & kWsMinimizeBox)) refused |= Qt::WindowMinimized;
  if (!(attr.style & kWsMaximizeBox)) refused |= Qt::WindowMaximized;
  detail::RefuseWindowStates(frame, refused);
  impl.frame = frame;
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  if (!attr.menu.empty()) {
    const MenuTemplate* menu = FindMenu(attr.menu);
    if (!menu) {
      // An unknown menu name makes Create fail. The layout goes with the frame, and no client has
      // been made yet.
      delete frame;
      return false;
    }
    impl.menuBar = detail::BuildMenuBar(impl, frame, *menu);
    grid->setMenuBar(impl.menuBar);
  }
  auto* client = new ClientWidget(&impl, frame);
  impl.client = client;
  // The frame's layout adds the menu bar and scroll bars to this least size.
  client->setMinimumSize(minimumClientSize_.width, minimumClientSize_.height);
  grid->addWidget(client, 0, 0);
  if (attr.style & kWsVScroll) {
    // The vertical bar stands right of the client and the horizontal one below it, which leaves
    // the corner cell empty.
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
  // A client of 400x300 with a bar 16 wide, a menu bar 22 high and a bar 16 high gives 416x338.
  if (clientSizeGiven_) {
    w = clientSize_.width + (impl.vBar ? impl.vBar->sizeHint().width() : 0);
    h = clientSize_.height + (impl.menuBar ? impl.menuBar->sizeHint().height() : 0) +
        (impl.hBar ? impl.hBar->sizeHint().height() : 0);
  }
  // Both values must be given: if one is kUseDefault, the size, or likewise the position, is left
  // to Qt as a whole.
  if (w != kUseDefault && h != kUseDefault) frame->resize(w, h);
  if (attr.x != kUseDefault && attr.y != kUseDefault) frame->move(attr.x, attr.y);
  for (QScrollBar* bar : {impl.hBar.data(), impl.vBar.data()}) {
    if (!bar) continue;
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [this](int) {
      // Changes made while updatingBars is set do not go back to the scroller. The scroller is
      // looked up at each change, so one set after Create works too.
      if (impl_->updatingBars || !scroller_) return;
      // ScrollTo needs both coordinates, so a missing bar's is filled in with the present
      // position.
      scroller_->ScrollTo(impl_->hBar ? impl_->hBar->value() : scroller_->XPos(),
                          impl_->vBar ? impl_->vBar->value() : scroller_->YPos());
    });
  }
  detail::ScrollByWheelAndKeys(frame, client, impl.hBar, impl.vBar);
  // The client needs its real size now, because FinishCreate makes the backing image from it.
  frame->layout()->activate();
  return true;
}

bool Window::FinishCreate(bool child) {
  WindowImpl& impl = *impl_;
  impl.ResizeBacking(impl.client->width(), impl.client->height());
  // Set before SetupWindow runs, since Show and Invalidate do nothing on a window that is not
  // created.
  impl.created = true;
  if (!child) detail::AddTopLevel(this);

  // Children made in the constructor come onto the screen with the window.
  for (Window* c : std::vector<Window*>(children_)) {
    // The loop walks a copy, as a child's SetupWindow may add or remove children here. Owned
    // windows without the child style wait for their own Create.
    if ((c->attr.style & kWsChild) && !c->impl_->created) c->Create();
  }
  if (scroller_) scroller_->UpdateBars();
  // The children and scroll bars exist by now, so an override can work with them.
  SetupWindow();
  // SetupWindow may have destroyed the window again; it is then deleted
  // later by the platform, and counts as not created.
  if (impl.destroyed) return false;
  if (impl.keyboardHandler) {
    // The default button starts with the focus (Enter presses it), else the
    // first button.
    QPushButton* first = impl.DefaultButton() ? impl.DefaultButton()->impl_->button : nullptr;
    for (Window* c : children_) {
      if (first) break;
      // A child that is no push button gives null here, and the search goes on.
      first = c->impl_->button;
    }
    if (first) first->setFocus(Qt::OtherFocusReason);
  }
  if (parent_ && child) {
    Message notify{kWmParentNotify, kWmCreate, attr.id};
    parent_->Dispatch(notify);
  }
  // Showing comes last, so the window appears with its setup done.
  if (attr.style & kWsVisible) Show(kSwShowNormal);
  return true;
}

void Window::Show(int showState) {
  WindowImpl& impl = *impl_;
  if (!impl.created || !impl.frame) return;
  switch (showState) {
    case kSwHide:
      // Hiding returns early and does not use up the first showing.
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
  // Only the first showing raises the window and asks for a full repaint; later calls just change
  // its state.
  if (!impl.shownOnce) {
    impl.shownOnce = true;
    if (!(attr.style & kWsChild) && detail::CanGrabMouse()) {
      // Displays that cannot grab the mouse cannot raise windows either.
      impl.frame->raise();
      impl.frame->activateWindow();
    }
    Invalidate(true);
  }
}

// created stays set after the window is destroyed, so both flags are needed.
bool Window::IsCreated() const { return impl_->created && !impl_->destroyed; }

bool Window::IsVisible() const { return IsCreated() && impl_->frame && impl_->frame->isVisible(); }

bool Window::IsMinimized() const {
  return IsCreated() && impl_->frame && impl_->frame->isWindow() && impl_->frame->isMinimized();
}

void Window::SetTitle(std::string_view title) {
  // The title is kept even without a widget, and Create uses it then. For a child window only the
  // stored title changes.
  title_ = title;
  if (impl_->frame && !(attr.style & kWsChild)) impl_->frame->setWindowTitle(detail::ToQt(title_));
}

Size Window::ClientSize() const {
  if (!impl_->client) return {};
  return Size{impl_->client->width(), impl_->client->height()};
}

Point Window::Position() const {
  if (!impl_->frame) return {attr.x, attr.y};
  // A child's position is relative to its parent's client area; a top-level one is on the screen
  // and includes the window manager's frame.
  if (attr.style & kWsChild) return {impl_->frame->x(), impl_->frame->y()};
  const QRect outer = impl_->frame->frameGeometry();
  return {outer.x(), outer.y()};
}

void Window::Invalidate(bool erase) {
  WindowImpl& impl = *impl_;
  if (!impl.created || impl.destroyed) return;
  // An erase once asked for stays until the paint: Invalidate(true) followed by Invalidate(false)
  // still erases.
  impl.erasePending = impl.erasePending || erase;
  // The window is queued once however many calls come before the paint.
  if (!impl.paintPending) {
    impl.paintPending = true;
    detail::QueuePaint(this);
  }
  detail::SchedulePaints();
}

void Window::Destroy() {
  // A window never put on the screen stays its maker's to delete.
  if (impl_->destroyed || !impl_->created) return;
  // Asked before the hold and the messages below, so that it tells about the caller and not about
  // this method's own work.
  const bool inMessage = detail::InMessage();
  std::vector<Window*> all;
  CollectPostOrder(this, all);
  {
    // Nothing is deleted while the windows are being taken down.
    detail::DepthHold hold;
    for (Window* w : all) {
      // Tested again for each window, as a handler run for an earlier one may have destroyed it
      // already.
      if (w->impl_->created && !w->impl_->destroyed) {
        Message m{kWmDestroy, 0, 0};
        // The message goes out while the widgets still exist, so the handler can read their last
        // state.
        w->Dispatch(m);
        // A parent that outlives its child hears of the child's end.
        if (w->parent_ && (w->attr.style & kWsChild) &&
            std::find(all.begin(), all.end(), w->parent_) == all.end()) {
          // The parents of the other windows in the list are in it too, so this concerns the
          // window Destroy was called on.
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
      // A handler may have called Destroy on one of these windows; the mark keeps it from being
      // queued, and so deleted, twice.
      if (!w->impl_->deletePending) {
        w->impl_->deletePending = true;
        detail::QueueDelete(w);
      }
    }
  }
  // Inside a message the deletion is not scheduled from here, because the running handler may
  // belong to one of these windows.
  if (!inMessage) detail::ScheduleDeletes();
}

void Window::DestroyScreenWindow() {
  WindowImpl& impl = *impl_;
  impl.destroyed = true;
  detail::ForgetScreenWindow(this);
  if (impl.client) {
    // A grab left on a hidden client would keep the mouse from all other widgets.
    if (QWidget::mouseGrabber() == impl.client) impl.client->releaseMouse();
    // The widgets live on until deleteLater takes effect, and events arriving until then must find
    // no window behind them.
    impl.client->impl = nullptr;
  }
  if (auto* frame = dynamic_cast<FrameWidget*>(impl.frame.data())) frame->impl = nullptr;
  if (impl.frame) {
    impl.frame->hide();
    // The call may come from one of the frame's own event handlers, so the frame cannot be deleted
    // on the spot. Its child widgets go with it.
    impl.frame->deleteLater();
  }
  if (impl.button && impl.button.data() != impl.frame.data()) impl.button->deleteLater();
}

void Window::EnableMenuItem(int id, bool enabled) {
  auto it = impl_->actions.find(id);
  // An id without a menu item is ignored.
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
  // The holder is recorded even where no real grab is made, so HasMouseCapture still answers for
  // it.
  detail::SetCaptureWindow(this);
  if (detail::CanGrabMouse()) impl_->client->grabMouse();
}

void Window::ReleaseCapture() {
  // As on the old platform, releasing ends the capture whoever holds it.
  Window* holder = detail::CaptureWindow();
  detail::SetCaptureWindow(nullptr);
  // Only the holder's own grab is released; one that Qt gave to another widget stays.
  if (holder && holder->impl_->client && QWidget::mouseGrabber() == holder->impl_->client) {
    holder->impl_->client->releaseMouse();
  }
}

// FinishCreate reads this to place the first focus, so it has to be called before Create for that.
void Window::EnableKeyboardHandler() { impl_->keyboardHandler = true; }

void Window::SetScroller(std::unique_ptr<Scroller> scroller) {
  // The former scroller is deleted. One set before Create gets its bars updated by FinishCreate.
  scroller_ = std::move(scroller);
  if (scroller_ && impl_->created) scroller_->UpdateBars();
}

// Binding an id again replaces its handler.
void Window::BindCommand(int id, std::function<void()> handler) { commands_[id] = std::move(handler); }

void Window::BindChildNotify(int childId, Handler handler) {
  childNotifies_[childId] = std::move(handler);
}

void Window::BindMessage(std::uint32_t number, Handler handler) {
  messages_[number] = std::move(handler);
}

void Window::Dispatch(Message& message) {
  detail::DispatchGuard guard;
  if (message.number == kWmCommand) {
    const int id = static_cast<int>(message.wParam);
    // A click on button 5 goes to the handler bound by BindChildNotify(5), else to ChildNotify,
    // which by default tries command 5 and then DefaultCommand. A menu command starts at
    // commands_.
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
    // A bound handler replaces DefaultMessage altogether: one bound to kWmPaint means that Paint
    // is not called from there.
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
        // The origin moves against the scroll position, so Paint can draw in document coordinates:
        // position 3 with a unit of 20 puts it at -60.
        dc.SetOrigin(static_cast<int>(-scroller_->XPos() * scroller_->XUnit()),
                     static_cast<int>(-scroller_->YPos() * scroller_->YUnit()));
      }
      const Size size = ClientSize();
      // The rectangle is always the whole client area, not just the part that changed; wParam
      // carries the erase request.
      Paint(dc, PaintInfo{Rect{0, 0, size.width, size.height}, message.wParam != 0});
      break;
    }
    case kWmSize:
      // A minimized window's size says nothing about the view, so the bars keep their ranges.
      if (scroller_ && message.wParam != kSizeMinimized) scroller_->UpdateBars();
      break;
    case kWmClose:
      // Without a system menu a close request is ignored and the window stays.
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

}  // namespace platform
