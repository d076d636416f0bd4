/*
 * Turns one reading into a line of text and floats it as a label near the pointer; the caller
 * passes ReadingText's result to showBeside and hides the label itself.
 */
#include "notebook/plotreadout.h"

#include "notebook/moontext.h"

namespace notebook {

PlotReadout::PlotReadout(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("plotReadout"));
  setStyleSheet(QStringLiteral("QLabel { background: #ffffe8; border: 1px solid #a0a0a0; padding: 2px 4px; }"));
  // Mouse events pass through to the widget beneath, so the label cannot interrupt the hovering.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

QString PlotReadout::ReadingText(analysis::Moon moon, int row, const analysis::Reading& reading, double diameters) {
  analysis::MoonCell cell;
  cell.kind = analysis::MoonCell::Kind::Number;
  cell.diameters = diameters;
  // A distance of exactly 0.0 reads as west.
  return tr("%1, row %2: %3 %4 UT, %5 diameters (%6)")
      .arg(MoonText(moon))
      .arg(row + 1)
      .arg(QString::fromStdString(analysis::FormatDate(reading.instant)),
           QString::fromStdString(analysis::FormatTime(reading.instant)),
           QString::fromStdString(analysis::FormatMoonCell(cell)), diameters < 0.0 ? tr("east") : tr("west"));
}

void PlotReadout::showBeside(const QString& text, QPoint pointer) {
  setText(text);
  // Resize first: the edge tests below need the new text's width and height.
  adjustSize();
  constexpr int kOffset = 14;
  QPoint at = pointer + QPoint(kOffset, kOffset);
  const QWidget* area = parentWidget();
  // Flips to the pointer's left: in a 400-wide parent, a 120-wide label at pointer x 300 would end
  // at 434, so it starts at 166.
  if (area && at.x() + width() > area->width()) at.setX(pointer.x() - kOffset - width());
  if (area && at.y() + height() > area->height()) at.setY(pointer.y() - kOffset - height());
  move(at);
  show();
  raise();
}

}  // namespace notebook
