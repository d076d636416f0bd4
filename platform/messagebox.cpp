#include "platform/messagebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QSpacerItem>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "platform/constants.h"
#include "platform/framehints.h"
#include "platform/systemfont.h"
#include "platform/modaldriver.h"
#include "platform/testhooks.h"
#include "platform/window.h"
#include "platform/windowimpl.h"

namespace platform {
namespace {

// Message texts break lines with "\r\n" or "\n\r"; either pair is one break.
// Each line is read on its own (utf8text.h), so that a line of a reminder
// written on an older system shows as it was written beside UTF-8 lines.
QString BoxText(std::string_view text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size();
    const char c = end ? '\0' : text[i];
    if (!end && c != '\r' && c != '\n') continue;
    out += detail::ToQt(text.substr(lineStart, i - lineStart));
    if (end) break;
    const char other = c == '\r' ? '\n' : '\r';
    if (i + 1 < text.size() && text[i + 1] == other) ++i;
    out += QLatin1Char('\n');
    lineStart = i + 1;
  }
  return out;
}

// How wide a box's text runs before it wraps, and how wide a box may be,
// in pixels of a screen at device pixel ratio 1 (Qt's own choices): the
// width of a screen counted as small, the margin left on a larger one.
constexpr int kWrapWidth = 500;
constexpr int kWidestBox = 1000;
constexpr int kSmallScreen = 1024;
constexpr int kScreenMargin = 480;

// A message box that shows its text exactly as given, is wide enough for
// its caption, and when its frame is closed answers as its style says.
class PlainMessageBox : public QMessageBox {
 public:
  PlainMessageBox(Icon icon, const QString& caption, const QString& text, QWidget* parent)
      : QMessageBox(icon, caption, text, QMessageBox::NoButton, parent) {
    setTextFormat(Qt::PlainText);
    // A message box has a system menu, so its frame offers the close button.
    setWindowFlags(detail::ModalFrameFlags(true));
    // Nor a minimize or maximize box.
    detail::RefuseWindowStates(this, Qt::WindowMinimized | Qt::WindowMaximized);
  }
  bool closedByFrame = false;

 private:
  QSpacerItem* captionRow_ = nullptr;  // owned by the layout

 protected:
  void showEvent(QShowEvent* event) override {
    // The box sizes itself to its layout's least width: a blank row as wide
    // as the caption needs makes it wide enough for the title bar.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()); grid && !captionRow_) {
      const QMargins margins = grid->contentsMargins();
      const int room = detail::CaptionRoom(windowTitle(), screen()) - margins.left() - margins.right();
      captionRow_ = new QSpacerItem(room, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
      grid->addItem(captionRow_, grid->rowCount(), 0, 1, grid->columnCount());
    }
    QMessageBox::showEvent(event);
    FitTextAsAtRatioOne();
  }

