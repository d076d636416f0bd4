// The size of the main window's client area, which the telescope view covers
// whole, and of the view's field (the picture of the sky above the lower
// panel of readouts and buttons), in pixels. The program's pictures are made
// to these sizes.
#pragma once

namespace resources {

inline constexpr int kViewWidth = 635;
inline constexpr int kViewHeight = 436;
inline constexpr int kFieldWidth = kViewWidth;
inline constexpr int kFieldHeight = 330;

}  // namespace resources
