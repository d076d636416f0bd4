// Reading the readings plot's picture: colours near a point, solid dots,
// colour counts. A dot is 9 pixels wide, a curve 2, so a 3 x 3 block of a
// colour marks a dot and never a curve.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "analysis/sheet.h"
#include "notebook/plotview.h"

namespace notebooktest {

inline bool Near(QRgb pixel, QColor colour, int tolerance) {
  return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
         std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// True when a (2r+1)-square of pixels round p is all of the colour.
inline bool SolidAt(const QImage& image, QPoint p, QColor colour, int r = 1, int tolerance = 24) {
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      const QPoint q = p + QPoint(dx, dy);
      if (!image.valid(q) || !Near(image.pixel(q), colour, tolerance)) return false;
    }
  }
  return true;
}

// True when a 3 x 3 block of the colour is centred within two pixels of p
// (Qt Charts draws a marker up to two pixels off its point's exact place).
inline bool DotAt(const QImage& image, QPointF p, QColor colour) {
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      if (SolidAt(image, p.toPoint() + QPoint(dx, dy), colour, 1)) return true;
    }
  }
  return false;
}

// True when a pixel of the colour lies within `radius` of p.
inline bool ColourWithin(const QImage& image, QPoint p, QColor colour, int radius, int tolerance = 24) {
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      const QPoint q = p + QPoint(dx, dy);
      if (image.valid(q) && Near(image.pixel(q), colour, tolerance)) return true;
    }
  }
  return false;
}

inline int CountColour(const QImage& image, QColor colour, int tolerance = 10) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += Near(image.pixel(x, y), colour, tolerance) ? 1 : 0;
  }
  return n;
}

// The centre of the topmost solid block of the colour: the legend's square
// of a moon, which stands above the plotting area.
inline std::optional<QPoint> TopmostBlock(const QImage& image, QColor colour) {
  for (int y = 1; y + 1 < image.height(); ++y) {
    for (int x = 1; x + 1 < image.width(); ++x) {
      if (SolidAt(image, QPoint(x, y), colour, 1, 8)) return QPoint(x + 1, y + 1);
    }
  }
  return std::nullopt;
}

// The rows of `sheet` whose point for `moon` stands at least `clearance`
// pixels from every other point of the plot.
inline std::vector<int> ClearRows(const notebook::PlotView& plot, const analysis::Sheet& sheet, analysis::Moon moon,
                                  double clearance = 20.0) {
  std::vector<int> rows;
  const int count = static_cast<int>(sheet.rows.size());
  for (int row = 0; row < count; ++row) {
    const auto p = plot.pointPosition(row, moon);
    if (!p) continue;
    bool clear = true;
    for (int other = 0; other < count && clear; ++other) {
      for (analysis::Moon m : analysis::kAllMoons) {
        if (m == moon && other == row) continue;
        const auto q = plot.pointPosition(other, m);
        if (q && std::hypot(q->x() - p->x(), q->y() - p->y()) < clearance) clear = false;
      }
    }
    if (clear) rows.push_back(row);
  }
  return rows;
}

}  // namespace notebooktest
