// The class result: every group's mass with its error bar against the
// accepted value, the class's weighted mean with its uncertainty as a band,
// and a line of text with the mean and the spread between the groups. A
// click on a group's point names its file.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "classview/classresult.h"
#include "classview/groupsheet.h"

class QChart;
class QChartView;
class QLabel;
class QPainter;
class QScatterSeries;

namespace classview {

class ClassResultView : public QWidget {
  Q_OBJECT

 public:
  explicit ClassResultView(QWidget* parent = nullptr);

  // Shows the groups' masses and the class's result over them.
  void setGroups(const std::vector<GroupSheet>& groups, const ClassResult& result);

  // The sentence under the plot: the mean, its uncertainty, the accepted
  // value and the spread, or why there is no mean.
  static QString SummaryText(const ClassResult& result);
  QString summaryText() const;

  // The file names of the groups plotted, left to right.
  const QStringList& plottedFiles() const { return files_; }
  // Where a plotted group's point stands in this widget's coordinates.
  QPointF pointPosition(int plotted) const;
  // Draws the plot as vectors into `target` (for the report).
  void render(QPainter* painter, const QRectF& target);
  // Acts as a click on the point nearest this value (group number from 1, mass in 10^-3 solar masses).
  void clickValue(const QPointF& value);

  QSize sizeHint() const override { return {640, 360}; }

 signals:
  // A click on a group's point.
  void groupClicked(const QString& fileName);

 private:
  QChart* chart_ = nullptr;
  QChartView* view_ = nullptr;
  QLabel* summary_ = nullptr;
  QScatterSeries* points_ = nullptr;
  QStringList files_;
};

}  // namespace classview
