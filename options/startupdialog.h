// The instructor's Startup Parameters dialog: edits the live options record
// in place and may save it to jupopts.ini.
#pragma once

#include <cstdint>

#include "options/optionsrecord.h"
#include "platform/dialog.h"

namespace options {

// A set of the small integers 0 to 15, bit i for element i. Element i stands
// for the check box whose id is the first id of a range plus i.
struct CheckBoxSet {
  std::uint16_t bits = 0;

  bool Contains(int i) const { return i >= 0 && i < 16 && (bits >> i) & 1u; }
  void Add(int i) {
    if (i >= 0 && i < 16) bits = static_cast<std::uint16_t>(bits | (1u << i));
  }
};

// Checks box first + i for every i of the set; boxes whose element is missing
// are left as they are. At most 16 boxes: `last` is lowered to first + 15.
void SetCheckBoxes(platform::Dialog& dialog, CheckBoxSet set, int first, int last);
// The set of i for which box first + i is checked, over at most 16 boxes.
void GetCheckBoxes(const platform::Dialog& dialog, CheckBoxSet& set, int first, int last);

class StartupDialog : public platform::Dialog {
 public:
  // Shows and edits `options`, the caller's live record.
  StartupDialog(platform::Window* parent, OptionsRecord& options);

  // The live record, edited in place.
  OptionsRecord* options;
  // When true after a run, the caller stops showing the dialog.
  bool done = false;

  void Ok() override;
  void Cancel() override;

 protected:
  void SetupWindow() override;
};

}  // namespace options
