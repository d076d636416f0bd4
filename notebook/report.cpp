/*
 * Turns a sheet of readings and its fit into a paged lab report, as a PDF file or on a printer,
 * and formats the numbers and group details it shows. Both entry points prepare their device,
 * begin a painter and hand the two to ReportLayout, which knows them only as a painter and a paged
 * device. Its sections run in a fixed order and share the cursor y_: each checks the room left,
 * may start a new page, draws, and moves the cursor down. Footers are written when a page is left
 * and once more at the end.
 */
#include "notebook/report.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>

#include "analysis/sheetnotes.h"
#include "notebook/fittext.h"
#include "notebook/moontext.h"
#include "notebook/plotview.h"
#include "notebook/timelabels.h"

namespace notebook {

namespace {

using analysis::Moon;

// The pages are laid out in units of 1/96 inch, the screen's pixels, so the
// plot is drawn at the size it has on the screen and its fonts keep their
// sizes; both the PDF writer and the printer are set to this resolution.
constexpr int kUnitsPerInch = 96;
// Margins round the page's content, units.
constexpr double kMargin = 56.0;
// The plot's height as a share of the content's height.
constexpr double kPlotShare = 0.42;
// Font sizes in units (pixels of 1/96 inch).
constexpr int kTitlePx = 22;
constexpr int kHeadingPx = 15;
constexpr int kBodyPx = 12;
constexpr int kTablePx = 11;
constexpr int kFooterPx = 9;
// The readings table: its columns' widths as shares of the content's width.
// The first column numbers the rows as the notebook's table does.
constexpr std::size_t kColumns = 9;
// The shares add up to 1, so the table fills the content's width exactly.
constexpr std::array<double, kColumns> kColumnShares = {0.06, 0.13, 0.11, 0.10, 0.10, 0.11, 0.10, 0.08, 0.21};
// The moons' columns, numbers right-aligned under their names.
constexpr std::size_t kFirstMoonColumn = 3;
bool IsMoonColumn(std::size_t c) { return c >= kFirstMoonColumn && c < kFirstMoonColumn + 4; }
constexpr double kRowHeight = 17.0;
// The font the reports are set in (Debian's fonts-dejavu-core).
constexpr const char* kFontFamily = "DejaVu Sans";

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QFont ReportFont(int pixels, bool bold = false) {
  QFont font(QString::fromLatin1(kFontFamily));
  font.setPixelSize(pixels);
  font.setBold(bold);
  // No shaping for Latin text: no ligatures, so the PDF's text reads back
  // as written ("fit", not the "fi" ligature) for the scripts that search it.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}


// The note's text without its '#' and leading blanks.
QString NoteBody(const std::string& note) {
  // Outer blanks go first so that a '#' behind them is found: "  ## table: 4" becomes "table: 4".
  QString s = Text(note).trimmed();
  while (s.startsWith(QLatin1Char('#'))) s.remove(0, 1);
  return s.trimmed();
}

bool Lists(const std::vector<int>& lines, int line) {
  return line > 0 && std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The report's title, on its first page and in the PDF's properties.
QString ReportTitle() { return QObject::tr("The Moons of Jupiter: Lab Report"); }

// Lays the report out page by page with a cursor running down the page.
class ReportLayout {
 public:
  // Reads the device's size, so resolution and page size must be set beforehand. Of a page of 800
  // by 1100 units, 688 by 974 remain; the extra 14 taken off the height make room for the footer.
  // The sheet and the fit are kept by reference and must outlive the layout.
  ReportLayout(QPainter* painter, QPagedPaintDevice* device, const analysis::Sheet& sheet,
               const analysis::FitReport& fit)
      : painter_(painter), device_(device), sheet_(sheet), fit_(fit) {
    content_ = QRectF(kMargin, kMargin, device->width() - 2 * kMargin, device->height() - 2 * kMargin - 14.0);
    y_ = content_.top();
  }

  // The closing footer is needed because newPage() writes one only for the page it leaves.
  void draw() {
    drawHeading();
    drawPlot();
    drawMass();
    drawMoons();
    drawReadings();
    drawFooter();
  }

 private:
  // Negative when the space after the last block ran past the bottom; the next block then starts a
  // new page.
  double roomLeft() const { return content_.bottom() - y_; }

  // The footer comes first: after device_->newPage() the painter draws on the new page, and page_
  // is the number the footer prints.
  void newPage() {
    drawFooter();
    device_->newPage();
    ++page_;
    y_ = content_.top();
  }

  // Writes a paragraph across the content's width and moves the cursor below
  // it; returns the paragraph's top.
  double paragraph(const QString& text, const QFont& font, double spaceAfter = 6.0) {
    // Measured against the device, so that the wrapping matches what is drawn there. The height of
    // 1e6 puts no practical limit on the number of lines.
    const QFontMetricsF metrics(font, device_);
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, content_.width(), 1e6), Qt::TextWordWrap | Qt::AlignLeft, text);
    // A paragraph is not split: when it is taller than the rest of the page it moves whole to the
    // next. Font and pen are set after this, since a footer leaves its own small grey ones behind.
    if (bounds.height() > roomLeft()) newPage();
    painter_->setFont(font);
    painter_->setPen(Qt::black);
    painter_->drawText(QRectF(content_.left(), y_, content_.width(), bounds.height() + 2.0),
                       Qt::TextWordWrap | Qt::AlignLeft, text);
    const double top = y_;
    y_ += bounds.height() + spaceAfter;
    return top;
  }

  void drawHeading() {
    paragraph(ReportTitle(), ReportFont(kTitlePx, true), 10.0);
    const ReportGroup group = ReportGroupOf(sheet_);
    paragraph(QObject::tr("Group: %1").arg(group.names.isEmpty() ? QObject::tr("(no names given)")
                                                                 : group.names.join(QStringLiteral("; "))),
              ReportFont(kBodyPx + 1, true), 3.0);
    paragraph(QObject::tr("Table: %1").arg(group.table.isEmpty() ? QObject::tr("(not given)") : group.table),
              ReportFont(kBodyPx + 1), 3.0);
    paragraph(nightsCovered(), ReportFont(kBodyPx), 10.0);
  }

  // Finds first and last by comparison, so the rows may be in any order. Readings with the same
  // MidnightJd count as one night: three rows, two of them sharing it, make two nights. The span
  // runs between the exact instants, so 10.25 to 12.75 is 2.5 days.
  QString nightsCovered() const {
    if (sheet_.rows.empty()) return QObject::tr("Nights covered: none (the sheet has no readings).");
    std::set<double> nights;
    int cloudy = 0;
    double first = analysis::InstantJd(sheet_.rows.front().instant), last = first;
    for (const analysis::Reading& r : sheet_.rows) {
      const double jd = analysis::InstantJd(r.instant);
      nights.insert(notebook::MidnightJd(jd));
      first = std::min(first, jd);
      last = std::max(last, jd);
      if (r.sky == analysis::Sky::Cloudy) ++cloudy;
    }
    const double days = last - first;
    QString text = QObject::tr("Nights covered: %1 (UT dates) from %2 to %3, a span of %4 days; %5 rows of readings")
                       .arg(nights.size())
                       .arg(notebook::DateLabel(first), notebook::DateLabel(last))
                       .arg(days, 0, 'f', 1)
                       .arg(sheet_.rows.size());
    if (cloudy > 0) text += QObject::tr(", %1 of them cloudy").arg(cloudy);
    return text + QLatin1Char('.');
  }

  void drawPlot() {
    if (sheet_.rows.empty()) {
      paragraph(QObject::tr("No readings to plot."), ReportFont(kBodyPx), 10.0);
      return;
    }
    const double height = std::round(content_.height() * kPlotShare);
    if (height > roomLeft()) newPage();
    PlotView plot;
    plot.resize(static_cast<int>(content_.width()), static_cast<int>(height));
    plot.setSheet(sheet_);
    plot.setFit(fit_);
    bool anyByHand = false;
    for (Moon moon : analysis::kAllMoons) {
      // A moon without a hand-fit note gets no hand curve, and the legend below names the dashed
      // lines only if at least one moon had one.
      if (const std::optional<analysis::WaveParams> hand = handFit(moon)) {
        plot.setHandCurve(moon, hand);
        anyByHand = true;
      }
    }
    plot.render(painter_, QRectF(content_.left(), y_, content_.width(), height));
    y_ += height + 6.0;
    paragraph(QObject::tr("Filled dots: readings; rings: readings the fit left out; lines: the fitted waves; ") +
                  (anyByHand ? QObject::tr("dashed lines: the curves fitted by hand; ") : QString()) +
                  QObject::tr("triangles along the bottom: the moon hidden behind Jupiter; grey squares: cloudy "
                              "nights."),
              ReportFont(kFooterPx + 1), 10.0);
  }

  void drawMass() {
    paragraph(QObject::tr("Jupiter's mass"), ReportFont(kHeadingPx, true), 4.0);
    // The lines are joined into one paragraph, so a page break does not part the mass from the
    // list of moons left out.
    QString text;
    if (fit_.hasMass) {
      text = QObject::tr("Jupiter's mass: %1 solar masses, that is %2 kg or %3 Earth masses.")
                 .arg(ValueWithSigma(fit_.massSolar, fit_.massSigmaSolar), ScientificText(fit_.massKg, 4))
                 .arg(fit_.massEarth, 0, 'f', 1);
      text += QLatin1Char('\n');
      text += QObject::tr("Accepted value: %1 solar masses (1/1047.35 of the Sun); difference %2.")
                  .arg(analysis::kAcceptedMassSolar, 0, 'f', 8)
                  .arg(MassDifferenceText(fit_.massSolar));
    } else {
      text = QObject::tr("Jupiter's mass: not found; no moon has a fit that can enter the mean.");
    }
    if (!fit_.leftOut.empty()) {
      QStringList names;
      for (Moon moon : fit_.leftOut) names << notebook::MoonText(moon);
      text += QLatin1Char('\n') + QObject::tr("Left out of the mean: %1 (see the warnings below).")
                                      .arg(names.join(QStringLiteral(", ")));
    }
    paragraph(text, ReportFont(kBodyPx + 1), 10.0);
  }

  void drawMoons() {
    paragraph(QObject::tr("Each moon's fit"), ReportFont(kHeadingPx, true), 4.0);
    // Each moon's fit, hand fit and warnings are gathered in one text for the same reason:
    // paragraph() then keeps them together.
    for (Moon moon : analysis::kAllMoons) {
      const analysis::MoonFit& f = fit_.moons[analysis::MoonIndex(moon)];
      const QString name = notebook::MoonText(moon);
      QString text;
      if (!f.fitted) {
        text = f.points == 1 ? QObject::tr("%1: no fit (1 reading).").arg(name)
                             : QObject::tr("%1: no fit (%2 readings).").arg(name).arg(f.points);
      } else {
        text = QObject::tr("%1: %2 readings used").arg(name).arg(f.points);
        if (!f.outlierLines.empty())
          text += QObject::tr(", %1 left out by the fit (%2)")
                      .arg(f.outlierLines.size())
                      .arg(RowListText(sheet_, f.outlierLines));
        if (!f.leftOutByHandLines.empty())
          text += QObject::tr(", %1 left out by hand (%2)")
                      .arg(f.leftOutByHandLines.size())
                      .arg(RowListText(sheet_, f.leftOutByHandLines));
        text += QStringLiteral(". ");
        text += QObject::tr("Period as seen %1 d; sidereal period %2 d. ")
                    .arg(ValueWithSigma(f.periodSeenDays, f.periodSeenSigmaDays),
                         ValueWithSigma(f.periodSiderealDays, f.periodSiderealSigmaDays));
        text += QObject::tr("Orbital radius %1 Jupiter diameters = %2 Jupiter radii = %3 km = %4 AU. ")
                    .arg(ValueWithSigma(f.amplitudeDiameters, f.amplitudeSigmaDiameters))
                    .arg(f.radiusJupiterRadii, 0, 'f', 3)
                    .arg(f.radiusKm, 0, 'f', 0)
                    .arg(f.radiusAu, 0, 'f', 7);
        text += QObject::tr("Mass %1 solar masses (%2 kg)%3. RMS residual %4 diameters.")
                    .arg(ValueWithSigma(f.massSolar, f.massSigmaSolar), ScientificText(f.massKg, 4),
                         f.inMean ? QString() : QObject::tr(", not counted"))
                    .arg(f.rmsDiameters, 0, 'f', 3);
        text += QLatin1Char('\n') + QObject::tr("Least-squares fit: %1.").arg(EquationText(f));
      }
      // Reported whether or not the least-squares fit succeeded; the comparison at the end is
      // added only when there is a fit to compare with.
      if (const std::optional<analysis::WaveParams> hand = handFit(moon)) {
        const CurveScore mine = SeenCurveScore(sheet_, moon, *hand, LeftOutJd(sheet_, f));
        text += QLatin1Char('\n') + QObject::tr("Fitted by hand: %1; RMS residual %2 diameters over %3 readings")
                                        .arg(SeenEquationText(*hand))
                                        .arg(mine.rmsDiameters, 0, 'f', 3)
                                        .arg(mine.readings);
        text += f.fitted ? QObject::tr(", the least-squares fit's %1 over %2.").arg(f.rmsDiameters, 0, 'f', 3).arg(f.points)
                         : QStringLiteral(".");
      }
      for (const analysis::FitWarning& w : f.warnings)
        text += QStringLiteral("\n  \u2022 ") + (IsSeriousWarning(w) ? QObject::tr("Warning: ") : QString()) +
                WarningText(sheet_, f, w);
      // The top comes from paragraph() because the text may have moved to a new page. The square
      // stands in the left margin, from 14 to 6 units before the text, so the text needs no
      // indent.
      const double top = paragraph(text, ReportFont(kBodyPx), 8.0);
      // The moon's colour beside its paragraph, as on the plot.
      painter_->fillRect(QRectF(content_.left() - 14.0, top + 3.0, 8.0, 8.0), PlotView::moonColor(moon));
    }
    if (std::any_of(fit_.moons.begin(), fit_.moons.end(), [](const analysis::MoonFit& f) { return f.fitted; }))
      paragraph(EquationLegend() + QLatin1Char(' ') +
                    QObject::tr("A curve fitted by hand is in t itself, with the period as seen."),
                ReportFont(kFooterPx + 1), 10.0);
  }

  // The last hand fit the sheet's notes keep for the moon.
  std::optional<analysis::WaveParams> handFit(Moon moon) const {
    std::optional<analysis::WaveParams> wave;
    // The loop does not stop at a match, so a later note replaces an earlier one; with no note for
    // the moon the result stays empty.
    for (const analysis::HandFitNote& note : analysis::HandFitNotes(sheet_))
      if (note.moon == moon) wave = note.wave;
    return wave;
  }

  // Sets its own font and pen, because after a page break the footer's are still in force. Leaves
  // y_ just below the titles, at the line where the first row begins.
  void drawTableHeader(const std::array<double, kColumns>& widths) {
    static const std::array<const char*, kColumns> kTitles = {"Row", "Date", "Time (UT)", "Io", "Europa",
                                                              "Ganymede", "Callisto", "Sky", "Note"};
    painter_->setFont(ReportFont(kTablePx, true));
    painter_->setPen(Qt::black);
    double x = content_.left();
    for (std::size_t c = 0; c < widths.size(); ++c) {
      // The moons' columns are numbers, right-aligned under their names.
      const Qt::Alignment align = IsMoonColumn(c) || c == 0 ? Qt::AlignRight : Qt::AlignLeft;
      // Keeps 3 units free on the left of a column and 7 on the right, so right-aligned numbers
      // stay clear of the next column. drawReadings() uses the same inset, which keeps cells under
      // their titles.
      painter_->drawText(QRectF(x + 3, y_, widths[c] - 10, kRowHeight), static_cast<int>(Qt::AlignVCenter | align),
                         QObject::tr(kTitles[c]));
      x += widths[c];
    }
    y_ += kRowHeight;
    painter_->drawLine(QPointF(content_.left(), y_), QPointF(content_.right(), y_));
  }

  void drawReadings() {
    // Asks for six rows' height, 102 units, so that the heading and the column titles do not end
    // up at the foot of a page with no readings under them.
    if (roomLeft() < 6 * kRowHeight) {
      newPage();
    } else {
      y_ += 6.0;
    }
    paragraph(QObject::tr("The readings (east \u2212, west +, in Jupiter diameters; * left out by the fit, "
                          "\u2020 left out by hand)"),
              ReportFont(kHeadingPx, true), 4.0);
    std::array<double, kColumns> widths{};
    for (std::size_t c = 0; c < widths.size(); ++c) widths[c] = kColumnShares[c] * content_.width();
    drawTableHeader(widths);
    const QFont font = ReportFont(kTablePx);
    const QFontMetricsF metrics(font, device_);
    for (std::size_t row = 0; row < sheet_.rows.size(); ++row) {
      // Checked before each row, so a row is never cut; the titles are repeated at the top of each
      // further page.
      if (roomLeft() < kRowHeight) {
        newPage();
        drawTableHeader(widths);
      }
      const analysis::Reading& r = sheet_.rows[row];
      // Drawn before the cells, which it would otherwise cover. Every second row is shaded,
      // beginning with the one numbered 2.
      if (row % 2 == 1) painter_->fillRect(QRectF(content_.left(), y_, content_.width(), kRowHeight), QColor(0xF0F0F0));
      std::array<QString, kColumns> cells;
      cells[0] = QString::number(row + 1);
      cells[1] = Text(analysis::FormatDate(r.instant));
      cells[2] = Text(analysis::FormatTime(r.instant));
      for (Moon moon : analysis::kAllMoons) {
        // One index serves the reading's cells, the fit's moons and, shifted by kFirstMoonColumn,
        // the table's columns, so the order of Moon has to match the titles in drawTableHeader().
        const auto k = static_cast<std::size_t>(moon);
        QString& cell = cells[kFirstMoonColumn + k];
        cell = Text(analysis::FormatMoonCell(r.moons[k]));
        if (r.moons[k].kind != analysis::MoonCell::Kind::Number) continue;
        // Matched by the reading's line, not by the row number printed in the first column. Only
        // cells holding a number get this far; the others keep their text unmarked.
        if (Lists(fit_.moons[k].outlierLines, r.line)) cell += QLatin1Char('*');
        if (Lists(fit_.moons[k].leftOutByHandLines, r.line)) cell += QChar(0x2020);
      }
      cells[7] = r.sky == analysis::Sky::Cloudy ? QObject::tr("cloudy") : QString();
      cells[8] = metrics.elidedText(Text(r.note), Qt::ElideRight, widths[8] - 6);
      // Set again for each row, since drawTableHeader() leaves its bold font in force after a page
      // break.
      painter_->setFont(font);
      painter_->setPen(Qt::black);
      double x = content_.left();
      for (std::size_t c = 0; c < cells.size(); ++c) {
        const Qt::Alignment align = IsMoonColumn(c) || c == 0 ? Qt::AlignRight : Qt::AlignLeft;
        painter_->drawText(QRectF(x + 3, y_, widths[c] - 10, kRowHeight), static_cast<int>(Qt::AlignVCenter | align),
                           cells[c]);
        x += widths[c];
      }
      y_ += kRowHeight;
    }
  }

  void drawFooter() {
    // At most one footer per page. footerDrawn_ starts at 0 and page_ at 1, so the first call
    // draws.
    if (footerDrawn_ == page_) return;
    footerDrawn_ = page_;
    painter_->setFont(ReportFont(kFooterPx));
    painter_->setPen(QColor(0x606060));
    const QRectF line(content_.left(), content_.bottom() + 4.0, content_.width(), 14.0);
    painter_->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QObject::tr("Taldris Notebook \u2014 lab report"));
    painter_->drawText(line, Qt::AlignRight | Qt::AlignVCenter, QObject::tr("page %1").arg(page_));
  }

