// The lab report: the --export-report mode started as a program with no
// display variables, its PDF read back with poppler's tools. The plot's
// scale is taken from the axis labels pdftotext finds on the page, and the
// readings' dots are looked for in pdftoppm's rendering where that scale
// puts them.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>

#include "analysis/fit.h"
#include "notebook/plotview.h"
#include "notebook/report.h"
#include "tests/notebook/skysheet.h"
#include "tests/support/workingfolder.h"

namespace {

using analysis::Moon;
using notebook::PlotView;
using notebook::PrintReport;
using notebook::ReportGroup;
using notebook::ReportGroupOf;
using notebook::ReportPageSize;
using notebook::ValueWithSigma;
using notebook::WriteReportPdf;

// A run that timed out, failed to start or crashed keeps exitCode at -1, so it matches neither the
// 0 nor the 2 that the tests ask for. After a timeout or a failed start both texts stay empty as
// well.
struct ProcessRun {
  int exitCode = -1;
  QString out;
  QString err;
};

// Starts a program with a clean environment: no display of any kind and no
// platform chosen, plus the variables given.
ProcessRun Start(const QString& program, const QStringList& arguments, const std::map<QString, QString>& extra = {}) {
  // The system's environment is the base, so that PATH still leads to poppler's tools; the names
  // below are then taken out of it. With the locale names gone, the machine's own language
  // settings do not choose the paper.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "LC_ALL", "LC_MEASUREMENT",
                           "LC_PAPER", "LANG", "LANGUAGE"})
    env.remove(QString::fromLatin1(name));
  // Inserted after the removals, so a test can put one of the removed names back, as
  // PaperFollowsTheLocale does with LC_ALL.
  for (const auto& [name, value] : extra) env.insert(name, value);
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  ProcessRun run;
  // False after sixty seconds without an end and also when the program could not be started. A
  // process still running is killed when the QProcess goes out of scope.
  if (!process.waitForFinished(60000)) return run;
  // QProcess gives a meaningful exit code only after a normal exit, so a crash is turned into -1
  // here.
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

ProcessRun Export(const QStringList& arguments, const std::map<QString, QString>& extra = {}) {
  return Start(QStringLiteral(TALDRIS_EXPORT_PROGRAM), arguments, extra);
}

// Binary mode keeps the line ends just as the text has them. The stream is a temporary, closed at
// the end of its statement, so the file is complete before its path is handed on.
QString WriteSheet(const testsupport::TempFolder& folder, const std::string& name, const std::string& text) {
  std::ofstream(folder.PathOf(name), std::ios::binary) << text;
  return QString::fromStdString(folder.PathOf(name));
}

// A word pdftotext found, its box in points from the page's top left.
struct Word {
  QString text;
  // Because y is measured from the top, a larger y lies lower on the page.
  double xMin, yMin, xMax, yMax;
  double cx() const { return (xMin + xMax) / 2; }
  double cy() const { return (yMin + yMax) / 2; }
};

// Reads one page, numbered from 1, through pdftotext's -bbox output, which gives each word as a
// tag with its box; the final "-" sends it to standard output. If the tool fails, the output holds
// no such tag and the list comes back empty.
std::vector<Word> Words(const QString& pdf, int page) {
  const ProcessRun run = Start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                      QString::number(page), QStringLiteral("-bbox"), pdf,
                                                      QStringLiteral("-")});
  std::vector<Word> words;
  static const QRegularExpression kWord(QStringLiteral(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  for (auto it = kWord.globalMatch(run.out); it.hasNext();) {
    const auto m = it.next();
    // The tag has the word's text last, as capture 5, while Word has it first; captures 1 to 4 are
    // the box in the order of the struct's fields.
    words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                     m.captured(4).toDouble()});
  }
  return words;
}

// Both page numbers are counted from 1 and both pages are included, so first == last reads a
// single page.
QString PageText(const QString& pdf, int first, int last) {
  return Start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(first), QStringLiteral("-l"),
                                             QString::number(last), pdf, QStringLiteral("-")})
      .out;
}

