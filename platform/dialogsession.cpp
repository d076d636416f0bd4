// The test seam's view of a running dialog, and the keys it sends to widgets.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "platform/dialogrun.h"
#include "platform/systemfont.h"
#include "platform/testseam.h"
#include "platform/testseamwidgets.h"

namespace platform {
namespace test {

namespace {

// sendEvent delivers each event before it returns, so the target's handlers have finished with the
// press before the release is sent, and both events can live on the stack.
void SendKey(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers mods = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(target, &release);
}

// Each key as the keyboard sends it: Qt's key code, the text it types and
// the modifiers held with it.
struct KeyStroke {
  Key key;
  int qtKey;
  char16_t text;  // 0: types nothing
  Qt::KeyboardModifiers modifiers;
};

// Backtab carries Shift because Qt reports Shift+Tab as its own key code with the modifier still
// set. Ctrl+C types the control character 3, not the letter.
constexpr KeyStroke kKeyStrokes[] = {
    {Key::Enter, Qt::Key_Return, u'\r', Qt::NoModifier},
    {Key::Escape, Qt::Key_Escape, 27, Qt::NoModifier},
    {Key::Tab, Qt::Key_Tab, u'\t', Qt::NoModifier},
    {Key::BackTab, Qt::Key_Backtab, 0, Qt::ShiftModifier},
    {Key::Space, Qt::Key_Space, u' ', Qt::NoModifier},
    {Key::Up, Qt::Key_Up, 0, Qt::NoModifier},
    {Key::Down, Qt::Key_Down, 0, Qt::NoModifier},
    {Key::Left, Qt::Key_Left, 0, Qt::NoModifier},
    {Key::Right, Qt::Key_Right, 0, Qt::NoModifier},
    {Key::PageUp, Qt::Key_PageUp, 0, Qt::NoModifier},
    {Key::PageDown, Qt::Key_PageDown, 0, Qt::NoModifier},
    {Key::Home, Qt::Key_Home, 0, Qt::NoModifier},
    {Key::End, Qt::Key_End, 0, Qt::NoModifier},
    {Key::CtrlC, Qt::Key_C, 3, Qt::ControlModifier},
};

}  // namespace

// The first table row with the key decides what is sent; a key without a row sends nothing.
void SendKeyTo(QWidget* target, Key key) {
  for (const KeyStroke& stroke : kKeyStrokes) {
    if (stroke.key != key) continue;
    SendKey(target, stroke.qtKey, stroke.text ? QString(QChar(stroke.text)) : QString(), stroke.modifiers);
    return;
  }
}

Size DialogBaseUnits() {
  // The qualifier is needed: the bare name would find this function itself and recurse.
  const detail::BaseUnits units = detail::DialogBaseUnits();
  return Size{units.x, units.y};
}

Size DialogTextExtent(std::string_view text) {
  const QFontMetrics metrics(detail::SystemFont());
  // The height comes from the font alone, so an empty text has width 0 but still a full line's
  // height.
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
      // One star stands for each UTF-16 unit, so "abc" gives "***" and a character outside the
      // basic plane gives two.
      return std::string(static_cast<std::size_t>(edit->text().size()), '*');
    }
    return detail::FromQt(edit->displayText());
  }
  // Controls other than line edits, and ids without a control, take the dialog's own answer.
  return Text(id);
}

bool DialogSession::IsMasked(int id) const {
  auto* edit = qobject_cast<QLineEdit*>(detail::DialogRun::Control(dialog_, id));
  return edit && edit->echoMode() == QLineEdit::Password;
}

bool DialogSession::ShowsWholeText(int id) const {
  auto* edit = qobject_cast<QLineEdit*>(detail::DialogRun::Control(dialog_, id));
  return edit && detail::EditShowsWhole(*edit, edit->text());
}

int DialogSession::TypingLimit(int id) const {
  auto* run = detail::DialogRun::Of(dialog_);
  if (!run) return 0;
  auto it = run->rules.find(id);
  // 0 means either no rule for this id or a rule whose limit is 0. The rule is a child of its edit
  // and dies with it, hence the check of the pointer.
  return it != run->rules.end() && it->second ? it->second->limit : 0;
}

// Replaces the control's text through key events, so a TypingRule set as the edit's validator
// judges each character. With a limit of 3, "abcd" leaves "abc", because the fourth key would make
// 4 bytes.
void DialogSession::Type(int id, std::string_view text) {
  auto* edit = qobject_cast<QLineEdit*>(detail::DialogRun::Control(dialog_, id));
  if (!edit) return;
  edit->setFocus(Qt::MouseFocusReason);
  // With everything selected, the first key replaces the old text and later ones append; for an
  // empty text the Delete key clears the selection.
  edit->selectAll();
  if (text.empty()) {
    SendKey(edit, Qt::Key_Delete, QString());
    return;
  }
  // One key a character, as a keyboard gives them.
  for (const char32_t c : detail::ToQt(text).toUcs4()) {
    const QString ch = QString::fromUcs4(&c, 1);
    // Qt's letter key codes are the capitals, so 'a' is sent with code 65 and text "a". A
    // character that needs two UTF-16 units has no single code and goes with key 0 and its text
    // only.
    SendKey(edit, ch.size() == 1 ? ch.toUpper().at(0).unicode() : 0, ch);
  }
}

void DialogSession::Click(int id) {
  if (auto* button = qobject_cast<QAbstractButton*>(detail::DialogRun::Control(dialog_, id))) {
    if (button->isEnabled()) button->click();
  }
}

bool DialogSession::IsChecked(int id) const { return dialog_.ItemCheck(id) == kBstChecked; }

// Sends to the dialog's focused widget, or to the dialog itself when none has focus. A key the
// widget ignores travels up to its parents, which is how Escape in an edit can reach reject() and
// become the cancel command.
void DialogSession::Press(Key key) {
  auto* run = detail::DialogRun::Of(dialog_);
  if (!run || !run->widget) return;
  QWidget* target = run->widget->focusWidget();
  if (!target) target = run->widget;
  SendKeyTo(target, key);
}

// A focused widget outside the controls map gives -1, as does a dialog that is not running.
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
  // Right and bottom are exclusive: left 10 and width 50 give 60, where QRect::right() would give
  // 59.
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Size DialogSession::ClientSize() const {
  auto* run = detail::DialogRun::Of(dialog_);
  if (!run || !run->widget) return {};
  return Size{run->widget->width(), run->widget->height()};
}

Image DialogSession::ControlImage(int id) const {
  return WidgetImage(detail::DialogRun::Control(dialog_, id));
}

// Pixels are stored row by row from the top, so (x, y) is at y * width + x. A null control gives
// an empty image.
Image WidgetImage(QWidget* control) {
  Image out;
  if (!control) return out;
  QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // One sample per logical pixel.
  const qreal ratio = image.devicePixelRatio();
  out.width = control->width();
  out.height = control->height();
  out.pixels.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      // Logical positions are scaled to the grabbed image: at ratio 2, x = 10 reads column 20. The
      // clamp keeps a rounded fractional ratio from reading past the last column or row.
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
  // The format is PNG whatever the path's extension, and a failed write returns false.
  return run->widget->grab().save(QString::fromStdString(pngPath), "PNG");
}

bool DialogSession::Ended() const {
  auto* run = detail::DialogRun::Of(dialog_);
  return run && run->ended;
}

int DialogSession::Result() const {
  auto* run = detail::DialogRun::Of(dialog_);
  // 0 can also be a real result; Ended() tells whether the run has finished.
  return run ? run->result : 0;
}

}  // namespace test
}  // namespace platform
