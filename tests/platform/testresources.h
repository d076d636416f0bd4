// Resources for the platform tests: the program's own set with test menus
// and dialog templates added, installed for the lifetime of a scope.
#pragma once

#include "platform/resourcetypes.h"

namespace platformtest {

// Ids of the test dialog "TEST_FORM".
inline constexpr int kNameEdit = 10;      // plain edit, autoscroll, tab stop
inline constexpr int kSecretEdit = 11;    // password edit
inline constexpr int kNumberEdit = 12;    // right-aligned edit
inline constexpr int kNarrowEdit = 13;    // edit without autoscroll, 20 units wide
inline constexpr int kFlagBox = 20;       // check box
inline constexpr int kLabel = 30;         // static text
inline constexpr int kIcon = 31;          // the ICON_2 icon
inline constexpr int kApplyButton = 40;   // push button

// The program's resources plus the test templates "TEST_FORM", "TEST_MENU".
const platform::ResourceSet& TestResources();

// Installs TestResources() and puts the program's resources back at the end.
class ScopedTestResources {
 public:
  ScopedTestResources();
  ~ScopedTestResources();
  ScopedTestResources(const ScopedTestResources&) = delete;
  ScopedTestResources& operator=(const ScopedTestResources&) = delete;
};

}  // namespace platformtest