// Gives 0 when pdfinfo prints no "Pages:" line, for instance because the PDF is not there, so the
// tests' lower bounds on the page count fail in that case.
int PageCount(const QString& pdf) {
  const ProcessRun info = Start(QStringLiteral("pdfinfo"), {pdf});
  const auto m = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(info.out);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// value = a + b * coordinate by least squares, with the largest residual.
struct Line {
  double a = 0, b = 0, worst = 0;
};
// Solves the normal equations, which needs at least two different x values, or the divisor is
// zero; the callers assert their label counts first. For (0,10), (1,8), (2,6) the sums are 3, 24,
// 5 and 20, so b = (60 - 72) / (15 - 9) = -2 and a = (24 + 6) / 3 = 10, with worst 0.
Line FitLine(const std::vector<std::pair<double, double>>& xy) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  const double n = static_cast<double>(xy.size());
  for (const auto& [x, y] : xy) {
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  Line line;
  line.b = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  line.a = (sy - line.b * sx) / n;
  for (const auto& [x, y] : xy) line.worst = std::max(line.worst, std::abs(line.a + line.b * x - y));
  return line;
}

// The words of the largest group that share a coordinate (to a point).
template <typename Key>
std::vector<Word> LargestGroup(const std::vector<Word>& words, const QRegularExpression& pattern, Key key) {
  // Keyed by the coordinate rounded to a whole point, so 71.8 and 72.3 both fall under 72.
  std::map<long, std::vector<Word>> groups;
  for (const Word& w : words) {
    if (pattern.match(w.text).hasMatch()) groups[std::lround(key(w))].push_back(w);
  }
  std::vector<Word> best;
  for (auto& [k, group] : groups) {
    // The comparison is strict and the map runs in ascending order, so of two equally large groups
    // the one with the smaller coordinate is kept. With no matching word the result is empty.
    if (group.size() > best.size()) best = group;
  }
  return best;
}

// r is the half side of a square: r = 2 looks at 5 by 5 pixels. The whole square has to match in
// red, green and blue within the tolerance, so thin lines or the soft rim of a dot do not pass for
// a solid block.
bool SolidAt(const QImage& image, QPoint p, QColor colour, int r, int tolerance = 30) {
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      const QPoint q = p + QPoint(dx, dy);
      // A square reaching over the image's edge counts as not solid.
      if (!image.valid(q)) return false;
      const QRgb c = image.pixel(q);
      if (std::abs(qRed(c) - colour.red()) > tolerance || std::abs(qGreen(c) - colour.green()) > tolerance ||
          std::abs(qBlue(c) - colour.blue()) > tolerance)
        return false;
    }
  }
  return true;
}

// A solid block of the colour centred within `radius` of p.
bool SolidNear(const QImage& image, QPoint p, QColor colour, int block, int radius) {
  // Tries each centre in a square around p and stops at the first hit. With radius 4 and block 2
  // that is 81 centres, and the pixels looked at reach 6 from p, which allows for small errors in
  // a position worked out from the labels.
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      if (SolidAt(image, p + QPoint(dx, dy), colour, block)) return true;
    }
  }
  return false;
}

class ExportReportTest : public ::testing::Test {
 protected:
  // The sheet goes to disk and is read back instead of being used straight from MonthSheet, so
  // sheet_ and fit_ rest on the same file text the started program gets, including the line
  // numbers that outlierLines refers to. A fatal failure in here keeps the test's body from
  // running.
  void SetUp() override {
    sheetPath_ = WriteSheet(folder_, "month.csv", analysis::SheetText(notebooktest::MonthSheet()));
    // Just a path: nothing is written there yet, and BadSheetOrArgumentsExitTwoAndWriteNothing
    // relies on that when it checks that no PDF exists.
    pdf_ = QString::fromStdString(folder_.PathOf("report.pdf"));
    const analysis::SheetReadResult read = analysis::ReadSheetFile(sheetPath_.toStdString());
    ASSERT_TRUE(read.sheet) << read.error.Text();
    sheet_ = *read.sheet;
    fit_ = analysis::FitSheet(sheet_);
  }

  testsupport::TempFolder folder_;
  QString sheetPath_;
  QString pdf_;
  analysis::Sheet sheet_;
  analysis::FitReport fit_;
};

