/*
 * Runs modal dialogs described by templates on top of Qt widgets. Execute makes a fresh DialogRun,
 * whose Build turns the template into controls, then calls SetupWindow and waits in Qt's modal
 * loop, or hands over to a test driver, until EndDialog stores a result. The item methods find
 * controls by id through the current run, so they have something to work on only from SetupWindow
 * until Execute returns. Clicks go out as commands carrying the control's id, and DefaultCommand
 * maps the two standard ids to Ok and Cancel.
 */
#include "platform/dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QValidator>
#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/dialogrun.h"
#include "platform/framehints.h"
#include "platform/modaldriver.h"
#include "platform/resourcesqt.h"
#include "platform/systemfont.h"
#include "platform/testhooks.h"
#include "platform/windowimpl.h"

namespace platform {
namespace detail {

// The average letter width is rounded to the nearest pixel: width / 26 is twice the average over
// the 52 letters, and adding 1 before halving rounds it. A width of 338 gives 13, then 14 / 2 = 7
// for an average of 6.5.
BaseUnits DialogBaseUnits() {
  const QFontMetrics metrics(SystemFont());
  const int width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return BaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

namespace {

// Multiplying first keeps the fraction until the end: with b.x = 6, 50 units give 300 / 4 = 75,
// where dividing first would give 72.
int UnitsToX(int du, const BaseUnits& b) { return du * b.x / 4; }
int UnitsToY(int du, const BaseUnits& b) { return du * b.y / 8; }

Qt::Alignment AlignmentOf(std::uint32_t style) {
  if (style & kCsAlignRight) return Qt::AlignRight | Qt::AlignVCenter;
  if (style & kCsAlignCenter) return Qt::AlignHCenter | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

void DialogRun::Build(Dialog& dialog, QWidget* parentWidget) {
  const DialogTemplate& t = dialog.Template();
  const BaseUnits units = DialogBaseUnits();
  widget = new DialogWidget(dialog, parentWidget);
  widget->setWindowFlags(ModalFrameFlags(t.style & kWsSysMenu));
  // A dialog has no minimize or maximize box.
  RefuseWindowStates(widget, Qt::WindowMinimized | Qt::WindowMaximized);
  widget->setWindowTitle(ToQt(t.caption));
  widget->setFont(SystemFont());
  widget->setModal(true);
  // As wide as the template says, or wider where the caption would be cut
  // short in the title bar; the controls keep their places.
  const int width = std::max(UnitsToX(t.cx, units), CaptionRoom(widget->windowTitle(), widget->screen()));
  widget->setFixedSize(width, UnitsToY(t.cy, units));
  // The template's position is relative to the owner's client area.
  QPoint origin(0, 0);
  if (parentWidget) {
    Window* owner = dialog.Parent();
    WindowImpl* ownerImpl = owner ? WindowImpl::Of(*owner) : nullptr;
    // Without a client area the owner's top-level widget serves as anchor; without an owner the
    // origin stays at (0, 0) of the screen.
    QWidget* anchor = ownerImpl && ownerImpl->client ? ownerImpl->client.data() : parentWidget;
    origin = anchor->mapToGlobal(QPoint(0, 0));
  }
  widget->move(origin + QPoint(UnitsToX(t.x, units), UnitsToY(t.y, units)));

  QWidget* previousTab = nullptr;
  for (const DialogControlTemplate& c : t.controls) {
    QWidget* control = nullptr;
    const QRect rect(UnitsToX(c.x, units), UnitsToY(c.y, units), UnitsToX(c.cx, units),
                     UnitsToY(c.cy, units));
    switch (c.kind) {
      case ControlKind::Edit: {
        auto* edit = new QLineEdit(widget);
        edit->setFrame(c.style & kCsBorder);
        edit->setAlignment(AlignmentOf(c.style));
        if (c.style & kCsPassword) edit->setEchoMode(QLineEdit::Password);
        edit->setGeometry(rect);
        auto* rule = new TypingRule(edit, c.style & kCsAutoHScroll);
        edit->setValidator(rule);
        if (c.id >= 0) rules[c.id] = rule;
        control = edit;
        break;
      }
      case ControlKind::CheckBox: {
        auto* box = new QCheckBox(ToQt(c.text), widget);
        box->setGeometry(rect);
        const int id = c.id;
        QObject::connect(box, &QCheckBox::clicked, box,
                         [this, id] { widget->SendCommand(id); });
        control = box;
        break;
      }
      case ControlKind::PushButton:
      case ControlKind::DefPushButton: {
        auto* button = new QPushButton(ToQt(c.text), widget);
        button->setGeometry(rect);
        // With autoDefault, Enter presses the button that has the focus; the default button gets
        // Enter when no such button has it.
        button->setAutoDefault(true);
        if (c.kind == ControlKind::DefPushButton) button->setDefault(true);
        const int id = c.id;
        QObject::connect(button, &QPushButton::clicked, button,
                         [this, id] { widget->SendCommand(id); });
        control = button;
        break;
      }
      case ControlKind::Static: {
        auto* label = new QLabel(ToQt(c.text), widget);
        // Only the horizontal part of the style's alignment is kept, since a label's text starts
        // at the top and not in the middle.
        label->setAlignment((AlignmentOf(c.style) & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
        label->setGeometry(rect);
        label->setTextFormat(Qt::PlainText);
        control = label;
        break;
      }
      case ControlKind::Icon: {
        auto* label = new QLabel(widget);
        if (const IconTemplate* icon = FindIcon(c.text)) {
          label->setPixmap(QPixmap::fromImage(IconImage(*icon)));
          label->setGeometry(rect.x(), rect.y(), icon->width, icon->height);
        }
        control = label;
        break;
      }
    }
    if (c.style & kCsTabStop) {
      control->setFocusPolicy(Qt::StrongFocus);
      if (previousTab) QWidget::setTabOrder(previousTab, control);
      previousTab = control;
      tabOrder.push_back(c.id);
    } else {
      // An edit outside the Tab order can still be clicked into; other such controls refuse the
      // focus.
      control->setFocusPolicy(c.kind == ControlKind::Edit ? Qt::ClickFocus : Qt::NoFocus);
    }
    // A control with a negative id is on the screen but cannot be looked up; when an id repeats,
    // the later control takes it.
    if (c.id >= 0) controls[c.id] = control;
  }
}

// Widens the edit, never narrows it, until its text fits with one pixel to spare: a text of 120 in
// a room of 100 gives 21 missing pixels. The dialog grows only when the edit's new right edge plus
// the margin passes its own.
void DialogRun::ShowWhole(QLineEdit& edit) {
  const int missing = EditTextWidth(edit, edit.text()) + 1 - EditTextRoom(edit);
  if (missing <= 0) return;
  edit.resize(edit.width() + missing, edit.height());
  // The dialog keeps a margin to the right of the widened control.
  const int right = edit.geometry().right() + 1 + UnitsToX(kWidenedMarginUnits, DialogBaseUnits());
  if (widget && right > widget->width()) widget->setFixedSize(right, widget->height());
}

}  // namespace detail

// ---- Dialog ----

Dialog::Dialog(Window* parent, std::string_view templateName)
    : Window(parent, {}), template_(FindDialog(templateName)) {
  // A dialog object belongs to its caller, not to its parent window.
  if (parent) parent->RemoveChild(this);
  if (template_) SetTitle(template_->caption);
}

Dialog::~Dialog() {
  if (run_ && run_->widget) run_->widget->deleteLater();
  // The dialog never was its parent's child; the parent may be gone already.
  parent_ = nullptr;
}

bool Dialog::IsRunning() const { return run_ && run_->running; }

// Returns the number given to EndDialog, or -1 at once when the template is unknown or this dialog
// is already running.
int Dialog::Execute() {
  if (!template_ || IsRunning()) return -1;
  Window* owner = Parent();
  detail::WindowImpl* ownerImpl = owner ? detail::WindowImpl::Of(*owner) : nullptr;
  QWidget* parentWidget = ownerImpl && ownerImpl->frame ? ownerImpl->frame->window() : nullptr;

  run_ = std::make_unique<detail::DialogRun>();
  detail::DialogRun& run = *run_;
  run.Build(*this, parentWidget);
  detail::WindowImpl& impl = *impl_;
  impl.frame = run.widget;
  impl.created = true;
  impl.destroyed = false;
  // Set before SetupWindow so that an EndDialog called from there counts; ended is then true and
  // the dialog is never shown.
  run.running = true;

  SetupWindow();
  // The first control that takes Tab starts with the focus.
  for (int id : run.tabOrder) {
    if (QWidget* control = detail::DialogRun::Control(*this, id)) {
      control->setFocus(Qt::TabFocusReason);
      break;
    }
  }
  if (!run.ended) {
    if (test::ModalDriver* driver = detail::ModalDriverHook()) {
      // Shown and active, as a modal dialog on the screen is: its focused
      // control has the keyboard focus and shows it.
      run.widget->show();
      run.widget->activateWindow();
      QCoreApplication::processEvents();
      test::DialogSession session(*this);
      driver->OnDialog(session);
      if (!run.ended) {
        std::fprintf(stderr, "dialog %s left running by the test driver\n", template_->name.c_str());
        EndDialog(-1);
      }
    } else {
      // The return value of exec is dropped: the result comes from run.result, which EndDialog
      // fills before it calls done.
      run.widget->exec();
    }
  }
  run.running = false;
  impl.created = false;
  impl.frame = nullptr;
  if (run.widget) {
    run.widget->hide();
    run.widget->deleteLater();
  }
  // The controls end with the run: reading them afterwards finds nothing,
  // as it would once the dialog is gone from the screen.
  run.controls.clear();
  run.rules.clear();
  run.setTexts.clear();
  return run.result;
}

// The first call in a run decides the result and later ones are ignored. Setting ended before done
// makes a call that comes back through done return at once. With a test driver no exec loop is
// waiting, so done is left out.
void Dialog::EndDialog(int result) {
  if (!run_ || !run_->running || run_->ended) return;
  run_->ended = true;
  run_->result = result;
  if (run_->widget && !detail::ModalDriverHook()) run_->widget->done(result);
}

void Dialog::DefaultCommand(int id) {
  if (id == kIdOk) {
    Ok();
  } else if (id == kIdCancel) {
    Cancel();
  }
}

bool Dialog::HasItem(int id) const { return detail::DialogRun::Control(*this, id) != nullptr; }

void Dialog::SetItemText(int id, std::string_view text) {
  QWidget* control = detail::DialogRun::Control(*this, id);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(detail::ToQt(text));
    edit->setCursorPosition(0);
    // The original bytes are kept here because the conversion to Qt's text may not be reversible;
    // ItemText compares against them.
    run_->setTexts[id] = std::string(text);
    auto rule = run_->rules.find(id);
    if (rule != run_->rules.end() && rule->second && !rule->second->Scrolls()) run_->ShowWhole(*edit);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(detail::ToQt(text));
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(detail::ToQt(text));
  }
}

std::string Dialog::ItemText(int id) const {
  QWidget* control = detail::DialogRun::Control(*this, id);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    // A text left as the program put it in comes back as the same bytes,
    // also when they are no UTF-8 (a name or path stored on an older system).
    auto set = run_->setTexts.find(id);
    // Text typed back to the same characters also counts as unchanged and returns the stored
    // bytes.
    if (set != run_->setTexts.end() && edit->text() == detail::ToQt(set->second)) return set->second;
    return detail::FromQt(edit->text());
  }
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return detail::FromQt(button->text());
  if (auto* label = qobject_cast<QLabel*>(control)) return detail::FromQt(label->text());
  return {};
}

// Rules exist only for edit controls and only during a run, so other calls do nothing. The call
// just stores the limit and does not itself cut text already in the control.
void Dialog::LimitItemText(int id, int limit) {
  if (!run_) return;
  auto it = run_->rules.find(id);
  if (it != run_->rules.end() && it->second) it->second->limit = limit;
}

// A state other than kBstUnchecked checks the box. setChecked does not raise clicked, so no
// command is sent, unlike a user's click.
void Dialog::SetItemCheck(int id, int state) {
  if (auto* box = qobject_cast<QCheckBox*>(detail::DialogRun::Control(*this, id))) {
    box->setChecked(state != kBstUnchecked);
  }
}

// An id that is no check box reads as unchecked, just like a cleared box.
int Dialog::ItemCheck(int id) const {
  if (auto* box = qobject_cast<QCheckBox*>(detail::DialogRun::Control(*this, id))) {
    return box->isChecked() ? kBstChecked : kBstUnchecked;
  }
  return kBstUnchecked;
}
}  // namespace platform
