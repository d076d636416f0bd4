/*
 * Draws the class report into a PDF by moving one cursor down the page. WriteClassReportPdf opens
 * the target, sets up the PDF device and painter, and hands them to ClassReportLayout, whose
 * draw() puts down the result, the table, the groups and the skipped files in that order. Text and
 * table rows start a new page when they do not fit; plots take a fixed share of the page and count
 * on the room being there. The target path changes only at the final commit.
 */
#include "classview/classreport.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <array>

#include "classview/classcsv.h"
#include "classview/classresult.h"
#include "classview/classresultview.h"
#include "notebook/moontext.h"
#include "notebook/plotview.h"
#include "notebook/report.h"

namespace classview {

namespace {

// Page units of 1/96 inch, the screen's pixels, as the notebook's report.
constexpr int kUnitsPerInch = 96;
// Kept by the layout on all four sides, since the writer's own page margins are set to zero.
constexpr double kMargin = 48.0;
constexpr int kTitlePx = 20;
constexpr int kHeadingPx = 14;
constexpr int kBodyPx = 11;
constexpr int kTablePx = 9;
constexpr double kRowHeight = 15.0;
constexpr const char* kFontFamily = "DejaVu Sans";

QString Text(const std::string& s) { return QString::fromStdString(s); }

// Sized in pixels, which are page units at the writer's resolution: 20 pixels are 20/96 inch, or
// 15 points.
QFont Font(int pixels, bool bold = false) {
  QFont font(QString::fromLatin1(kFontFamily));
  font.setPixelSize(pixels);
  font.setBold(bold);
  // No ligatures, so the PDF's text reads back as written.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

// An empty part drops out with its dash: g3.csv at table 3 without names gives "g3.csv — table 3".
QString GroupTitle(const GroupSheet& g) {
  QString title = Text(g.fileName);
  if (!g.names.empty()) title += QStringLiteral(" \u2014 ") + Text(g.names);
  if (!g.table.empty()) title += QStringLiteral(" \u2014 ") + QObject::tr("table %1").arg(Text(g.table));
  return title;
}

// Needs e.suspect to hold a value, which drawGroup checks first. A string other than the three
// known ones goes into the "where ... stood" text as it is.
QString SuspectLine(const analysis::CheckEntry& e) {
  QString what;
  const std::string& s = *e.suspect;
  if (s == "misread")
    what = QObject::tr("misread");
  else if (s == "hidden")
    what = QObject::tr("a number where the moon was hidden");
  else if (s == "visible")
    what = QObject::tr("\"hidden\" where the moon showed");
  else
    what = QObject::tr("where %1 stood (swapped?)").arg(Text(s));
  // The three texts go in by one arg() call, so a percent sign in one of them is not taken for a
  // place to fill.
  QString line = QObject::tr("line %1, %2: read %3, sky %4")
                     .arg(e.line)
                     .arg(notebook::MoonText(e.moon), Text(analysis::FormatMoonCell(e.reading)),
                          Text(analysis::FormatMoonCell(e.sky)));
  if (e.difference) line += QObject::tr(", difference %1").arg(*e.difference, 0, 'f', 2);
  return line + QStringLiteral(" \u2014 ") + what;
}

// Good for one draw(): the cursor, the page number and the footer mark are not reset.
class ClassReportLayout {
 public:
  ClassReportLayout(QPainter* painter, QPagedPaintDevice* device, const QString& folder,
                    const std::vector<GroupSheet>& groups, const QStringList& skipped)
      : painter_(painter), device_(device), folder_(folder), groups_(groups), skipped_(skipped) {
    // The bottom gives up 14 units more for the footer: on a page 1000 units high the content runs
    // from 48 to 938 and the footer starts at 942.
    content_ = QRectF(kMargin, kMargin, device->width() - 2 * kMargin, device->height() - 2 * kMargin - 14.0);
    y_ = content_.top();
    // Sorts the layout's own copy, so the caller's order stays as it was.
    std::sort(groups_.begin(), groups_.end(),
              [](const GroupSheet& a, const GroupSheet& b) { return a.fileName < b.fileName; });
  }

  // Each group and the skipped list begin a page, so three groups make at least five pages.
  // newPage() puts the footer on the page it leaves; the last page is not left, so it gets its
  // footer here.
  void draw() {
    drawResult();
    y_ += 8.0;
    drawTable();
    for (const GroupSheet& g : groups_) {
      newPage();
      drawGroup(g);
    }
    newPage();
    drawSkipped();
    drawFooter();
  }

 private:
  double roomLeft() const { return content_.bottom() - y_; }

  // The footer comes first, while the device is still on the old page and page_ still holds its
  // number.
  void newPage() {
    drawFooter();
    device_->newPage();
    ++page_;
    y_ = content_.top();
  }

  // The text moves to the next page as one block when it is higher than the room left. It is
  // measured at the content width with practically no limit in height, using the device's metrics,
  // so that the wrapping matches what is drawn.
  void paragraph(const QString& text, const QFont& font, double spaceAfter = 5.0) {
    const QFontMetricsF metrics(font, device_);
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, content_.width(), 1e6), Qt::TextWordWrap | Qt::AlignLeft, text);
    if (bounds.height() > roomLeft()) newPage();
    // Set after newPage(), whose footer leaves its own small font and grey pen in the painter.
    painter_->setFont(font);
    painter_->setPen(Qt::black);
    painter_->drawText(QRectF(content_.left(), y_, content_.width(), bounds.height() + 2.0),
                       Qt::TextWordWrap | Qt::AlignLeft, text);
    y_ += bounds.height() + spaceAfter;
  }

