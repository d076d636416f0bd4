// Where the notebook's window opens the first time: beside the exercise's
// window (at the screen's top left) where the screen has room, so that a
// student sees the telescope and the sheet together.
#pragma once

#include <QRect>

namespace notebook {

// The size and place of the exercise program's window.
inline constexpr int kExerciseWindowWidth = 635;
inline constexpr int kExerciseWindowHeight = 455;
// The notebook's size on its first start, where the screen has room.
inline constexpr int kFirstWindowWidth = 1000;
inline constexpr int kFirstWindowHeight = 720;
// Narrower than this beside the exercise, the notebook overlaps it instead.
inline constexpr int kMinimumBesideWidth = 640;
// The narrowest plot worth showing beside the table.
inline constexpr int kMinimumPlotWidth = 400;

// True when a window `windowWidth` wide holds the whole table, `tableWidth`
// wide, and a plot beside it; otherwise the table goes above the plot, so
// that every column shows.
bool TableFitsBesidePlot(int windowWidth, int tableWidth);

// The notebook's first frame (title bar and borders included) on a screen
// whose free area is `available`: beside the exercise's window, as wide as
// the rest allows up to the first width; where the rest is too narrow, as
// far right as it goes; never larger than the free area.
QRect FirstWindowFrame(const QRect& available);

}  // namespace notebook
