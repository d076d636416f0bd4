#include "platform/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>
#include <utility>

#include "platform/systemfont.h"
#include "platform/windowimpl.h"

namespace platform {
namespace {

// Watches a window's client widget for the copy key. Key presses that the
// focused button does not take travel up to the client widget, so one filter
// there sees the key whichever button has the focus.
class CopyKeyFilter : public QObject {
 public:
  CopyKeyFilter(detail::ClientWidget* client, std::function<void()> handler)
      : QObject(client), client_(client), handler_(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != client_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // A client widget whose window object is gone passes everything on.
    if (!key->matches(QKeySequence::Copy) || !client_->impl) return false;
    key->accept();
    handler_();
    return true;
  }

 private:
  detail::ClientWidget* client_;
  std::function<void()> handler_;
};

}  // namespace

bool SetClipboardText(std::string_view text) {
  if (!QApplication::instance()) return false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(detail::ToQt(text));
  return true;
}

std::string ClipboardText() {
  if (!QApplication::instance()) return {};
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? detail::FromQt(clipboard->text()) : std::string();
}

void BindCopyKey(Window& window, std::function<void()> handler) {
  detail::WindowImpl* impl = detail::WindowImpl::Of(window);
  if (!impl || !impl->client) return;
  impl->client->installEventFilter(new CopyKeyFilter(impl->client, std::move(handler)));
}

}  // namespace platform
