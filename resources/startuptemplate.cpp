/*
 * Lays out the options editor: the directory, a grid of picture names with one column for 256
 * colours and one for 16, the help and reminder files, four check boxes, and the table number and
 * password. Short local names for styles and control kinds keep each control to a single row of
 * the table. MainWindow::CmLogIn opens the editor's dialog once the instructor's password is
 * accepted. Texts start empty here, so current option values have to be filled in at run time.
 */
#include "platform/constants.h"
#include "resources/controlids.h"
#include "resources/programresources.h"

namespace resources {

// STARTUP: the instructor's options editor, in dialog units. The inputs come
// first (template order is the tab order), the labels after them.
platform::DialogTemplate StartupTemplate() {
  using platform::ControlKind;
  using platform::kCsAlignLeft;
  using platform::kCsAutoHScroll;
  using platform::kCsBorder;
  using platform::kCsGroup;
  using platform::kCsPassword;
  using platform::kCsTabStop;
  using Control = platform::DialogControlTemplate;
  // For paths, file names and the password, whose text may be longer than the box shows. The
  // password edit adds kCsPassword to it; the 16 characters named beside that edit are label text,
  // not a limit set by this template.
  constexpr std::uint32_t kScrolling = kCsBorder | kCsTabStop | kCsAutoHScroll;
  // Without scrolling, the box width bounds the typing: 16 units for the cloud percentage and 22
  // for the table number.
  constexpr std::uint32_t kFixed = kCsBorder | kCsTabStop;
  // Labels are not tab stops, so their order among themselves does not affect the Tab key.
  constexpr std::uint32_t kLabel = kCsAlignLeft | kCsGroup;
  constexpr ControlKind kEdit = ControlKind::Edit;
  constexpr ControlKind kBox = ControlKind::CheckBox;
  constexpr ControlKind kText = ControlKind::Static;
  // The picture rows step by 16 units from y 41 to 137, with labels 2 units lower. The 256-colour
  // edits start at x 59 and end at 111, and the 16-colour ones start at 117. Each row lists its
  // 256-colour edit before its 16-colour one, so Tab goes across a row before going down. A new
  // picture row needs both edits placed in that sequence, or the tab order will jump.
  return {
      "STARTUP",
      "Startup Parameters/Options",
      18,
      19,
      278,
      193,
      kDialogStyle,
      {
          Control{kEdit, kIdDirectoryPath, "", 64, 8, 123, 12, kScrolling},
          Control{kEdit, kIdLogoBitmap256, "", 59, 41, 52, 12, kScrolling},
          Control{kEdit, kIdLogoBitmap16, "", 117, 41, 52, 12, kScrolling},
          Control{kEdit, kIdTitleBitmap256, "", 59, 57, 52, 12, kScrolling},
          Control{kEdit, kIdTitleBitmap16, "", 117, 57, 52, 12, kScrolling},
          Control{kEdit, kIdBitmap100X256, "", 59, 73, 52, 12, kScrolling},
          Control{kEdit, kIdBitmap100X16, "", 117, 73, 52, 12, kScrolling},
          Control{kEdit, kIdBitmap200X256, "", 59, 89, 52, 12, kScrolling},
          Control{kEdit, kIdBitmap200X16, "", 117, 89, 52, 12, kScrolling},
          Control{kEdit, kIdBitmap300X256, "", 59, 105, 52, 12, kScrolling},
          Control{kEdit, kIdBitmap300X16, "", 117, 105, 52, 12, kScrolling},
          Control{kEdit, kIdBitmap400X256, "", 59, 121, 52, 12, kScrolling},
          Control{kEdit, kIdBitmap400X16, "", 117, 121, 52, 12, kScrolling},
          Control{kEdit, kIdCloudsBitmap256, "", 59, 137, 52, 12, kScrolling},
          Control{kEdit, kIdCloudsBitmap16, "", 117, 137, 52, 12, kScrolling},
          Control{kEdit, kIdStartHelpFile, "", 222, 24, 52, 12, kScrolling},
          Control{kEdit, kIdDataHelpFile, "", 222, 40, 52, 12, kScrolling},
          Control{kEdit, kIdUserHelpFile, "", 222, 56, 52, 12, kScrolling},
          Control{kEdit, kIdReminderFile, "", 222, 72, 52, 12, kScrolling},
          Control{kBox, kIdIdentifyMoon, "Identify Moon", 201, 93, 59, 12, kCsTabStop},
          Control{kBox, kIdShowDistance, "Show Distance", 201, 107, 61, 12, kCsTabStop},
          Control{kBox, kIdIncludeClouds, "Include Clouds", 201, 121, 59, 12, kCsTabStop},
          Control{kBox, kIdAllowRestart, "Allow Restart", 201, 135, 57, 12, kCsTabStop},
          Control{kEdit, kIdPercentCloudy, "", 256, 149, 16, 12, kFixed},
          Control{kEdit, kIdTableNumber, "", 59, 162, 22, 12, kFixed},
          Control{kEdit, kIdNewPassword, "", 142, 167, 52, 12, kScrolling | kCsPassword},
          Control{ControlKind::DefPushButton, platform::kIdOk, "&Ok", 248, 172, 24, 14, kCsTabStop},
          Control{ControlKind::PushButton, platform::kIdCancel, "&Cancel", 215, 172, 24, 14,
                  kCsTabStop},
          Control{kText, -1, "Percent Cloudy (0-100):", 176, 151, 76, 8, kLabel},
          Control{kText, -1, "Directory Path", 10, 11, 48, 8, kLabel},
          Control{kText, -1, "Logo Bitmap", 10, 43, 42, 8, kLabel},
          Control{kText, -1, "Start Help File", 173, 26, 48, 8, kLabel},
          Control{kText, -1, "Data Help File", 173, 42, 47, 8, kLabel},
          Control{kText, -1, "User Help File", 172, 58, 49, 8, kLabel},
          Control{kText, -1, "Reminder File", 173, 74, 46, 8, kLabel},
          Control{kText, -1, "Title Bitmap", 12, 59, 40, 8, kLabel},
          Control{kText, -1, "100X Bitmap", 10, 75, 42, 8, kLabel},
          Control{kText, -1, "200X Bitmap", 10, 91, 42, 8, kLabel},
          Control{kText, -1, "300X Bitmap", 10, 107, 42, 8, kLabel},
          Control{kText, -1, "400X Bitmap", 10, 123, 42, 8, kLabel},
          Control{kText, -1, "Clouds Bitmap", 5, 139, 49, 8, kLabel},
          Control{kText, -1, "Table Number", 8, 163, 47, 7, kLabel},
          Control{kText, -1, "4 Chrs Max.", 27, 177, 43, 8, kLabel},
          Control{kText, -1, "256 Colors", 66, 28, 38, 8, kLabel},
          Control{kText, -1, "16 Colors", 125, 28, 38, 8, kLabel},
          Control{kText, -1, "Password", 105, 169, 34, 8, kLabel},
          Control{kText, -1, "16 Chrs Max - Case Sensitive", 99, 182, 98, 8, kLabel},
      },
  };
}

}  // namespace resources
