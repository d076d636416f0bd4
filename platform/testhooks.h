// The hooks the program keeps for its tests: the few places where a test may
// stand in for a person, the display or the end of the process. The program
// only reads them; left alone, each gives the program's own behaviour. The
// test seam's library (platform/testseam.h) sets them.
#pragma once

#include <functional>
#include <string_view>

#include "platform/types.h"

namespace platform::test {
class ModalDriver;
}

namespace platform::detail {

// The driver that answers modal dialogs and message boxes; none: they run
// their own modal loops.
test::ModalDriver*& ModalDriverHook();
// Called by ExitProgram before the process ends (it may throw instead of
// returning); none: the process just ends.
std::function<void(int code)>& ExitHook();
// The number of system palette entries the display reports; 20, a
// true-colour display, unless a test sets another.
int& SystemPaletteEntriesHook();
// Measures texts in place of the system font; none: the font measures.
std::function<Size(std::string_view)>& TextExtentHook();
// An integer device scale that replaces the screen's; 0: the screen's own.
int& ForcedScaleHook();
// The warning beeps sounded so far.
int& BeepCounter();

}  // namespace platform::detail