  QPainter* painter_;
  QPagedPaintDevice* device_;
  const analysis::Sheet& sheet_;
  const analysis::FitReport& fit_;
  QRectF content_;
  double y_ = 0.0;
  int page_ = 1;
  int footerDrawn_ = 0;
};

}  // namespace

QPageSize ReportPageSize(const QLocale& locale) {
  // Letter only for the US system; the British imperial one gets A4, as the metric one does.
  return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
}

// Collects "key: value" notes, with the key in any case. Names add up over several notes, while a
// later table note replaces an earlier one; notes without a colon or with another key are passed
// over.
ReportGroup ReportGroupOf(const analysis::Sheet& sheet) {
  ReportGroup group;
  for (const std::string& note : sheet.notes) {
    const QString body = NoteBody(note);
    // The first colon alone divides key and value, so "table: 3: left" gives the value "3: left".
    const qsizetype colon = body.indexOf(QLatin1Char(':'));
    if (colon < 0) continue;
    const QString key = body.left(colon).trimmed().toLower();
    const QString value = body.mid(colon + 1).trimmed();
    if (key == QLatin1String("names")) {
      for (const QString& name : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // SkipEmptyParts drops "" but not " ", so the trimmed name is tested too: "A; ;B;" gives A
        // and B.
        if (!name.trimmed().isEmpty()) group.names << name.trimmed();
      }
    } else if (key == QLatin1String("table")) {
      group.table = value;
    }
  }
  return group;
}

