/*
 * Creates plainly styled charts and draws a chart's scene into an image or an SVG file.
 * ChartPicture and WriteChartSvg each prepare a paint device, then pass its painter to
 * RenderChart, which does the drawing for both.
 */
#include "notebook/chartpicture.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <QSvgGenerator>
#include <QtMath>

namespace notebook {

QChart* PlainChart() {
  auto* chart = new QChart;
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setDropShadowEnabled(false);
  chart->setBackgroundRoundness(0);
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setMargins(QMargins(6, 2, 6, 2));
  return chart;
}

QImage ChartPicture(QChart* chart, QSize size, qreal ratio) {
  if (size.isEmpty() || !(ratio > 0.0)) return {};
  // Rounding up leaves room for a partial last pixel: 101 at ratio 1.5 gives 152.
  QImage image(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  // Set before painting starts, so the target rectangle below can stay in logical pixels.
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  QPainter painter(&image);
  RenderChart(chart, &painter, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  return image;
}

bool WriteChartSvg(QChart* chart, QSize size, const QString& path, const QString& title) {
  QSvgGenerator generator;
  generator.setFileName(path);
  generator.setSize(size);
  generator.setViewBox(QRect(QPoint(0, 0), size));
  generator.setTitle(title);
  QPainter painter;
  if (!painter.begin(&generator)) return false;
  RenderChart(chart, &painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return painter.end();
}

void RenderChart(QChart* chart, QPainter* painter, const QRectF& target) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Width and height scale independently, so a target of other proportions stretches the chart.
  chart->scene()->render(painter, target, chart->geometry(), Qt::IgnoreAspectRatio);
  painter->restore();
}

}  // namespace notebook
