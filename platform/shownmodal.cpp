// The test seam's watch over the real message boxes and dialogs while they
// are shown: the scripted driver answers boxes before one is built, so what
// the screen shows is read from inside the box's own modal loop.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cmath>

#include "platform/framehints.h"
#include "platform/systemfont.h"
#include "platform/testseam.h"

namespace platform::test {
namespace {

// How often and how long the watch looks for the modal window.
constexpr int kPollMilliseconds = 10;
constexpr int kPolls = 300;

void Read(QWidget* modal, ShownModal& out) {
  out.found = true;
  out.caption = detail::FromQt(modal->windowTitle());
  out.size = Size{modal->width(), modal->height()};
  out.fixedSize = modal->minimumSize() == modal->maximumSize();
  const Qt::WindowFlags flags = modal->windowFlags();
  // Without CustomizeWindowHint the window manager decorates the window as
  // it likes, minimize and maximize buttons included.
  const bool named = flags & Qt::CustomizeWindowHint;
  out.minimizeButton = !named || (flags & Qt::WindowMinimizeButtonHint);
  out.maximizeButton = !named || (flags & Qt::WindowMaximizeButtonHint);
  out.closeButton = flags & Qt::WindowCloseButtonHint;
  out.captionRoom = detail::CaptionRoom(modal->windowTitle(), modal->screen());
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    out.isMessageBox = true;
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      out.text = detail::FromQt(label->text());
      out.plainText = label->textFormat() == Qt::PlainText;
      const int spacing = label->fontMetrics().lineSpacing();
      out.shownLines = static_cast<int>(std::lround(double(label->sizeHint().height()) / spacing));
    }
  }
}

void End(QPointer<QWidget> modal, ShownModal& out, ShownModalEnd end) {
  if (end == ShownModalEnd::Escape) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    QCoreApplication::sendEvent(modal->focusWidget() ? modal->focusWidget() : modal.data(), &press);
  } else {
    modal->close();  // a close event, as the window manager's close sends
  }
  if (modal && modal->isVisible()) {
    out.closeRefused = true;
    if (auto* dialog = qobject_cast<QDialog*>(modal.data())) dialog->done(0);
  }
}

void Poll(ShownModal* out, ShownModalEnd end, int left) {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal->isVisible()) {
    Read(modal, *out);
    End(modal, *out, end);
    return;
  }
  if (left > 0) {
    QTimer::singleShot(kPollMilliseconds, [out, end, left] { Poll(out, end, left - 1); });
  }
}

}  // namespace

void WatchNextShownModal(ShownModal& out, ShownModalEnd end) {
  out = ShownModal{};
  QTimer::singleShot(0, [&out, end] { Poll(&out, end, kPolls); });
}

}  // namespace platform::test
