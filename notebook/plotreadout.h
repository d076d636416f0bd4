// The readout beside the pointer over a reading of the plot: the moon, the
// table's row, the UT date and time and the reading as the sheet writes it
// (west positive) with the side it stands on.
#pragma once

#include <QLabel>
#include <QPoint>
#include <QString>

#include "analysis/sheet.h"

namespace notebook {

class PlotReadout : public QLabel {
  Q_OBJECT

 public:
  explicit PlotReadout(QWidget* parent);

  // "Io, row 14: 1993-01-07 12:00:00 UT, 0.87 diameters (west)"; `row` from 0.
  static QString ReadingText(analysis::Moon moon, int row, const analysis::Reading& reading, double diameters);
  // Shows the text beside `pointer` (the parent's coordinates), kept inside the parent.
  void showBeside(const QString& text, QPoint pointer);
};

}  // namespace notebook
