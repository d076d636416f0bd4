// Every text of the program's dialogs fits the box its template gives it, in
// the dialog font and its dialog units.
#include <gtest/gtest.h>

#include <string>

#include "platform/resourcetypes.h"
#include "platform/testseam.h"
#include "resources/programresources.h"

namespace {

using namespace resources;

using platform::ControlKind;

std::string WithoutAccelerator(std::string text) {
  std::erase(text, '&');
  return text;
}

TEST(DialogLayout, EveryLabelFitsItsBox) {
  const platform::Size units = platform::test::DialogBaseUnits();
  ASSERT_GT(units.width, 0);
  // Room a check box keeps for its box, and a push button for its bevel.
  constexpr int kCheckBoxIndicator = 18;
  constexpr int kButtonBevel = 4;
  int checked = 0;
  for (const platform::DialogTemplate& dialog : ProgramResources().dialogs) {
    for (const platform::DialogControlTemplate& control : dialog.controls) {
      if (control.text.empty() || control.kind == ControlKind::Edit ||
          control.kind == ControlKind::Icon) {
        continue;
      }
      int room = control.cx * units.width / 4;
      if (control.kind == ControlKind::CheckBox) room -= kCheckBoxIndicator;
      if (control.kind == ControlKind::PushButton || control.kind == ControlKind::DefPushButton) {
        room -= kButtonBevel;
      }
      const int width = platform::test::DialogTextExtent(WithoutAccelerator(control.text)).width;
      EXPECT_LE(width, room) << dialog.name << ": \"" << control.text << "\"";
      ++checked;
    }
  }
  // The program's dialogs are all there to be measured.
  EXPECT_GE(ProgramResources().dialogs.size(), 5u);
  EXPECT_GT(checked, 40);
}

}  // namespace