  void drawResult() {
    paragraph(QObject::tr("The Moons of Jupiter: Class Result"), Font(kTitlePx, true), 6.0);
    paragraph(QObject::tr("Folder: %1").arg(folder_), Font(kBodyPx), 10.0);
    // Combined from the sorted copy, because `counted` holds indexes into the vector given: a
    // result made from the caller's order could point at other groups.
    const ClassResult result = CombineGroups(groups_);
    const double height = std::round(content_.height() * 0.42);
    ClassResultView view;
    view.setGroups(groups_, result);
    view.render(painter_, QRectF(content_.left(), y_, content_.width(), height));
    y_ += height + 8.0;
    paragraph(ClassResultView::SummaryText(result), Font(kBodyPx + 1), 8.0);
  }

  void drawTable() {
    paragraph(QObject::tr("The class table"), Font(kHeadingPx, true), 6.0);
    static const std::array<const char*, 9> kTitles = {"File",    "Names",     "Table",    "Rows",    "Dates",
                                                       "Mass (10\u207B\u00B3 M\u2609)", "Moons counted",
                                                       "Warnings", "Suspects"};
    // The shares add up to 1, so widening one column means narrowing another. At 700 units of
    // content the file column gets 98, of which 94 are for text.
    static const std::array<double, 9> kShares = {0.14, 0.17, 0.05, 0.05, 0.13, 0.12, 0.14, 0.14, 0.06};
    std::array<double, 9> widths{};
    for (std::size_t c = 0; c < widths.size(); ++c) widths[c] = kShares[c] * content_.width();
    // Draws one line of the table; text too wide for its cell ends in an ellipsis, and an invalid
    // colour means no background. A page break here does not repeat the header.
    auto row = [&](const std::array<QString, 9>& cells, bool bold, QColor fill) {
      if (roomLeft() < kRowHeight) newPage();
      if (fill.isValid()) painter_->fillRect(QRectF(content_.left(), y_, content_.width(), kRowHeight), fill);
      const QFont font = Font(kTablePx, bold);
      const QFontMetricsF metrics(font, device_);
      painter_->setFont(font);
      painter_->setPen(Qt::black);
      double x = content_.left();
      for (std::size_t c = 0; c < cells.size(); ++c) {
        const QString shown = metrics.elidedText(cells[c], Qt::ElideRight, widths[c] - 4);
        painter_->drawText(QRectF(x + 2, y_, widths[c] - 4, kRowHeight), Qt::AlignVCenter | Qt::AlignLeft, shown);
        x += widths[c];
      }
      y_ += kRowHeight;
    };
    std::array<QString, 9> header;
    for (std::size_t c = 0; c < header.size(); ++c) header[c] = QObject::tr(kTitles[c]);
    row(header, true, QColor());
    int n = 0;
    for (const GroupSheet& g : groups_) {
      std::array<QString, 9> cells;
      cells[0] = Text(g.fileName);
      cells[1] = Text(g.names);
      cells[2] = Text(g.table);
      if (g.kind == FileKind::Sheet) {
        cells[3] = QString::number(g.sheet.rows.size());
        // The last date loses its first five characters to keep the cell short; with either date
        // absent the cell stays empty.
        if (g.first && g.last)
          cells[4] = Text(analysis::FormatDate(*g.first)) + QStringLiteral("\u2013") + Text(analysis::FormatDate(*g.last)).mid(5);
        // The factor 1e3 gives the unit in the column's title: 0.00095 solar masses show as 0.95.
        cells[5] = g.fit.hasMass ? notebook::ValueWithSigma(g.fit.massSolar * 1e3, g.fit.massSigmaSolar * 1e3)
                                 : QObject::tr("no mass");
        cells[6] = Text(MoonsInMean(g.fit)).replace(QLatin1Char(';'), QStringLiteral(", "));
        cells[7] = Text(WarningCodes(g.fit)).replace(QLatin1Char(';'), QStringLiteral(", "));
        cells[8] = QString::number(g.suspects.Total());
      } else {
        cells[3] = QObject::tr("does not read: %1").arg(Text(g.error));
      }
      // A broken sheet is pink wherever it stands. It still counts in n, so the grey stripes
      // follow the position in the table.
      row(cells, false, g.kind == FileKind::Broken ? QColor(0xFFD8D8) : (n % 2 ? QColor(0xF0F0F0) : QColor()));
      if (g.kind == FileKind::Broken) {
        // The message does not fit its cell: in full under the row.
        paragraph(QObject::tr("%1 does not read: %2").arg(Text(g.fileName), Text(g.error)), Font(kTablePx), 2.0);
      }
      ++n;
    }
  }