TEST_F(ExportReportTest, WritesTheReportWithoutADisplay) {
  const ProcessRun run = Export({QStringLiteral("--export-report"), pdf_, sheetPath_});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty());
  const int pages = PageCount(pdf_);
  ASSERT_GE(pages, 2);

  // Every page renders.
  const QString prefix = QString::fromStdString(folder_.PathOf("small"));
  // A low resolution is enough here, since these pictures are checked only for being readable and
  // upright.
  ASSERT_EQ(Start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"), pdf_, prefix})
                .exitCode,
            0);
  for (int page = 1; page <= pages; ++page) {
    // pdftoppm pads the page number to the width of the page count: page 1 is "small-1.png" in a
    // report of 9 pages but "small-01.png" in one of 12.
    const QString name = pages >= 10 ? QStringLiteral("%1-%2.png").arg(prefix).arg(page, 2, 10, QLatin1Char('0'))
                                     : QStringLiteral("%1-%2.png").arg(prefix).arg(page);
    const QImage image(name);
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_GT(image.height(), image.width());
  }

  // The first page names the group and gives the mass beside the accepted value.
  const QString first = PageText(pdf_, 1, 1);
  EXPECT_TRUE(first.contains(QStringLiteral("Ada Quill"))) << first.toStdString();
  EXPECT_TRUE(first.contains(QStringLiteral("Ben Ortiz")));
  EXPECT_TRUE(first.contains(QStringLiteral("Table: 7")));
  EXPECT_TRUE(first.contains(QStringLiteral("1993-01-01")));
  ASSERT_TRUE(fit_.hasMass);
  const auto mass = QRegularExpression(QStringLiteral("Jupiter's mass: ([0-9.]+) \u00B1 ([0-9.]+) solar masses")).match(first);
  ASSERT_TRUE(mass.hasMatch()) << first.toStdString();
  // The printed mass is rounded to the digits its uncertainty allows, so it is compared to within
  // one sigma and not exactly.
  EXPECT_NEAR(mass.captured(1).toDouble(), fit_.massSolar, fit_.massSigmaSolar);
  // Rounding to two significant digits moves a value by at most about 5 per cent: 1.05 shown as
  // 1.0 or 1.1 is off by 0.05. The factor 0.06 leaves a little room above that.
  EXPECT_NEAR(mass.captured(2).toDouble(), fit_.massSigmaSolar, fit_.massSigmaSolar * 0.06);
  // Within a few per cent of the accepted value, which stands beside it.
  EXPECT_NEAR(mass.captured(1).toDouble(), analysis::kAcceptedMassSolar, analysis::kAcceptedMassSolar * 0.03);
  EXPECT_TRUE(first.contains(QStringLiteral("0.00095479")));

  // The plot is drawn as vectors: the PDF holds no pictures.
  const ProcessRun images = Start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf_});
  // "pdfimages -list" prints a heading and a rule even when there are no pictures, hence two
  // lines; a picture would add a third. Empty output from a failed run splits into one piece and
  // so does not pass either.
  EXPECT_EQ(images.out.trimmed().split(QLatin1Char('\n')).size(), 2) << images.out.toStdString();
}

