// The readings plot's chart view: the wheel zooms the time axis about the
// pointer, a drag pans, a click picks a point, a double click resets; each
// handed to the PlotView that owns it, as are a right click (leave a reading
// out by hand) and the pointer's moves (the readout). A click on the legend
// goes to the legend's entry.
#pragma once

#include <QChartView>
#include <QPointF>

namespace notebook {

class PlotView;

class PlotChartView : public QChartView {
 public:
  PlotChartView(QChart* chart, PlotView* owner);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // True when a point of the viewport is on the chart's legend.
  bool onLegend(QPointF viewportPos) const;

  PlotView* owner_;
  QPointF pressPos_;
  QPointF lastPos_;
  bool pressed_ = false;
  bool dragging_ = false;
};

}  // namespace notebook