  // Qt wraps a box's text at a width taken from the screen's size in
  // logical pixels, so at device pixel ratio 2 the same screen gives half
  // the width and other line breaks. The box is sized here by the same rule
  // with the screen measured as it would be at ratio 1 (its device pixels):
  // lines are not wrapped up to half that width or kWrapWidth, whichever is
  // less, and the box is never wider than kWidestBox (the whole width on a
  // small screen), nor than the screen itself.
  void FitTextAsAtRatioOne() {
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QLayout* grid = layout();
    QScreen* shown = screen();
    if (!label || !grid || !shown) return;
    const int available = shown->availableGeometry().width();
    const int ratio = std::max(1, static_cast<int>(std::lround(shown->devicePixelRatio())));
    const int atRatioOne = available * ratio;
    int widest = atRatioOne <= kSmallScreen ? atRatioOne : std::min(atRatioOne - kScreenMargin, kWidestBox);
    widest = std::min(widest, available);
    const int wrapAt = std::min({atRatioOne / 2, kWrapWidth, widest});
    const auto leastWidth = [grid] {
      grid->activate();
      return grid->totalMinimumSize().width();
    };
    label->setWordWrap(false);
    int width = leastWidth();
    if (width > wrapAt) {
      label->setWordWrap(true);
      width = std::min(std::max(wrapAt, leastWidth()), widest);
    }
    grid->activate();
    const int height = grid->hasHeightForWidth() ? grid->totalHeightForWidth(width)
                                                 : grid->totalMinimumSize().height();
    setFixedSize(width, height);
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
  }
  bool event(QEvent* event) override {
    const bool handled = QMessageBox::event(event);
    // Qt sizes the box again on each layout request, by the screen.
    if (event->type() == QEvent::LayoutRequest && isVisible()) FitTextAsAtRatioOne();
    return handled;
  }
  void closeEvent(QCloseEvent* event) override {
    // Qt would refuse the close of a box without an escape button.
    closedByFrame = true;
    event->accept();
    done(0);
  }
};

QMessageBox::StandardButton StandardButtonFor(int id) {
  switch (id) {
    case kIdCancel:
      return QMessageBox::Cancel;
    case kIdYes:
      return QMessageBox::Yes;
    case kIdNo:
      return QMessageBox::No;
    default:
      return QMessageBox::Ok;
  }
}

}  // namespace

int MessageBox(Window* owner, std::string_view text, std::string_view caption, std::uint32_t style) {
  if (test::ModalDriver* driver = detail::ModalDriverHook()) {
    test::MessageBoxCall call{owner, std::string(text), std::string(caption), style};
    return driver->OnMessageBox(call);
  }
  QWidget* parent = nullptr;
  if (owner) {
    if (detail::WindowImpl* impl = detail::WindowImpl::Of(*owner); impl && impl->frame) {
      parent = impl->frame->window();
    }
  }
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (style & kMbIconMask) {
    case kMbIconStop:
      icon = QMessageBox::Critical;
      break;
    case kMbIconQuestion:
      icon = QMessageBox::Question;
      break;
    case kMbIconExclamation:
      icon = QMessageBox::Warning;
      break;
    case kMbIconInformation:
      icon = QMessageBox::Information;
      break;
    default:
      break;
  }
  PlainMessageBox box(icon, detail::ToQt(caption), BoxText(text), parent);
  box.setFont(detail::SystemFont());
  const MessageBoxButtons layout = ButtonsForStyle(style);
  std::vector<std::pair<QPushButton*, int>> buttons;
  for (int id : layout.ids) {
    QPushButton* button = box.addButton(StandardButtonFor(id));
    buttons.emplace_back(button, id);
    if (id == layout.defaultId) box.setDefaultButton(button);
    if (id == layout.escapeId) box.setEscapeButton(button);
  }
  box.exec();
  if (box.closedByFrame) return layout.closeAnswer;
  QAbstractButton* clicked = box.clickedButton();
  for (const auto& [button, id] : buttons) {
    if (clicked && clicked == button) return id;
  }
  return layout.closeAnswer;
}

MessageBoxButtons ButtonsForStyle(std::uint32_t style) {
  // A box closed without a button gives the answer that changes least.
  switch (style & kMbButtonMask) {
    case kMbOkCancel:
      return {{kIdOk, kIdCancel}, kIdOk, kIdCancel, kIdCancel};
    case kMbYesNoCancel:
      return {{kIdYes, kIdNo, kIdCancel}, kIdYes, kIdCancel, kIdCancel};
    case kMbYesNo:
      // Without a Cancel button the box cannot be escaped.
      return {{kIdYes, kIdNo}, kIdYes, 0, kIdNo};
    default:
      return {{kIdOk}, kIdOk, kIdOk, kIdOk};
  }
}

void MessageBeep(int) {
  ++detail::BeepCounter();
  if (QApplication::instance() && !detail::ModalDriverHook()) QApplication::beep();
}

void ExitProgram(int code) {
  if (detail::ExitHook()) detail::ExitHook()(code);
  std::fflush(nullptr);
  std::_Exit(code);
}
}  // namespace platform
