/*
 * Composes the version line in the constructor, so that it is ready when SetupWindow puts it into
 * the HELP_ABOUT box.
 */
#include "shell/aboutdialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "resources/controlids.h"

namespace shell {

using namespace resources;

namespace {

// The most characters the version line takes.
constexpr int kVersionLimit = 20;

}  // namespace

AboutDialog::AboutDialog(platform::Window* owner, std::string_view version)
    : platform::Dialog(owner, "HELP_ABOUT") {
  const std::string line = std::string("Version ") + std::string(version);
  // One of the 21 bytes is kept for the final zero. "Version " takes 8, so 12 characters remain
  // for the version.
  const std::size_t length = std::min(line.size(), sizeof versionText - 1);
  std::memcpy(versionText, line.data(), length);
  versionText[length] = '\0';
}

void AboutDialog::SetupWindow() {
  SetItemText(kIdAboutVersion, versionText);
  LimitItemText(kIdAboutVersion, kVersionLimit);
}

}  // namespace shell
