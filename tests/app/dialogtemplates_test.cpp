// The dialog templates STARTUP, STARTOBS, LOGIN, PW_DIALOG and PWCONF_DIALOG,
// control by control, in template order: kind, id, text, place and size in
// dialog units, and the style flags the dialogs' descriptions name (a flag
// they leave open is not checked). The tables are typed from the dialogs'
// descriptions, not from the resources.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/constants.h"
#include "platform/resourcetypes.h"
#include "resources/programresources.h"

namespace {

using namespace resources;

using platform::ControlKind;
using platform::kCsAlignCenter;
using platform::kCsAlignRight;
using platform::kCsAutoHScroll;
using platform::kCsBorder;
using platform::kCsGroup;
using platform::kCsPassword;
using platform::kCsTabStop;

// One control: what it must be, and which style flags are pinned (`mask`)
// with the value they must have (`style`).
struct Row {
  ControlKind kind;
  // Static texts all carry -1, so only their position in the table tells them apart.
  int id;
  const char* text;
  int x, y, cx, cy;
  // Every bit set here must also be in mask: the test compares the control's masked style with
  // this whole value, so a bit outside mask could never match.
  std::uint32_t style;
  std::uint32_t mask;
};

struct Table {
  const char* name;
  const char* caption;
  int x, y, cx, cy;
  // In template order, because the test pairs controls by index.
  std::vector<Row> controls;
};

// A pop-up with caption bar and modal frame.
constexpr std::uint32_t kDialogStyle = 0x80C00080u;
// Left alignment has no bit of its own: it is both of these clear. A mask with kAlign and a style
// without either therefore demands left-aligned text.
constexpr std::uint32_t kAlign = kCsAlignCenter | kCsAlignRight;
// Pinning these for an edit also forbids the ones its style leaves out, so a plain field that
// hides its text fails. The tab stop is not among them; a table that cares about it adds it to the
// mask.
constexpr std::uint32_t kEditFlags = kCsBorder | kCsAutoHScroll | kCsPassword | kAlign;

// STARTUP: an edit with a border and a tab stop, scrolling or not.
Row StartupEdit(int id, int x, int y, int cx, bool scrolls, bool masked = false) {
  // False is a demand too, since the mask covers both flags: field 405 must not scroll or hide its
  // text, while 499 must do both.
  const std::uint32_t style =
      kCsBorder | kCsTabStop | (scrolls ? kCsAutoHScroll : 0u) | (masked ? kCsPassword : 0u);
  return {ControlKind::Edit, id, "", x, y, cx, 12, style, kEditFlags | kCsTabStop};
}
Row StartupCheckBox(int id, const char* text, int y, int cx) {
  // The check boxes share one left edge and height; only the tab stop is pinned.
  return {ControlKind::CheckBox, id, text, 201, y, cx, 12, kCsTabStop, kCsTabStop};
}
// A left-aligned static text that starts a group.
Row GroupLabel(const char* text, int x, int y, int cx, int cy) {
  return {ControlKind::Static, -1, text, x, y, cx, cy, kCsGroup, kCsGroup | kAlign};
}
Row RightLabel(const char* text, int x, int y, int cx, int cy) {
  // Whether the label starts a group is left open. The centre bit must be clear, as it is in the
  // mask but not in the style.
  return {ControlKind::Static, -1, text, x, y, cx, cy, kCsAlignRight, kAlign};
}
Row LeftLabel(const char* text, int x, int y, int cx, int cy) {
  // Differs from GroupLabel in leaving the group flag open; only the left alignment is checked.
  return {ControlKind::Static, -1, text, x, y, cx, cy, 0, kAlign};
}

// The bitmap fields run row by row, the 256-colour one at x 59 before the 16-colour one at x 117,
// so ids jump: 411, 416, 412, 417. Sorting them by id would pair them with the wrong controls. The
// two buttons have an empty mask, so nothing is asked of their style.
const Table kStartup = {
    "STARTUP", "Startup Parameters/Options", 18, 19, 278, 193,
    {
        StartupEdit(406, 64, 8, 123, true),
        StartupEdit(407, 59, 41, 52, true),
        StartupEdit(408, 117, 41, 52, true),
        StartupEdit(409, 59, 57, 52, true),
        StartupEdit(410, 117, 57, 52, true),
        StartupEdit(411, 59, 73, 52, true),
        StartupEdit(416, 117, 73, 52, true),
        StartupEdit(412, 59, 89, 52, true),
        StartupEdit(417, 117, 89, 52, true),
        StartupEdit(413, 59, 105, 52, true),
        StartupEdit(418, 117, 105, 52, true),
        StartupEdit(414, 59, 121, 52, true),
        StartupEdit(419, 117, 121, 52, true),
        StartupEdit(415, 59, 137, 52, true),
        StartupEdit(420, 117, 137, 52, true),
        StartupEdit(421, 222, 24, 52, true),
        StartupEdit(422, 222, 40, 52, true),
        StartupEdit(423, 222, 56, 52, true),
        StartupEdit(425, 222, 72, 52, true),
        StartupCheckBox(401, "Identify Moon", 93, 59),
        StartupCheckBox(402, "Show Distance", 107, 61),
        StartupCheckBox(403, "Include Clouds", 121, 59),
        StartupCheckBox(404, "Allow Restart", 135, 57),
        StartupEdit(405, 256, 149, 16, false),
        StartupEdit(426, 59, 162, 22, false),
        StartupEdit(499, 142, 167, 52, true, true),
        {ControlKind::DefPushButton, 1, "&Ok", 248, 172, 24, 14, 0, 0},
        {ControlKind::PushButton, 2, "&Cancel", 215, 172, 24, 14, 0, 0},
        GroupLabel("Percent Cloudy (0-100):", 176, 151, 76, 8),
        GroupLabel("Directory Path", 10, 11, 48, 8),
        GroupLabel("Logo Bitmap", 10, 43, 42, 8),
        GroupLabel("Start Help File", 173, 26, 48, 8),
        GroupLabel("Data Help File", 173, 42, 47, 8),
        GroupLabel("User Help File", 172, 58, 49, 8),
        GroupLabel("Reminder File", 173, 74, 46, 8),
        GroupLabel("Title Bitmap", 12, 59, 40, 8),
        GroupLabel("100X Bitmap", 10, 75, 42, 8),
        GroupLabel("200X Bitmap", 10, 91, 42, 8),
        GroupLabel("300X Bitmap", 10, 107, 42, 8),
        GroupLabel("400X Bitmap", 10, 123, 42, 8),
        GroupLabel("Clouds Bitmap", 5, 139, 49, 8),
        GroupLabel("Table Number", 8, 163, 47, 7),
        GroupLabel("4 Chrs Max.", 27, 177, 43, 8),
        GroupLabel("256 Colors", 66, 28, 38, 8),
        GroupLabel("16 Colors", 125, 28, 38, 8),
        GroupLabel("Password", 105, 169, 34, 8),
        GroupLabel("16 Chrs Max - Case Sensitive", 99, 182, 98, 8),
    }};

// STARTOBS: right-aligned edits with a border and a tab stop.
Row StartObsEdit(int id, int x, int y, int cx) {
  // Scrolling is left out of the mask and so stays open, but hidden text is ruled out.
  return {ControlKind::Edit, id, "", x, y, cx, 12, kCsAlignRight | kCsBorder | kCsTabStop,
          kAlign | kCsBorder | kCsTabStop | kCsPassword};
}

// Unlike in STARTUP, the buttons here must be tab stops.
const Table kStartObs = {
    "STARTOBS", "Start Date & Time, Observation Interval", 18, 21, 197, 114,
    {
        StartObsEdit(301, 73, 14, 20),
        StartObsEdit(302, 73, 30, 14),
        StartObsEdit(303, 73, 46, 14),
        StartObsEdit(304, 163, 14, 14),
        StartObsEdit(305, 163, 30, 14),
        StartObsEdit(306, 163, 46, 22),
        StartObsEdit(307, 115, 71, 20),
        {ControlKind::DefPushButton, 1, "&Ok", 105, 95, 24, 14, kCsTabStop, kCsTabStop},
        {ControlKind::PushButton, 2, "&Cancel", 75, 95, 24, 14, kCsTabStop, kCsTabStop},
        RightLabel("Year (1901-2099)", 12, 16, 58, 9),
        RightLabel("Month (1-12)", 12, 33, 58, 9),
        RightLabel("Day (1-31)", 12, 49, 58, 9),
        RightLabel("Hour (0-23)", 103, 16, 58, 9),
        RightLabel("Minute (0-59)", 103, 32, 58, 9),
        RightLabel("Second (0.0-59.99)", 99, 47, 62, 9),
        GroupLabel("Observation Interval (Hours)", 16, 72, 95, 8),
        GroupLabel("Universal Time", 120, 4, 52, 8),
    }};

// LOGIN and the password prompts: edits with a border that scroll their text.
Row LoginEdit(int id, int y) {
  // The four name fields differ only in id and height on the page. Their tab stop is not checked,
  // as kEditFlags lacks it.
  return {ControlKind::Edit, id, "", 50, y, 155, 12, kCsBorder | kCsAutoHScroll, kEditFlags};
}

const Table kLogin = {
    "LOGIN", "Student Accounting", 44, 27, 220, 154,
    {
        LeftLabel("Enter Student Name(s)  (firstname...lastname)", 36, 15, 150, 8),
        LeftLabel("Student # 1:", 7, 41, 41, 8),
        LeftLabel("Student # 2:", 7, 65, 40, 8),
        LeftLabel("Student # 3:", 7, 89, 41, 8),
        LeftLabel("Student # 4:", 7, 113, 40, 8),
        LoginEdit(1011, 39),
        LoginEdit(1012, 63),
        LoginEdit(1013, 87),
        LoginEdit(1014, 111),
        LeftLabel("Laboratory Table Number:", 18, 134, 86, 9),
        // The table number is right-aligned and does not scroll.
        {ControlKind::Edit, 1015, "", 108, 133, 22, 11, kCsBorder | kCsAlignRight, kEditFlags},
        {ControlKind::DefPushButton, 1, "&OK", 180, 132, 24, 14, 0, 0},
    }};

// Both password prompts have the same four controls and differ only in the label, which stands
// last in the template although it is drawn left of the edit.
std::vector<Row> PasswordPromptControls(const char* label) {
  return {
      {ControlKind::Edit, 101, "", 68, 14, 57, 12, kCsBorder | kCsAutoHScroll | kCsPassword, kEditFlags},
      {ControlKind::DefPushButton, 1, "&Ok", 41, 39, 24, 14, 0, 0},
      {ControlKind::PushButton, 2, "&Cancel", 70, 39, 24, 14, 0, 0},
      RightLabel(label, 7, 16, 55, 8),
  };
}

const Table kPassword = {"PW_DIALOG", "Password Required!", 77, 46, 130, 59,
                         PasswordPromptControls("Enter Password:")};
// Same size and controls as PW_DIALOG; the name, caption, place and label differ.
const Table kPasswordConfirm = {"PWCONF_DIALOG", "Confirm Password Change", 96, 69, 130, 59,
                                PasswordPromptControls("New Password:")};

TEST(DialogTemplates, EveryControlAsTheDialogsDescribeThem) {
  for (const Table* table : {&kStartup, &kStartObs, &kLogin, &kPassword, &kPasswordConfirm}) {
    SCOPED_TRACE(table->name);
    // Stays null if no template has the name. It is used after the loop, so it relies on
    // ProgramResources() returning an object that lasts, not a temporary.
    const platform::DialogTemplate* t = nullptr;
    for (const platform::DialogTemplate& d : ProgramResources().dialogs) {
      if (d.name == table->name) t = &d;
    }
    // A missing template ends the whole test here, before t is dereferenced, and the tables after
    // it go unchecked.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->caption, table->caption);
    EXPECT_EQ((std::vector<int>{t->x, t->y, t->cx, t->cy}),
              (std::vector<int>{table->x, table->y, table->cx, table->cy}));
    // Compared whole, without a mask: all five dialogs must have exactly this style.
    EXPECT_EQ(t->style, kDialogStyle);
    // Guards the indexing below, which takes both lists to be equally long.
    ASSERT_EQ(t->controls.size(), table->controls.size());
    for (std::size_t i = 0; i < table->controls.size(); ++i) {
      const platform::DialogControlTemplate& c = t->controls[i];
      const Row& e = table->controls[i];
      // Names the expected control, so when one is out of place the message tells which entry of
      // the table was not met.
      SCOPED_TRACE("control " + std::to_string(i) + " \"" + e.text + "\" id " + std::to_string(e.id));
      EXPECT_EQ(c.kind, e.kind);
      EXPECT_EQ(c.id, e.id);
      EXPECT_EQ(c.text, e.text);
      EXPECT_EQ((std::vector<int>{c.x, c.y, c.cx, c.cy}), (std::vector<int>{e.x, e.y, e.cx, e.cy}));
      // Bits outside the mask are dropped first: a tab stop on a LOGIN name field passes
      // unnoticed, while kCsPassword there survives the mask and fails. The message prints the
      // full style, so the dropped bits can be seen as well.
      EXPECT_EQ(c.style & e.mask, e.style) << "style " << c.style;
    }
  }
}

}  // namespace
