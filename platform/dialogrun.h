// The inside of a running dialog, shared by the dialog and the test seam's
// view of it: the dialog's widget, its controls by id and their typing rules.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QValidator>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/windowimpl.h"

namespace platform::detail {

// Dialog units in pixels: a horizontal unit is a quarter of the dialog
// font's average character width, a vertical unit an eighth of its height.
struct BaseUnits {
  int x;
  int y;
};

BaseUnits DialogBaseUnits();

// The pixels an edit control has for its text: its width less its frame,
// its text margins and the line edit's own margin on each side.
inline int EditTextRoom(const QLineEdit& edit) {
  const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  const QMargins margins = edit.textMargins();
  return edit.width() - 2 * frame - margins.left() - margins.right() - 4;
}

// The width `text` takes in the edit control as it shows it (a masked
// control shows a dot for each character).
inline int EditTextWidth(const QLineEdit& edit, const QString& text) {
  const QString shown = edit.echoMode() == QLineEdit::Password ? QString(text.size(), QChar(0x2022)) : text;
  return edit.fontMetrics().horizontalAdvance(shown);
}

// Whether an edit control shows the whole of `text`: the line edit keeps a
// pixel for the cursor after the text, and scrolls a text that needs it.
inline bool EditShowsWhole(const QLineEdit& edit, const QString& text) {
  return EditTextWidth(edit, text) + 1 <= EditTextRoom(edit);
}

// Lets typing add characters only within the edit control's limit (in
// bytes of UTF-8, as the fields that keep the texts count them) and, for
// a control that does not scroll, only while the text fits its width. Text
// set by the program is not checked, and removing characters is always allowed.
class TypingRule : public QValidator {
 public:
  TypingRule(QLineEdit* edit, bool scrolls) : QValidator(edit), edit_(edit), scrolls_(scrolls) {
    // The edit's own text has already changed when a change is checked, so
    // the length before the change is kept here.
    QObject::connect(edit, &QLineEdit::textChanged, this,
                     [this](const QString& text) { acceptedSize_ = Bytes(text); });
  }
  // A text's length as the program counts it: its bytes in UTF-8.
  static qsizetype Bytes(const QString& text) { return text.toUtf8().size(); }
  int limit = 0;  // 0: no limit of its own
  bool Scrolls() const { return scrolls_; }

  State validate(QString& input, int&) const override {
    const qsizetype bytes = Bytes(input);
    if (bytes <= acceptedSize_) return Acceptable;
    if (limit > 0 && bytes > limit) return Invalid;
    if (!scrolls_ && EditTextWidth(*edit_, input) > EditTextRoom(*edit_)) return Invalid;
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

// One run of a dialog: its widget and controls.
struct DialogRun {
  QPointer<DialogWidget> widget;
  std::map<int, QPointer<QWidget>> controls;
  std::map<int, QPointer<TypingRule>> rules;
  // The bytes last put into each edit control by the program.
  std::map<int, std::string> setTexts;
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

  // Makes the widget and the controls of the dialog's template.
  void Build(Dialog& dialog, QWidget* parentWidget);
  // Widens an edit control that does not scroll, to the right, until it
  // shows its whole text, and the dialog with it where the control would
  // come within kWidenedMarginUnits of its right edge. A text that fits
  // changes nothing.
  void ShowWhole(QLineEdit& edit);
  // Dialog units kept between a widened control and the dialog's right edge.
  static constexpr int kWidenedMarginUnits = 6;
};

}  // namespace platform::detail
