// The About box: the modal "About This Exercise" dialog with the program's
// version line.
#pragma once

#include <string_view>

#include "platform/dialog.h"

namespace shell {

class AboutDialog : public platform::Dialog {
 public:
  // `version` is the bare version text, the project's version.
  AboutDialog(platform::Window* owner, std::string_view version);

  // "Version " followed by the version text, cut to 20 characters in all;
  // zero-terminated.
  char versionText[21] = {};

 protected:
  // Puts the version line into its control.
  void SetupWindow() override;
};

}  // namespace shell