// The axis labels give a line from distance to page y and another from Julian date to page x.
// Those two lines turn a reading into the pixel where its dot has to be, so the test needs no
// knowledge of the report's margins or the plot's size.
TEST_F(ExportReportTest, PlotsPointsWhereTheReadingsPutThem) {
  ASSERT_EQ(Export({QStringLiteral("--export-report"), pdf_, sheetPath_}).exitCode, 0);
  const std::vector<Word> words = Words(pdf_, 1);
  // The distance axis: labels like "-2.5", right-aligned in one column.
  const std::vector<Word> yLabels =
      LargestGroup(words, QRegularExpression(QStringLiteral(R"(^-?\d+\.\d$)")), [](const Word& w) { return w.xMax; });
  ASSERT_GE(yLabels.size(), 5u);
  std::vector<std::pair<double, double>> yPairs;
  // The label's value is paired with the middle of its box, taken as the height of its tick.
  for (const Word& w : yLabels) yPairs.push_back({w.text.toDouble(), w.cy()});
  // In points down the page: y.a is where distance zero lies and y.b is the step for one diameter.
  // As page y grows downwards, an axis with positive values at the top has a negative slope.
  const Line y = FitLine(yPairs);
  EXPECT_LT(y.worst, 1.0) << "the labels stand evenly";
  EXPECT_LT(y.b, 0.0) << "west (positive) up";
  // The time axis: UT dates in one row, each at its day's midnight.
  const std::vector<Word> xLabels = LargestGroup(
      words, QRegularExpression(QStringLiteral(R"(^-?\d{4}-\d\d-\d\d$)")), [](const Word& w) { return w.yMin; });
  ASSERT_GE(xLabels.size(), 3u);
  std::vector<std::pair<double, double>> xPairs;
  for (const Word& w : xLabels) {
    // The label carries a date alone, so midnight is supplied as its time. The Julian date is then
    // paired with the label's centre, which stands under its tick.
    const auto instant = analysis::ParseDateTime(w.text.toStdString(), "00:00");
    ASSERT_TRUE(instant) << w.text.toStdString();
    xPairs.push_back({analysis::InstantJd(*instant), w.cx()});
  }
  const Line x = FitLine(xPairs);
  EXPECT_LT(x.worst, 1.0);
  EXPECT_GT(x.b, 0.0);

  // The label positions are in points, 72 to the inch, so at 144 dots per inch one point is two
  // pixels.
  constexpr int kDpi = 144;
  const QString png = QString::fromStdString(folder_.PathOf("page1"));
  // With -singlefile the output is exactly the given name plus ".png", with no page number to work
  // out.
  ASSERT_EQ(Start(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                               QStringLiteral("1"), QStringLiteral("-r"), QString::number(kDpi),
                                               QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf_, png})
                .exitCode,
            0);
  // A null image stays null through the conversion, so the assertion below still catches a picture
  // that could not be read.
  const QImage page = QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(page.isNull());
  const double scale = kDpi / 72.0;
  auto pixelOf = [&](double jd, double diameters) {
    // Scaled first and rounded last, which keeps the rounding within half a pixel: x = 100.3
    // points becomes 200.6 and so pixel 201.
    return QPoint(qRound((x.a + x.b * jd) * scale), qRound((y.a + y.b * diameters) * scale));
  };
  // Every reading's dot, except where another moon's dot covers it.
  struct Dot {
    Moon moon;
    QPoint at;
    bool used;
  };
  std::vector<Dot> dots;
  for (const analysis::Reading& r : sheet_.rows) {
    for (Moon moon : analysis::kAllMoons) {
      const analysis::MoonCell& cell = r.moons[analysis::MoonIndex(moon)];
      // A cell without a number has no distance and so no dot to look for.
      if (cell.kind != analysis::MoonCell::Kind::Number) continue;
      const auto& outliers = fit_.moons[analysis::MoonIndex(moon)].outlierLines;
      // outlierLines holds line numbers of the sheet's file, not row indexes, so it is compared
      // with r.line.
      const bool used = std::find(outliers.begin(), outliers.end(), r.line) == outliers.end();
      // Readings left out by the fit are kept in the list too: they are not checked as solid dots,
      // but what is drawn for them can still cover a neighbour.
      dots.push_back({moon, pixelOf(analysis::InstantJd(r.instant), cell.diameters), used});
    }
  }
  // Here that is 18 pixels, while a dot of 9/96 inch is 13.5 pixels across. Two dots with centres
  // that far apart still have 4.5 pixels between their edges.
  const double clearance = 9.0 * scale;  // a dot is 9/96 inch wide
  // self is compared by address, so dots must not grow once it is in use. Passing nullptr leaves
  // out no dot, which suits a spot where none is expected.
  auto clear = [&](QPoint p, const Dot* self) {
    for (const Dot& d : dots) {
      if (&d != self && std::hypot(d.at.x() - p.x(), d.at.y() - p.y()) < clearance) return false;
    }
    return true;
  };
  int checked = 0, mirrored = 0;
  for (const Dot& d : dots) {
    if (!d.used || !clear(d.at, &d)) continue;
    ++checked;
    EXPECT_TRUE(SolidNear(page, d.at, PlotView::moonColor(d.moon), 2, 4))
        << analysis::MoonName(d.moon) << " at pixel " << d.at.x() << "," << d.at.y();
    // Where the reading is not, mirrored about Jupiter, there is no dot of its colour.
    const int zeroY = pixelOf(0.0, 0.0).y();
    // Reflects the row about distance zero and keeps the column: with zero at row 400, a dot at
    // 250 has its mirror at 550. The date passed for zeroY has no effect, since the row depends on
    // the distance alone.
    const QPoint mirror(d.at.x(), 2 * zeroY - d.at.y());
    // The mirror must lie more than 54 pixels from the dot, so that the search around it cannot
    // reach the dot itself, and no other dot may be near, as one of the same colour would be found
    // there.
    if (std::abs(mirror.y() - d.at.y()) > 3 * clearance && clear(mirror, nullptr)) {
      ++mirrored;
      EXPECT_FALSE(SolidNear(page, mirror, PlotView::moonColor(d.moon), 2, 4))
          << analysis::MoonName(d.moon) << " mirrored at pixel " << mirror.x() << "," << mirror.y();
    }
  }
  // Crowded dots are skipped above, so these lower bounds make sure that enough were really looked
  // at for the test to mean something.
  EXPECT_GT(checked, 80);
  EXPECT_GT(mirrored, 30);
}