  // Counts on draw() having just begun a page: the plot is placed without asking roomLeft().
  void drawGroup(const GroupSheet& g) {
    paragraph(GroupTitle(g), Font(kHeadingPx, true), 6.0);
    if (g.kind == FileKind::Broken) {
      paragraph(QObject::tr("This sheet does not read: %1").arg(Text(g.error)), Font(kBodyPx), 6.0);
      return;
    }
    if (!g.sheet.rows.empty()) {
      const double height = std::round(content_.height() * 0.36);
      notebook::PlotView plot;
      plot.resize(static_cast<int>(content_.width()), static_cast<int>(height));
      plot.setSheet(g.sheet);
      plot.setFit(g.fit);
      plot.render(painter_, QRectF(content_.left(), y_, content_.width(), height));
      y_ += height + 6.0;
    }
    QString mass;
    if (g.fit.hasMass)
      mass = QObject::tr("Jupiter's mass: %1 \u00D7 10\u207B\u00B3 solar masses (accepted %2); moons counted: %3.")
                 .arg(notebook::ValueWithSigma(g.fit.massSolar * 1e3, g.fit.massSigmaSolar * 1e3))
                 .arg(analysis::kAcceptedMassSolar * 1e3, 0, 'f', 4)
                 .arg(Text(MoonsInMean(g.fit)).replace(QLatin1Char(';'), QStringLiteral(", ")));
    else
      mass = QObject::tr("Jupiter's mass: none; no moon's fit can be counted.");
    paragraph(QObject::tr("%1 rows. ").arg(g.sheet.rows.size()) + mass, Font(kBodyPx, true), 6.0);
    for (const analysis::MoonFit& f : g.fit.moons) {
      QString text = notebook::MoonText(f.moon) + QStringLiteral(": ");
      // A fitted moon left out of the mean still shows its numbers, with a note; an unfitted one
      // shows only its count of readings.
      if (!f.fitted) {
        text += QObject::tr("no fit (%1 readings)").arg(f.points);
      } else {
        text += QObject::tr("sidereal period %1 d, radius %2 Jupiter radii, %3 readings, RMS %4 diameters%5")
                    .arg(notebook::ValueWithSigma(f.periodSiderealDays, f.periodSiderealSigmaDays))
                    .arg(f.radiusJupiterRadii, 0, 'f', 2)
                    .arg(f.points)
                    .arg(f.rmsDiameters, 0, 'f', 3)
                    .arg(f.inMean ? QString() : QObject::tr("; not counted in the mass"));
      }
      paragraph(text, Font(kBodyPx), 2.0);
    }
    y_ += 4.0;
    paragraph(QObject::tr("Warnings"), Font(kBodyPx + 1, true), 2.0);
    QStringList warnings;
    // Moon warnings begin with the moon's column name and the sheet's own with "sheet", which
    // keeps them apart in one list.
    for (const analysis::MoonFit& f : g.fit.moons)
      for (const analysis::FitWarning& w : f.warnings)
        warnings << QStringLiteral("%1 %2: %3").arg(Text(std::string(analysis::MoonColumn(f.moon))), Text(w.code), Text(w.text));
    for (const analysis::FitWarning& w : g.fit.warnings)
      warnings << QStringLiteral("sheet %1: %2").arg(Text(w.code), Text(w.text));
    paragraph(warnings.isEmpty() ? QObject::tr("none") : warnings.join(QLatin1Char('\n')), Font(kTablePx + 1), 6.0);
    // The heading stands even at zero; only the list under it is left out when empty.
    paragraph(QObject::tr("Suspect readings against the sky: %1").arg(g.suspects.Total()), Font(kBodyPx + 1, true), 2.0);
    QStringList suspects;
    for (const analysis::CheckEntry& e : g.check)
      if (e.suspect) suspects << SuspectLine(e);
    if (!suspects.isEmpty()) paragraph(suspects.join(QLatin1Char('\n')), Font(kTablePx + 1), 6.0);
    // Reader warnings alone also bring up this section; the number in its heading counts the
    // refused cells.
    if (!g.sheet.refused.empty() || !g.readerWarnings.empty()) {
      paragraph(QObject::tr("Cells that do not read (kept as written, not used): %1").arg(g.sheet.refused.size()),
                Font(kBodyPx + 1, true), 2.0);
      QStringList cells;
      for (const analysis::RefusedCell& cell : g.sheet.refused) cells << Text(analysis::RefusedCellText(g.fileName, cell));
      for (const analysis::SheetWarning& w : g.readerWarnings)
        cells << QObject::tr("line %1: %2").arg(w.line).arg(Text(w.message));
      paragraph(cells.join(QLatin1Char('\n')), Font(kTablePx + 1), 6.0);
    }
  }

