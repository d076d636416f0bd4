// The notebook's charts: made plain (no animation, shadow or rounded
// background, no margin lost round the plotting area), and drawn off the
// screen: as a picture at a chosen number of device pixels a logical pixel,
// as an SVG drawing, or into any painter, from the chart's scene (so no
// widget over the chart, a button or a readout, is in it).
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

class QChart;
class QPainter;

namespace notebook {

// A new chart in the notebook's plain style, for a chart view to own.
QChart* PlainChart();

// The chart at `size` (logical pixels) with `ratio` device pixels a pixel,
// on white; a null image when the size is empty.
QImage ChartPicture(QChart* chart, QSize size, qreal ratio);
// The chart as an SVG file of `size`; false when the file cannot be written.
bool WriteChartSvg(QChart* chart, QSize size, const QString& path, const QString& title);
// The chart scaled into `target` of the painter.
void RenderChart(QChart* chart, QPainter* painter, const QRectF& target);

}  // namespace notebook