TEST_F(ExportReportTest, TheReadingsTableRunsOverPagesWithEveryRowOnce) {
  // Three months of readings every six hours.
  const analysis::Sheet quarter = notebooktest::SkySheet(analysis::Instant{1993, 1, 1, 0, 0, 0.0}, 6.0, 360);
  const QString longSheet = WriteSheet(folder_, "long.csv", analysis::SheetText(quarter));
  ASSERT_EQ(Export({QStringLiteral("--export-report"), pdf_, longSheet}).exitCode, 0);
  const int pages = PageCount(pdf_);
  // Enough pages for the table to break several times, which is where a row could be lost or
  // repeated.
  ASSERT_GE(pages, 5);
  // Each row once, as one line of the table (its row number, date, time and
  // cells in a row).
  QString all = Start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf_, QStringLiteral("-")}).out;
  const analysis::SheetReadResult read = analysis::ReadSheetFile(longSheet.toStdString());
  ASSERT_TRUE(read.sheet);
  int number = 0;
  for (const analysis::Reading& r : read.sheet->rows) {
    // Builds a pattern for one table line, with " +" between the pieces because -layout fills the
    // columns out with a varying number of blanks. The row number comes first and keeps the
    // patterns of different rows apart.
    QString cells = QString::number(++number) + QStringLiteral(" +") +
                    QString::fromStdString(analysis::FormatDate(r.instant) + " +" + analysis::FormatTime(r.instant));
    for (const analysis::MoonCell& cell : r.moons) cells += QStringLiteral(" +") + QString::fromStdString(analysis::FormatMoonCell(cell));
    // The text holds the whole PDF, so the multiline option is needed for ^ and $ to match at the
    // ends of single lines; the row must then fill its line with nothing else on it.
    const QRegularExpression row(QStringLiteral("^ *") + cells + QStringLiteral(" *$"), QRegularExpression::MultilineOption);
    // A count of 0 means the row was lost, and 2 that it was printed again after a page break.
    ASSERT_EQ(all.count(row), 1) << cells.toStdString();
  }
  int headed = 0;
  // Pages 2 to the last are pages - 1 in number, and the bound below lets one of them go without
  // the header.
  for (int page = 2; page <= pages; ++page) headed += PageText(pdf_, page, page).contains(QStringLiteral("Callisto")) ? 1 : 0;
  EXPECT_GE(headed, pages - 2) << "the table's header on each of its pages";
}

TEST_F(ExportReportTest, PaperFollowsTheLocale) {
  // US Letter is 8.5 by 11 inches, which is 612 by 792 points. A4 is 210 by 297 mm, about 595.3 by
  // 841.9 points, which pdfinfo's figures round to 595 x 842.
  const struct {
    const char* locale;
    const char* size;
  } kCases[] = {{"en_US.UTF-8", "612 x 792 pts"}, {"de_DE.UTF-8", "595 x 842 pts"}, {"en_GB.UTF-8", "595 x 842 pts"}};
  for (const auto& c : kCases) {
    // Each case writes over the same PDF, so the exit code has to be checked before pdfinfo reads
    // it; otherwise a failed export would leave the previous case's paper to be measured.
    const ProcessRun run = Export({QStringLiteral("--export-report"), pdf_, sheetPath_},
                           {{QStringLiteral("LC_ALL"), QString::fromLatin1(c.locale)}});
    ASSERT_EQ(run.exitCode, 0) << c.locale << run.err.toStdString();
    EXPECT_TRUE(Start(QStringLiteral("pdfinfo"), {pdf_}).out.contains(QString::fromLatin1(c.size))) << c.locale;
  }
  // The same rule asked directly with a given QLocale, without a process or its environment in
  // between.
  EXPECT_EQ(ReportPageSize(QLocale(QLocale::English, QLocale::UnitedStates)).id(), QPageSize::Letter);
  EXPECT_EQ(ReportPageSize(QLocale(QLocale::English, QLocale::UnitedKingdom)).id(), QPageSize::A4);
  EXPECT_EQ(ReportPageSize(QLocale(QLocale::French, QLocale::France)).id(), QPageSize::A4);
}

