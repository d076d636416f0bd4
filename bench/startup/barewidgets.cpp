// notebook_bare_widgets: a bare Qt window holding the widgets the notebook's
// first window shows, and nothing of what they are for: a menu bar, a table
// of 60 rows, a chart of eight series (four of points, four of lines) and a
// text panel. The floor of the notebook's start-up: what any program with
// these widgets pays before its first complete picture.
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QMainWindow>
#include <QMenuBar>
#include <QScatterSeries>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBrowser>
#include <QValueAxis>

#include <cmath>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Bare Widgets"));
  for (const char* title : {"&File", "&Edit", "&View", "&Help"}) {
    QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
    for (int i = 0; i < 6; ++i) menu->addAction(QStringLiteral("Item %1").arg(i + 1));
  }

  constexpr int kRows = 60, kColumns = 8;
  auto* table = new QTableWidget(kRows, kColumns);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      table->setItem(r, c, new QTableWidgetItem(QString::number(std::sin(r * 0.3 + c), 'f', 2)));

  auto* chart = new QChart;
  auto* x = new QValueAxis;
  auto* y = new QValueAxis;
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  for (int s = 0; s < 4; ++s) {
    auto* points = new QScatterSeries;
    auto* line = new QLineSeries;
    for (int i = 0; i < kRows; ++i) points->append(i, 3.0 * std::sin(i * 0.4 + s));
    for (int i = 0; i <= 4 * kRows; ++i) line->append(i / 4.0, 3.0 * std::sin(i * 0.1 + s));
    for (QXYSeries* series : {static_cast<QXYSeries*>(points), static_cast<QXYSeries*>(line)}) {
      chart->addSeries(series);
      series->attachAxis(x);
      series->attachAxis(y);
    }
  }
  auto* plot = new QChartView(chart);

  auto* text = new QTextBrowser;
  text->setHtml(QStringLiteral("<h3>Results</h3><p>Four moons, their periods and radii, and a mass.</p>"));

  auto* right = new QSplitter(Qt::Vertical);
  right->addWidget(plot);
  right->addWidget(text);
  auto* split = new QSplitter;
  split->addWidget(table);
  split->addWidget(right);
  window.setCentralWidget(split);
  // The size the notebook's first window takes beside the exercise's.
  window.resize(965, 720);
  window.show();
  return app.exec();
}