QString ScientificText(double value, int significant) {
  if (!std::isfinite(value) || value == 0.0) return QString::number(value);
  // Rounded down, not towards zero, so that small values work: 0.00123 has a log10 of about -2.9,
  // which gives exponent -3 and mantissa 1.23. Zero and non-finite values have returned above,
  // having no usable logarithm.
  int exponent = static_cast<int>(std::floor(std::log10(std::abs(value))));
  const int decimals = std::max(0, significant - 1);
  double mantissa = value / std::pow(10.0, exponent);
  // A mantissa that rounds up to ten (9.9996 at four digits) takes the next power.
  const double scale = std::pow(10.0, decimals);
  // For 9.9996 at four digits, round(9999.6) / 1000 is 10, so the mantissa becomes 0.99996,
  // printed as 1.000, and the exponent goes up by one.
  if (std::abs(std::round(mantissa * scale) / scale) >= 10.0) {
    mantissa /= 10.0;
    ++exponent;
  }
  static const QString kSuperscripts = QString::fromUtf8("⁰¹²³⁴⁵⁶⁷⁸⁹");
  QString power;
  // Each digit is an index into kSuperscripts, which must hold 0 to 9 in order. The minus sign is
  // added separately because the digits come from the absolute value.
  for (QChar c : QString::number(std::abs(exponent))) power += kSuperscripts[c.digitValue()];
  if (exponent < 0) power.prepend(QChar(0x207B));
  return QStringLiteral("%1 × 10%2").arg(mantissa, 0, 'f', decimals).arg(power);
}