TEST_F(ExportReportTest, BadSheetOrArgumentsExitTwoAndWriteNothing) {
  const QString bad = WriteSheet(folder_, "bad.csv", "# names: A\ndate,time_ut,io\n1993-01-01,00:00,1.00\n1993-02-30,00:00,1.00\n");
  ProcessRun run = Export({QStringLiteral("--export-report"), pdf_, bad});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains(QStringLiteral("line 4"))) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("bad.csv")));
  EXPECT_FALSE(QFile::exists(pdf_));

  run = Export({QStringLiteral("--export-report"), pdf_, QString::fromStdString(folder_.PathOf("missing.csv"))});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_FALSE(run.err.isEmpty());
  EXPECT_FALSE(QFile::exists(pdf_));

  // Too few arguments twice and one too many. The sheet named in the last case is a good one, so
  // it is the number of arguments that is refused.
  for (const QStringList& arguments : {QStringList{QStringLiteral("--export-report")},
                                       QStringList{QStringLiteral("--export-report"), pdf_},
                                       QStringList{QStringLiteral("--export-report"), pdf_, sheetPath_, sheetPath_}}) {
    run = Export(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("usage:")));
  }
  EXPECT_FALSE(QFile::exists(pdf_));

  // The sheet is good but the PDF's folder does not exist, so here it is the writing that fails,
  // and the exit code is still 2.
  run = Export({QStringLiteral("--export-report"), QString::fromStdString(folder_.PathOf("no-folder/r.pdf")), sheetPath_});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains(QStringLiteral("Cannot write"))) << run.err.toStdString();
}

TEST_F(ExportReportTest, LeftOutReadingsAreMarkedAndNamed) {
  // One of Io's readings misread by a diameter and a half.
  analysis::Sheet sheet = notebooktest::MonthSheet();
  // Index 20 counts from zero, so the report's table calls this row 21, the number looked for
  // further down.
  analysis::MoonCell& misread = sheet.rows[20].moons[0];
  ASSERT_EQ(misread.kind, analysis::MoonCell::Kind::Number);
  misread.diameters += 1.5;
  const QString path = WriteSheet(folder_, "misread.csv", analysis::SheetText(sheet));
  // Read back from the file so that the rows carry the line numbers the exported program will see.
  const analysis::SheetReadResult read = analysis::ReadSheetFile(path.toStdString());
  ASSERT_TRUE(read.sheet);
  const analysis::FitReport fit = analysis::FitSheet(*read.sheet);
  const int line = read.sheet->rows[20].line;
  // The fit must leave out this reading of Io's and no other; the single star counted below
  // depends on it.
  ASSERT_EQ(fit.moons[0].outlierLines, std::vector<int>{line});
  ASSERT_EQ(Export({QStringLiteral("--export-report"), pdf_, path}).exitCode, 0);
  const QString all = Start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf_, QStringLiteral("-")}).out;
  const QString cell = QString::fromStdString(analysis::FormatMoonCell(read.sheet->rows[20].moons[0])) + QLatin1Char('*');
  EXPECT_EQ(all.count(cell), 1) << cell.toStdString();
  // Counts a star after any digit, so a mark on a different reading would raise the count above 1.
  EXPECT_EQ(all.count(QRegularExpression(QStringLiteral(R"(\d\*)"))), 1) << "no other reading marked";
  // Named by the table's row, which the report's table numbers as well.
  EXPECT_TRUE(all.contains(QStringLiteral("1 left out by the fit (row 21)"))) << all.toStdString();
  // The row number and the file's line number differ, as notes and the heading come before the
  // readings; the report must use the former alone.
  EXPECT_FALSE(all.contains(QStringLiteral("line %1").arg(line))) << all.toStdString();
}

