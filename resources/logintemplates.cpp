/*
 * Describes the login box and the password prompts as plain data: each call builds a new
 * DialogTemplate and returns it by value, and ProgramResources collects the results into its set.
 * The login box is written out in full, while both prompts come from one helper, so a change of
 * layout there moves both. Inputs and buttons carry ids, labels carry -1.
 */
#include "platform/constants.h"
#include "resources/controlids.h"
#include "resources/programresources.h"

namespace resources {

// LOGIN, PW_DIALOG and PWCONF_DIALOG: the students' login and the two
// instructor password prompts, in dialog units.

namespace {

using platform::ControlKind;
using platform::kCsAlignLeft;
using platform::kCsAlignRight;
using platform::kCsAutoHScroll;
using platform::kCsBorder;
using platform::kCsPassword;
using platform::kCsTabStop;
using Control = platform::DialogControlTemplate;

// Edit fields have a border and scroll their text; Tab reaches them.
constexpr std::uint32_t kEditStyle = kCsBorder | kCsAutoHScroll | kCsTabStop;

// The two password prompts differ only in name, place, caption and label.
platform::DialogTemplate PasswordPrompt(const char* name, const char* caption, int x, int y,
                                        const char* label) {
  // Both prompts use kIdPasswordField for the edit, so the template name, not the control id,
  // tells them apart. The label ends at 7 + 55 = 62 and the edit starts at 68, so a new label text
  // has to fit into 55 units.
  return {
      name,
      caption,
      x,
      y,
      130,
      59,
      kDialogStyle,
      {
          Control{ControlKind::Edit, kIdPasswordField, "", 68, 14, 57, 12, kEditStyle | kCsPassword},
          Control{ControlKind::DefPushButton, platform::kIdOk, "&Ok", 41, 39, 24, 14, kCsTabStop},
          Control{ControlKind::PushButton, platform::kIdCancel, "&Cancel", 70, 39, 24, 14,
                  kCsTabStop},
          Control{ControlKind::Static, -1, label, 7, 16, 55, 8, kCsAlignRight},
      },
  };
}

}  // namespace

platform::DialogTemplate LoginTemplate() {
  // The name rows lie 24 units apart: edits at y 39, 63, 87 and 111, each label 2 units lower. A
  // fifth row at 135 would run into the table number edit at 133, so adding one means moving the
  // bottom line and making the box taller.
  return {
      "LOGIN",
      "Student Accounting",
      44,
      27,
      220,
      154,
      kDialogStyle,
      {
          Control{ControlKind::Static, -1, "Enter Student Name(s)  (firstname...lastname)", 36, 15,
                  150, 8, kCsAlignLeft},
          Control{ControlKind::Static, -1, "Student # 1:", 7, 41, 41, 8, kCsAlignLeft},
          Control{ControlKind::Static, -1, "Student # 2:", 7, 65, 40, 8, kCsAlignLeft},
          Control{ControlKind::Static, -1, "Student # 3:", 7, 89, 41, 8, kCsAlignLeft},
          Control{ControlKind::Static, -1, "Student # 4:", 7, 113, 40, 8, kCsAlignLeft},
          Control{ControlKind::Edit, kIdStudentName1, "", 50, 39, 155, 12, kEditStyle},
          Control{ControlKind::Edit, kIdStudentName2, "", 50, 63, 155, 12, kEditStyle},
          Control{ControlKind::Edit, kIdStudentName3, "", 50, 87, 155, 12, kEditStyle},
          Control{ControlKind::Edit, kIdStudentName4, "", 50, 111, 155, 12, kEditStyle},
          Control{ControlKind::Static, -1, "Laboratory Table Number:", 18, 134, 86, 9, kCsAlignLeft},
          // The table number is right-aligned and does not scroll.
          Control{ControlKind::Edit, kIdLoginTableNumber, "", 108, 133, 22, 11,
                  kCsBorder | kCsAlignRight | kCsTabStop},
          Control{ControlKind::DefPushButton, platform::kIdOk, "&OK", 180, 132, 24, 14, kCsTabStop},
      },
  };
}

platform::DialogTemplate PasswordTemplate() {
  return PasswordPrompt("PW_DIALOG", "Password Required!", 77, 46, "Enter Password:");
}

platform::DialogTemplate PasswordConfirmTemplate() {
  // Lies 19 units right of and 23 below the place given to PW_DIALOG.
  return PasswordPrompt("PWCONF_DIALOG", "Confirm Password Change", 96, 69, "New Password:");
}

}  // namespace resources
