/*
 * Works out the first window frame and the table's place by plain arithmetic on widths.
 */
#include "notebook/windowplacement.h"

#include <algorithm>

namespace notebook {

QRect FirstWindowFrame(const QRect& available) {
  int width = std::min(kFirstWindowWidth, available.width());
  const int height = std::min(kFirstWindowHeight, available.height());
  int x = available.left();
  // A 1366 wide area leaves 731, so the window starts 635 in and is 731 wide; 1024 leaves 389 and
  // overlaps.
  if (available.width() - kExerciseWindowWidth >= kMinimumBesideWidth) {
    width = std::min(width, available.width() - kExerciseWindowWidth);
    x = available.left() + kExerciseWindowWidth;
  } else {
    // QRect's right() is left + width - 1, hence the + 1.
    x = std::max(available.left(), available.right() + 1 - width);  // as far right as it goes
  }
  return QRect(x, available.top(), width, height);
}

bool TableFitsBesidePlot(int windowWidth, int tableWidth) { return windowWidth - tableWidth >= kMinimumPlotWidth; }

}  // namespace notebook
