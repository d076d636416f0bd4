#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/constants.h"
#include "platform/systemfont.h"
#include "platform/testseam.h"
#include "platform/window.h"
#include "platform/windowimpl.h"

namespace platform {
namespace {

int gBeeps = 0;

std::function<void(int)>& ExitHook() {
  static std::function<void(int)> hook;
  return hook;
}

// Message texts break lines with "\r\n" or "\n\r"; either pair is one break.
QString BoxText(std::string_view text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      const char other = c == '\r' ? '\n' : '\r';
      if (i + 1 < text.size() && text[i + 1] == other) ++i;
      out += QLatin1Char('\n');
    } else {
      out += QChar::fromLatin1(c);
    }
  }
  return out;
}

}  // namespace

namespace detail {
void CountBeep() { ++gBeeps; }
}  // namespace detail

int MessageBox(Window* owner, std::string_view text, std::string_view caption, std::uint32_t style) {
  if (test::ModalDriver* driver = test::InstalledModalDriver()) {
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
  QMessageBox box(icon, detail::ToQt(caption), BoxText(text), QMessageBox::NoButton, parent);
  box.setFont(detail::SystemFont());
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  QPushButton* yes = nullptr;
  QPushButton* no = nullptr;
  switch (style & kMbButtonMask) {
    case kMbOkCancel:
      ok = box.addButton(QMessageBox::Ok);
      cancel = box.addButton(QMessageBox::Cancel);
      box.setDefaultButton(ok);
      box.setEscapeButton(cancel);
      break;
    case kMbYesNoCancel:
      yes = box.addButton(QMessageBox::Yes);
      no = box.addButton(QMessageBox::No);
      cancel = box.addButton(QMessageBox::Cancel);
      box.setDefaultButton(yes);
      box.setEscapeButton(cancel);
      break;
    case kMbYesNo:
      yes = box.addButton(QMessageBox::Yes);
      no = box.addButton(QMessageBox::No);
      box.setDefaultButton(yes);
      break;
    default:
      ok = box.addButton(QMessageBox::Ok);
      box.setDefaultButton(ok);
      box.setEscapeButton(ok);
      break;
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (clicked && clicked == yes) return kIdYes;
  if (clicked && clicked == no) return kIdNo;
  if (clicked && clicked == ok) return kIdOk;
  if (clicked && clicked == cancel) return kIdCancel;
  // A box closed without a button: the answer that changes least.
  if (cancel) return kIdCancel;
  if (no) return kIdNo;
  return kIdOk;
}

void MessageBeep(int) {
  detail::CountBeep();
  if (QApplication::instance() && !test::InstalledModalDriver()) QApplication::beep();
}

void ExitProgram(int code) {
  if (ExitHook()) ExitHook()(code);
  std::fflush(nullptr);
  std::_Exit(code);
}

namespace test {

void SetExitHook(std::function<void(int code)> hook) { ExitHook() = std::move(hook); }

int BeepCount() { return gBeeps; }

}  // namespace test
}  // namespace platform
