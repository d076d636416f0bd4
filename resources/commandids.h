// The command ids of the main window's menu.
#pragma once

namespace resources {

inline constexpr int kCmLogIn = 1;
inline constexpr int kCmStart = 3;
inline constexpr int kCmQuit = 4;
inline constexpr int kCmHelpOnHelp = 901;
inline constexpr int kCmHelpGettingStarted = 902;
inline constexpr int kCmHelpTakingData = 903;
inline constexpr int kCmHelpUser = 904;
inline constexpr int kCmAbout = 999;

}  // namespace resources