QString ValueWithSigma(double value, double sigma) {
  if (!std::isfinite(value)) return QObject::tr("(none)");
  // Without a usable sigma (zero, negative, NaN or infinite) the value stands alone, with six
  // significant digits.
  if (!(sigma > 0.0) || !std::isfinite(sigma)) return QString::number(value, 'g', 6);
  // Aims at two significant digits of sigma and gives the value the same decimals: 0.0123 has
  // floor(-1.91) = -2, so 3 decimals and "0.012"; 250 leads to -1, which is clamped to 0 and shows
  // "250". Very small sigmas stop at 12 decimals.
  const int decimals = std::clamp(1 - static_cast<int>(std::floor(std::log10(sigma))), 0, 12);
  return QStringLiteral("%1 \u00B1 %2").arg(value, 0, 'f', decimals).arg(sigma, 0, 'f', decimals);
}

bool WriteReportPdf(const QString& path, const analysis::Sheet& sheet, const analysis::FitReport& fit,
                    QString* error) {
  QPdfWriter writer(path);
  // Resolution and page layout come before the drawing starts, since ReportLayout takes its
  // measures from the writer. The page's own margins are zero because ReportLayout applies kMargin
  // itself.
  writer.setResolution(kUnitsPerInch);
  writer.setPageLayout(QPageLayout(ReportPageSize(), QPageLayout::Portrait, QMarginsF()));
  writer.setTitle(ReportTitle());
  writer.setCreator(QStringLiteral("Taldris Notebook"));
  QPainter painter;
  // Fails when the file cannot be opened for writing. The caller may pass a null error to do
  // without the message.
  if (!painter.begin(&writer)) {
    if (error) *error = QObject::tr("Cannot write %1.").arg(QFileInfo(path).absoluteFilePath());
    return false;
  }
  ReportLayout(&painter, &writer, sheet, fit).draw();
  // Ended here and not left to the destructor, so that a failure while finishing the file reaches
  // the caller.
  if (!painter.end()) {
    if (error) *error = QObject::tr("Cannot finish writing %1.").arg(QFileInfo(path).absoluteFilePath());
    return false;
  }
  return true;
}

// Page size and margins stay as the caller set them on the printer; the layout takes its measures
// from whatever they give. The resolution has to be set before ReportLayout is made, or its units
// would no longer be 1/96 inch. If painting cannot begin, it returns with nothing drawn.
void PrintReport(QPrinter* printer, const analysis::Sheet& sheet, const analysis::FitReport& fit) {
  printer->setResolution(kUnitsPerInch);
  // The title a printed PDF and the print queue show.
  printer->setDocName(ReportTitle());
  printer->setCreator(QStringLiteral("Taldris Notebook"));
  QPainter painter;
  if (!painter.begin(printer)) return;
  ReportLayout(&painter, printer, sheet, fit).draw();
  painter.end();
}

}  // namespace notebook
