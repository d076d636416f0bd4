/*
 * Lays out the dialog for the observation's start and interval, with the inputs and buttons first
 * and the labels last. The permitted ranges appear here as label text only; the template itself
 * attaches no limits to the edits. ProgramResources takes the result into the program's resource
 * set.
 */
#include "platform/constants.h"
#include "resources/controlids.h"
#include "resources/programresources.h"

namespace resources {

// STARTOBS: the start date and time and the observation interval, in dialog
// units. The edits do not scroll, so their width also bounds what can be
// typed; template order is the tab order.
platform::DialogTemplate StartObsTemplate() {
  using platform::ControlKind;
  using platform::kCsAlignLeft;
  using platform::kCsAlignRight;
  using platform::kCsBorder;
  using platform::kCsGroup;
  using platform::kCsTabStop;
  using Control = platform::DialogControlTemplate;
  // Leaving out kCsAutoHScroll is what makes the width a limit, so widening an edit also lets more
  // characters in: 14 units serve the two-digit fields, 20 the four-digit year and 22 the seconds
  // with their decimals.
  constexpr std::uint32_t kNumber = kCsAlignRight | kCsBorder | kCsTabStop;
  // Date edits stand at x 73 and time edits at x 163, on shared rows 14, 30 and 46. Tab runs down
  // the date, down the time, then to the interval, Ok and Cancel, although Cancel stands to the
  // left of Ok (75 against 105).
  return {
      "STARTOBS",
      "Start Date & Time, Observation Interval",
      18,
      21,
      197,
      114,
      kDialogStyle,
      {
          Control{ControlKind::Edit, kIdStartYear, "", 73, 14, 20, 12, kNumber},
          Control{ControlKind::Edit, kIdStartMonth, "", 73, 30, 14, 12, kNumber},
          Control{ControlKind::Edit, kIdStartDay, "", 73, 46, 14, 12, kNumber},
          Control{ControlKind::Edit, kIdStartHour, "", 163, 14, 14, 12, kNumber},
          Control{ControlKind::Edit, kIdStartMinute, "", 163, 30, 14, 12, kNumber},
          Control{ControlKind::Edit, kIdStartSecond, "", 163, 46, 22, 12, kNumber},
          Control{ControlKind::Edit, kIdStartInterval, "", 115, 71, 20, 12, kNumber}, // hours
          Control{ControlKind::DefPushButton, platform::kIdOk, "&Ok", 105, 95, 24, 14, kCsTabStop},
          Control{ControlKind::PushButton, platform::kIdCancel, "&Cancel", 75, 95, 24, 14,
                  kCsTabStop},
          Control{ControlKind::Static, -1, "Year (1901-2099)", 12, 16, 58, 9, kCsAlignRight},
          Control{ControlKind::Static, -1, "Month (1-12)", 12, 33, 58, 9, kCsAlignRight},
          Control{ControlKind::Static, -1, "Day (1-31)", 12, 49, 58, 9, kCsAlignRight},
          Control{ControlKind::Static, -1, "Hour (0-23)", 103, 16, 58, 9, kCsAlignRight},
          Control{ControlKind::Static, -1, "Minute (0-59)", 103, 32, 58, 9, kCsAlignRight},
          Control{ControlKind::Static, -1, "Second (0.0-59.99)", 99, 47, 62, 9, kCsAlignRight},
          Control{ControlKind::Static, -1, "Observation Interval (Hours)", 16, 72, 95, 8,
                  kCsAlignLeft | kCsGroup},
          Control{ControlKind::Static, -1, "Universal Time", 120, 4, 52, 8, kCsAlignLeft | kCsGroup},
      },
  };
}

}  // namespace resources
