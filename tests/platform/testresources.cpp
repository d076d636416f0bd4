/*
 * Builds one resource set from the program's own resources plus a test dialog and a test menu, and
 * switches the platform between that set and the program's. The set is made on first use and
 * shared by all later callers. A scope object installs it when constructed and reinstalls the
 * program's set when destroyed.
 */
#include "tests/platform/testresources.h"

#include "platform/constants.h"
#include "resources/programresources.h"

namespace platformtest {

using namespace resources;

using namespace platform;

const ResourceSet& TestResources() {
  static const ResourceSet resources = [] {
    // This is a copy, so the templates added below never show up in the program's own set.
    ResourceSet r = ProgramResources();
    r.dialogs.push_back(DialogTemplate{
        "TEST_FORM",
        "Test Form",
        20,
        10,
        200,
        120,
        0,
        {
            {ControlKind::Static, kLabel, "Name:", 4, 6, 30, 8, 0},
            {ControlKind::Edit, kNameEdit, "", 40, 4, 100, 12,
             kCsBorder | kCsTabStop | kCsAutoHScroll},
            {ControlKind::Edit, kSecretEdit, "", 40, 20, 100, 12,
             kCsBorder | kCsTabStop | kCsAutoHScroll | kCsPassword},
            {ControlKind::Static, -1, "no id", 4, 36, 30, 8, 0},
            {ControlKind::Edit, kNumberEdit, "", 40, 36, 60, 12,
             kCsBorder | kCsTabStop | kCsAutoHScroll | kCsAlignRight},
            {ControlKind::Edit, kNarrowEdit, "", 40, 52, 20, 12, kCsBorder | kCsTabStop},
            {ControlKind::CheckBox, kFlagBox, "&Flag", 40, 68, 60, 10, kCsTabStop},
            {ControlKind::Icon, kIcon, "ICON_2", 160, 4, 0, 0, 0},
            {ControlKind::DefPushButton, kIdOk, "OK", 20, 96, 40, 14, kCsTabStop},
            {ControlKind::PushButton, kIdCancel, "Cancel", 80, 96, 40, 14, kCsTabStop},
            {ControlKind::PushButton, kApplyButton, "&Apply", 140, 96, 40, 14, kCsTabStop},
        },
    });
    using Item = MenuItemTemplate;
    using Kind = Item::Kind;
    // The first flag grays an item and the second right-justifies it. Help is listed before Quit
    // on purpose: a bar that merely kept the template's order would fail the layout test.
    r.menus.push_back(MenuTemplate{
        "TEST_MENU",
        {
            Item{Kind::Command, 1, "&Log In... ", false, false, {}},
            Item{Kind::Command, 3, "&Start", true, false, {}},
            Item{Kind::Popup,
                 0,
                 "&Help",
                 false,
                 true,
                 {Item{Kind::Command, 901, "On &Help", false, false, {}},
                  Item{Kind::Separator, 0, "", false, false, {}},
                  Item{Kind::Command, 902, "&Grayed", true, false, {}}}},
            Item{Kind::Command, 4, "&Quit", false, false, {}},
        },
    });
    return r;
  }();
  // The set is static, so the reference stays valid after the call and is the same each time.
  return resources;
}

ScopedTestResources::ScopedTestResources() { UseResources(TestResources()); }
// This does not restore whatever set was installed before. If two scopes were nested, the end of
// the inner one would already bring back the program's set.
ScopedTestResources::~ScopedTestResources() { UseResources(ProgramResources()); }

}  // namespace platformtest
