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

#include "platform/resourcesqt.h"
#include "platform/systemfont.h"
#include "platform/testseam.h"
#include "platform/windowimpl.h"

namespace platform {
namespace detail {

// Dialog units in pixels: a horizontal unit is a quarter of the dialog
// font's average character width, a vertical unit an eighth of its height.
struct BaseUnits {
  int x;
  int y;
};

BaseUnits DialogBaseUnits() {
  const QFontMetrics metrics(SystemFont());
  const int width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return BaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

namespace {

int UnitsToX(int du, const BaseUnits& b) { return du * b.x / 4; }
int UnitsToY(int du, const BaseUnits& b) { return du * b.y / 8; }

// Lets typing add characters only within the edit control's limit and, for
// a control that does not scroll, only while the text fits its width. Text
// set by the program is not checked, and removing characters is always allowed.
class TypingRule : public QValidator {
 public:
  TypingRule(QLineEdit* edit, bool scrolls) : QValidator(edit), edit_(edit), scrolls_(scrolls) {
    // The edit's own text has already changed when a change is checked, so
    // the length before the change is kept here.
    QObject::connect(edit, &QLineEdit::textChanged, this,
                     [this](const QString& text) { acceptedSize_ = text.size(); });
  }
  int limit = 0;  // 0: no limit of its own

  State validate(QString& input, int&) const override {
    if (input.size() <= acceptedSize_) return Acceptable;
    if (QString::fromLatin1(input.toLatin1()) != input) return Invalid;
    if (limit > 0 && input.size() > limit) return Invalid;
    if (!scrolls_) {
      const int frame = edit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
      const QMargins margins = edit_->textMargins();
      const int room = edit_->width() - 2 * frame - margins.left() - margins.right() - 4;
      const QString shown = edit_->echoMode() == QLineEdit::Password
                                ? QString(input.size(), QChar(0x2022))
                                : input;
      if (edit_->fontMetrics().horizontalAdvance(shown) > room) return Invalid;
    }
    return Acceptable;
  }

 private:
  QLineEdit* edit_;
  bool scrolls_;
  qsizetype acceptedSize_ = 0;
};

class DialogWidget : public QDialog {
 public:
  DialogWidget(Dialog& owner, QWidget* parent) : QDialog(parent), owner_(owner) {}
  void reject() override { SendCommand(kIdCancel); }
  void accept() override { SendCommand(kIdOk); }
  void SendCommand(int id) {
    Message m{kWmCommand, static_cast<std::uint32_t>(id), kFromControl};
    owner_.Dispatch(m);
  }

 private:
  Dialog& owner_;
};

Qt::Alignment AlignmentOf(std::uint32_t style) {
  if (style & kCsAlignRight) return Qt::AlignRight | Qt::AlignVCenter;
  if (style & kCsAlignCenter) return Qt::AlignHCenter | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

// One run of a dialog: its widget and controls.
struct DialogRun {
  QPointer<DialogWidget> widget;
  std::map<int, QPointer<QWidget>> controls;
  std::map<int, QPointer<TypingRule>> rules;
  std::vector<int> tabOrder;
  bool running = false;
  bool ended = false;
  int result = 0;

  static DialogRun* Of(const Dialog& d) { return d.run_.get(); }
  static QWidget* Control(const Dialog& d, int id) {
    DialogRun* run = Of(d);
    if (!run) return nullptr;
    auto it = run->controls.find(id);
    return it == run->controls.end() ? nullptr : it->second.data();
  }

  void Build(Dialog& dialog, QWidget* parentWidget) {
    const DialogTemplate& t = dialog.Template();
    const BaseUnits units = DialogBaseUnits();
    widget = new DialogWidget(dialog, parentWidget);
    widget->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    widget->setWindowTitle(ToQt(t.caption));
    widget->setFont(SystemFont());
    widget->setModal(true);
    widget->setFixedSize(UnitsToX(t.cx, units), UnitsToY(t.cy, units));
    // The template's position is relative to the owner's client area.
    QPoint origin(0, 0);
    if (parentWidget) {
      Window* owner = dialog.Parent();
      WindowImpl* ownerImpl = owner ? WindowImpl::Of(*owner) : nullptr;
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
        control->setFocusPolicy(c.kind == ControlKind::Edit ? Qt::ClickFocus : Qt::NoFocus);
      }
      if (c.id >= 0) controls[c.id] = control;
    }
  }
};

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
    if (test::ModalDriver* driver = test::InstalledModalDriver()) {
      run.widget->show();
      test::DialogSession session(*this);
      driver->OnDialog(session);
      if (!run.ended) {
        std::fprintf(stderr, "dialog %s left running by the test driver\n", template_->name.c_str());
        EndDialog(-1);
      }
    } else {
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
  return run.result;
}

void Dialog::EndDialog(int result) {
  if (!run_ || !run_->running || run_->ended) return;
  run_->ended = true;
  run_->result = result;
  if (run_->widget && !test::InstalledModalDriver()) run_->widget->done(result);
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
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(detail::ToQt(text));
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(detail::ToQt(text));
  }
}

std::string Dialog::ItemText(int id) const {
  QWidget* control = detail::DialogRun::Control(*this, id);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return detail::FromQt(edit->text());
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return detail::FromQt(button->text());
  if (auto* label = qobject_cast<QLabel*>(control)) return detail::FromQt(label->text());
  return {};
}

void Dialog::LimitItemText(int id, int limit) {
  if (!run_) return;
  auto it = run_->rules.find(id);
  if (it != run_->rules.end() && it->second) it->second->limit = limit;
}

void Dialog::SetItemCheck(int id, int state) {
  if (auto* box = qobject_cast<QCheckBox*>(detail::DialogRun::Control(*this, id))) {
    box->setChecked(state != kBstUnchecked);
  }
}

int Dialog::ItemCheck(int id) const {
  if (auto* box = qobject_cast<QCheckBox*>(detail::DialogRun::Control(*this, id))) {
    return box->isChecked() ? kBstChecked : kBstUnchecked;
  }
  return kBstUnchecked;
}

// ---- the test seam's view of a running dialog ----

namespace test {

namespace {

void SendKey(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers mods = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(target, &release);
}

int QtKey(Key key) {
  switch (key) {
    case Key::Enter:
      return Qt::Key_Return;
    case Key::Escape:
      return Qt::Key_Escape;
    case Key::Tab:
      return Qt::Key_Tab;
    case Key::BackTab:
      return Qt::Key_Backtab;
    case Key::Space:
      return Qt::Key_Space;
    case Key::CtrlC:
      return Qt::Key_C;
  }
  return 0;
}

}  // namespace

void SendKeyTo(QWidget* target, Key key) {
  const int qtKey = QtKey(key);
  const QString text = key == Key::Space ? QStringLiteral(" ")
                       : key == Key::Enter ? QStringLiteral("\r")
                       : key == Key::Escape ? QString(QChar(27))
                       : key == Key::Tab ? QStringLiteral("\t")
                       : key == Key::CtrlC ? QString(QChar(3)) : QString();
  const Qt::KeyboardModifiers mods = key == Key::BackTab ? Qt::ShiftModifier
                                     : key == Key::CtrlC ? Qt::ControlModifier
                                                         : Qt::NoModifier;
  SendKey(target, qtKey, text, mods);
}

Size DialogBaseUnits() {
  const detail::BaseUnits units = detail::DialogBaseUnits();
  return Size{units.x, units.y};
}

Size DialogTextExtent(std::string_view text) {
  const QFontMetrics metrics(detail::SystemFont());
  return Size{metrics.horizontalAdvance(detail::ToQt(text)), metrics.height()};
}

const std::string& DialogSession::TemplateName() const { return dialog_.Template().name; }

std::string DialogSession::Caption() const {
  auto* run = detail::DialogRun::Of(dialog_);
  return run && run->widget ? detail::FromQt(run->widget->windowTitle()) : std::string();
}

std::string DialogSession::Text(int id) const { return dialog_.ItemText(id); }

std::string DialogSession::ShownText(int id) const {
  if (auto* edit = qobject_cast<QLineEdit*>(detail::DialogRun::Control(dialog_, id))) {
    if (edit->echoMode() == QLineEdit::Password) {
      return std::string(static_cast<std::size_t>(edit->text().size()), '*');
    }
    return detail::FromQt(edit->displayText());
  }
  return Text(id);
}

bool DialogSession::IsMasked(int id) const {
  auto* edit = qobject_cast<QLineEdit*>(detail::DialogRun::Control(dialog_, id));
  return edit && edit->echoMode() == QLineEdit::Password;
}

int DialogSession::TypingLimit(int id) const {
  auto* run = detail::DialogRun::Of(dialog_);
  if (!run) return 0;
  auto it = run->rules.find(id);
  return it != run->rules.end() && it->second ? it->second->limit : 0;
}

void DialogSession::Type(int id, std::string_view text) {
  auto* edit = qobject_cast<QLineEdit*>(detail::DialogRun::Control(dialog_, id));
  if (!edit) return;
  edit->setFocus(Qt::MouseFocusReason);
  edit->selectAll();
  if (text.empty()) {
    SendKey(edit, Qt::Key_Delete, QString());
    return;
  }
  for (char c : text) {
    const QChar ch = QChar::fromLatin1(c);
    SendKey(edit, ch.toUpper().unicode(), QString(ch));
  }
}

void DialogSession::Click(int id) {
  if (auto* button = qobject_cast<QAbstractButton*>(detail::DialogRun::Control(dialog_, id))) {
    if (button->isEnabled()) button->click();
  }
}

bool DialogSession::IsChecked(int id) const { return dialog_.ItemCheck(id) == kBstChecked; }

void DialogSession::Press(Key key) {
  auto* run = detail::DialogRun::Of(dialog_);
  if (!run || !run->widget) return;
  QWidget* target = run->widget->focusWidget();
  if (!target) target = run->widget;
  SendKeyTo(target, key);
}

int DialogSession::FocusedId() const {
  auto* run = detail::DialogRun::Of(dialog_);
  if (!run || !run->widget) return -1;
  QWidget* focus = run->widget->focusWidget();
  for (const auto& [id, control] : run->controls) {
    if (control == focus) return id;
  }
  return -1;
}

bool DialogSession::IsDefaultButton(int id) const {
  auto* button = qobject_cast<QPushButton*>(detail::DialogRun::Control(dialog_, id));
  return button && button->isDefault();
}

Rect DialogSession::ControlRect(int id) const {
  QWidget* control = detail::DialogRun::Control(dialog_, id);
  if (!control) return {};
  const QRect r = control->geometry();
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Size DialogSession::ClientSize() const {
  auto* run = detail::DialogRun::Of(dialog_);
  if (!run || !run->widget) return {};
  return Size{run->widget->width(), run->widget->height()};
}

Image DialogSession::ControlImage(int id) const {
  Image out;
  QWidget* control = detail::DialogRun::Control(dialog_, id);
  if (!control) return out;
  QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // One sample per logical pixel.
  const qreal ratio = image.devicePixelRatio();
  out.width = control->width();
  out.height = control->height();
  out.pixels.reserve(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const QRgb c = image.pixel(std::min(image.width() - 1, static_cast<int>(x * ratio)),
                                 std::min(image.height() - 1, static_cast<int>(y * ratio)));
      out.pixels.push_back(Rgb{static_cast<std::uint8_t>(qRed(c)),
                               static_cast<std::uint8_t>(qGreen(c)),
                               static_cast<std::uint8_t>(qBlue(c))});
    }
  }
  return out;
}

bool DialogSession::SaveScreenshot(const std::string& pngPath) const {
  auto* run = detail::DialogRun::Of(dialog_);
  if (!run || !run->widget) return false;
  return run->widget->grab().save(QString::fromStdString(pngPath), "PNG");
}

bool DialogSession::Ended() const {
  auto* run = detail::DialogRun::Of(dialog_);
  return run && run->ended;
}

int DialogSession::Result() const {
  auto* run = detail::DialogRun::Of(dialog_);
  return run ? run->result : 0;
}

}  // namespace test
}  // namespace platform
