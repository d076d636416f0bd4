// Modal dialogs built from dialog templates.
//
// A dialog object is made once by its caller and may be run again and again.
// Each run builds the controls of its template, runs SetupWindow, and handles
// messages until EndDialog. Control 1 calls Ok(), control 2 and the Escape
// key call Cancel(); the base Ok() ends the run with kIdOk, the base Cancel()
// with kIdCancel.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/resourcetypes.h"
#include "platform/window.h"

namespace platform {

namespace test {
class DialogSession;
}
namespace detail {
struct DialogRun;
}

class Dialog : public Window {
 public:
  Dialog(Window* parent, std::string_view templateName);
  ~Dialog() override;

  // Runs the dialog modally and returns the result given to EndDialog.
  int Execute();
  // Ends the current run with a result.
  void EndDialog(int result);

  virtual void Ok() { EndDialog(kIdOk); }
  virtual void Cancel() { EndDialog(kIdCancel); }

  const DialogTemplate& Template() const { return *template_; }
  bool IsRunning() const;

  // Controls of the running dialog, by id. Texts are UTF-8; bytes that are
  // no UTF-8 show as Latin-1 and, left unchanged, are read back as they were.
  void SetItemText(int id, std::string_view text);
  std::string ItemText(int id) const;
  // Limits how many bytes may be typed into an edit control; 0 gives
  // the largest limit. Text put in with SetItemText is not cut, and is shown
  // whole: an edit control that does not scroll is widened to the right (and
  // the dialog with it) when the text is wider than the control.
  void LimitItemText(int id, int limit);
  void SetItemCheck(int id, int state);
  int ItemCheck(int id) const;
  bool HasItem(int id) const;

 protected:
  void DefaultCommand(int id) override;

 private:
  friend struct detail::DialogRun;
  friend class test::DialogSession;
  const DialogTemplate* template_;
  std::unique_ptr<detail::DialogRun> run_;
};

}  // namespace platform
