// The program's resources: its menu, dialog templates, icon and cursor.
#pragma once

#include <cstdint>

#include "platform/constants.h"
#include "platform/resourcetypes.h"

namespace resources {

// The style of every dialog of the program: a pop-up with caption and modal
// frame, without system menu.
inline constexpr std::uint32_t kDialogStyle =
    platform::kWsPopup | platform::kWsCaption | platform::kDsModalFrame;

// Every resource of the program, for platform::UseResources.
const platform::ResourceSet& ProgramResources();

// The menu MAIN_MENU of the main window.
platform::MenuTemplate MainMenu();
// The icon ICON_2.
platform::IconTemplate ProgramIcon();
// The measuring cursor, resource 200.
platform::CursorTemplate MeasureCursor();
// Dialog templates, one function each, named after the template.
platform::DialogTemplate LoginTemplate();
platform::DialogTemplate PasswordTemplate();
platform::DialogTemplate PasswordConfirmTemplate();
platform::DialogTemplate StartObsTemplate();
platform::DialogTemplate StartupTemplate();
platform::DialogTemplate HelpAboutTemplate();

}  // namespace resources
