// The instructor's page: what `taldris-class --help` prints and the window's
// Help shows.
#pragma once

namespace classview {

// The page as plain text, lines under 80 columns, ending with a line break.
const char* InstructorHelp();

}  // namespace classview