  void drawSkipped() {
    paragraph(QObject::tr("Files skipped"), Font(kHeadingPx, true), 6.0);
    paragraph(skipped_.isEmpty() ? QObject::tr("None: every CSV file of the folder is a readings sheet.")
                                 : QObject::tr("These CSV files have no readings header (date, time_ut and a moon) "
                                               "and are not a group's sheet:\n") +
                                       skipped_.join(QLatin1Char('\n')),
              Font(kBodyPx));
  }

  void drawFooter() {
    // Holds the last page given a footer, so a second call on a page draws nothing. It starts at
    // 0, below the first page number.
    if (footerDrawn_ == page_) return;
    footerDrawn_ = page_;
    painter_->setFont(Font(8));
    painter_->setPen(QColor(0x606060));
    const QRectF line(content_.left(), content_.bottom() + 4.0, content_.width(), 14.0);
    painter_->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QObject::tr("Taldris class view \u2014 class report"));
    painter_->drawText(line, Qt::AlignRight | Qt::AlignVCenter, QObject::tr("page %1").arg(page_));
  }

  // Borrowed, like the device: both must outlive the layout. The device is needed beside the
  // painter for page breaks and font metrics.
  QPainter* painter_;
  QPagedPaintDevice* device_;
  QString folder_;
  std::vector<GroupSheet> groups_;
  QStringList skipped_;
  QRectF content_;
  double y_ = 0.0;
  int page_ = 1;
  int footerDrawn_ = 0;
};

}  // namespace

bool WriteClassReportPdf(const QString& path, const QString& folder, const std::vector<GroupSheet>& groups,
                         const QStringList& skipped, QString* error) {
  const QString shown = QFileInfo(path).absoluteFilePath();
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = QObject::tr("cannot write %1: %2").arg(shown, file.errorString());
    return false;
  }
  {
    // The inner block ends the lives of painter and writer before commit(), so neither still holds
    // the file when it is renamed.
    QPdfWriter writer(&file);
    writer.setResolution(kUnitsPerInch);
    // Zero margins put the origin at the paper's corner. Resolution and page layout must be set
    // before ClassReportLayout is made, as it reads the device's size once, in its constructor.
    writer.setPageLayout(QPageLayout(notebook::ReportPageSize(), QPageLayout::Portrait, QMarginsF()));
    writer.setTitle(QObject::tr("The Moons of Jupiter: Class Report"));
    writer.setCreator(QStringLiteral("Taldris class view"));
    QPainter painter;
    if (!painter.begin(&writer)) {
      if (error) *error = QObject::tr("cannot write %1").arg(shown);
      file.cancelWriting();
      return false;
    }
    ClassReportLayout(&painter, &writer, folder, groups, skipped).draw();
    // Ending the painter completes the PDF, so a failure here drops the temporary file and leaves
    // the one at `path` as it was.
    if (!painter.end()) {
      if (error) *error = QObject::tr("cannot finish writing %1").arg(shown);
      file.cancelWriting();
      return false;
    }
  }
  if (!file.commit()) {
    if (error) *error = QObject::tr("cannot write %1: %2").arg(shown, file.errorString());
    return false;
  }
  return true;
}

}  // namespace classview
