#include "platform/constants.h"
#include "resources/controlids.h"
#include "resources/programresources.h"

namespace resources {

// HELP_ABOUT: the About box, in dialog units. The version line is filled in
// when the box is set up.
platform::DialogTemplate HelpAboutTemplate() {
  using platform::ControlKind;
  using platform::kCsAlignCenter;
  using platform::kCsGroup;
  using platform::kCsTabStop;
  using Control = platform::DialogControlTemplate;
  return {
      "HELP_ABOUT",
      "About This Exercise",
      56,
      54,
      186,
      92,
      kDialogStyle,
      {
          Control{ControlKind::Static, -1, "RUXA", 4, 7, 178, 11, kCsAlignCenter},
          Control{ControlKind::Static, -1, "Taldris Exercise ", 42, 35, 100, 8, kCsAlignCenter},
          Control{ControlKind::DefPushButton, platform::kIdOk, "&OK", 145, 66, 24, 14,
                  kCsTabStop | kCsGroup},
          Control{ControlKind::Icon, -1, "ICON_2", 28, 51, 16, 16, 0},
          Control{ControlKind::Static, kIdAboutVersion, "", 62, 46, 61, 8, kCsAlignCenter},
      },
  };
}

}  // namespace resources
