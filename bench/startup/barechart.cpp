// notebook_bare_chart: a bare Qt window showing one chart of one line, the
// least a Qt Charts program does before its window is on the screen.
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>

#include <cmath>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  auto* series = new QLineSeries;
  for (int i = 0; i <= 100; ++i) series->append(i, std::sin(i / 10.0));
  auto* chart = new QChart;
  chart->addSeries(series);
  chart->createDefaultAxes();
  QChartView view(chart);
  view.setWindowTitle(QStringLiteral("Bare Chart"));
  view.resize(900, 600);
  view.show();
  return app.exec();
}