TEST_F(ExportReportTest, ASheetWithoutReadingsStillGivesItsReport) {
  // Notes and a heading without a single reading: the export has to succeed and say in words what
  // is not there.
  const QString empty = WriteSheet(folder_, "empty.csv", "# names: Ada Quill\ndate,time_ut,io,europa,ganymede,callisto\n");
  const ProcessRun run = Export({QStringLiteral("--export-report"), pdf_, empty});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QString first = PageText(pdf_, 1, 1);
  EXPECT_TRUE(first.contains(QStringLiteral("Ada Quill")));
  EXPECT_TRUE(first.contains(QStringLiteral("Nights covered: none")));
  EXPECT_TRUE(first.contains(QStringLiteral("Jupiter's mass: not found")));
  EXPECT_TRUE(first.contains(QStringLiteral("Io: no fit (0 readings)")));
}

TEST_F(ExportReportTest, PrintingDrawsTheSamePages) {
  QString error;
  // This call runs in the test's own process, unlike the exports above, and its PDF is what the
  // printed one is compared with.
  ASSERT_TRUE(WriteReportPdf(pdf_, sheet_, fit_, &error)) << error.toStdString();
  const QString printed = QString::fromStdString(folder_.PathOf("printed.pdf"));
  {
    // A printer writing to a file, as the print dialog's "Print to File".
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    printer.setPageSize(ReportPageSize());
    // With the full page in use, the printer's origin is the paper's corner and not that of the
    // printable area.
    printer.setFullPage(true);
    // The printer's block ends right after this, so the printer is gone before its file is read
    // back.
    PrintReport(&printer, sheet_, fit_);
  }
  // Fatal when the counts differ, so the loop can go by one PDF's page numbers for both.
  ASSERT_EQ(PageCount(printed), PageCount(pdf_));
  for (int page = 1; page <= PageCount(pdf_); ++page)
    EXPECT_EQ(PageText(printed, page, page), PageText(pdf_, page, page)) << "page " << page;
}

TEST(ReportTextTest, ValuesCarryTheirUncertaintyToTwoDigits) {
  // The uncertainty keeps two significant digits and the value is cut to the same decimals:
  // 0.00052 ends at the fifth decimal, so 1.769138 becomes 1.76914, and 0.12 turns 16.7 into
  // 16.70. With an uncertainty of zero the value stands alone.
  const struct {
    double value, sigma;
    const char* text;
  } kCases[] = {
      {1.769138, 0.00052, "1.76914 \u00B1 0.00052"},
      {0.000955, 0.0000021, "0.0009550 \u00B1 0.0000021"},
      {16.7, 0.12, "16.70 \u00B1 0.12"},
      {421.7, 3.0, "421.7 \u00B1 3.0"},
      {2.95, 0.0, "2.95"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ValueWithSigma(c.value, c.sigma).toStdString(), c.text);
}

TEST(ReportTextTest, GroupComesFromTheNotes) {
  analysis::Sheet sheet;
  // Split at the semicolons, the first note gives four pieces, one of them blank; that one is
  // dropped and the blanks around the others are trimmed, which leaves three names. The last note
  // has no key and adds nothing to the group.
  sheet.notes = {"# names: Ada Quill;  Ben Ortiz ; ; Cy Park", "# Table: 12", "# taken on the roof"};
  const ReportGroup group = ReportGroupOf(sheet);
  EXPECT_EQ(group.names, (QStringList{QStringLiteral("Ada Quill"), QStringLiteral("Ben Ortiz"), QStringLiteral("Cy Park")}));
  EXPECT_EQ(group.table, QStringLiteral("12"));
  EXPECT_TRUE(ReportGroupOf(analysis::Sheet{}).names.isEmpty());
}

}  // namespace

// The mass in kilograms as the results and the report show it: a mantissa
// that rounds up to ten showed as "10.000 × 10²⁶" instead of taking the
// next power of ten.
TEST(ScientificTextTest, MantissaThatRoundsUpToTenShowedAsTen) {
  struct Case {
    double value;
    const char* text;
  };
  // At four digits 9.9996 rounds to 10.000 and must become 1.000 with the power raised from 26 to
  // 27, while 9.9994 rounds to 9.999 and keeps its power. The last case does the same with a
  // negative value and power: -9.99996e-3 goes to -1.000 and -2.
  const Case cases[] = {
      {9.9996e26, "1.000 × 10²⁷"},
      {9.9994e26, "9.999 × 10²⁶"},
      {1.8982e27, "1.898 × 10²⁷"},
      {-9.99996e-3, "-1.000 × 10⁻²"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(notebook::ScientificText(c.value, 4).toStdString(), std::string(c.text)) << c.value;
}
